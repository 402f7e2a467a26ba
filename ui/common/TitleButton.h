#ifndef TW_UI_COMMON_TITLEBUTTON_H
#define TW_UI_COMMON_TITLEBUTTON_H

#include <QAbstractButton>

// The close box of a docked panel's title bar: a flat icon button that never takes the
// keyboard focus and shows a raised panel only under the mouse.
class TitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TitleButton(QWidget* parent = nullptr);

    // A square four pixels larger than the icon at the style's small-icon size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int smallIconExtent() const;
};

#endif
