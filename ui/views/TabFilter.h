#ifndef TW_UI_VIEWS_TABFILTER_H
#define TW_UI_VIEWS_TABFILTER_H

#include <QObject>

// Keeps Tab and Shift+Tab from moving the keyboard focus inside the image view: installed on
// the view, its scroll area and the canvas, it consumes both keys and reports them, so that
// the main window can hide or show the panels instead.
class TabFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself as event filter on `watched`, which owns it.
    explicit TabFilter(QObject* watched);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Tab (false) or Shift+Tab (true) was pressed.
    void tabPressed(bool backward);
};

#endif
