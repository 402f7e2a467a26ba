#ifndef TW_UI_COMMON_TITLEWIDGET_H
#define TW_UI_COMMON_TITLEWIDGET_H

#include <QWidget>

class QLabel;
class TitleButton;

// The title bar a panel shows while it sits in the dock column (a floating panel has the
// window manager's): the panel's title, centred, and a close box, on a light blue band.
// Made hidden; the panel shows it when it docks.
class TitleWidget : public QWidget {
    Q_OBJECT
public:
    TitleWidget(const QString& text, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    TitleButton* closeButton() const { return closeButton_; }

private:
    QLabel* label_;
    TitleButton* closeButton_;
};

#endif
