#ifndef TW_UI_VIEWS_IVTABWIDGET_H
#define TW_UI_VIEWS_IVTABWIDGET_H

#include <QTabWidget>

// A tab widget whose tabs and pages are decided by its owner: the image view installs a
// tab bar of its own (QTabWidget keeps setTabBar protected) and shows one page under several
// tabs.
class IVTabWidget : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
    using QTabWidget::setTabBar;

public slots:
    // Shows a page without touching the tab bar (setCurrentIndex would select the tab with
    // the page's index).
    void showPage(int page);
};

#endif
