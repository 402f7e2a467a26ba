#ifndef TW_UI_VIEWS_IMAGEVIEW_H
#define TW_UI_VIEWS_IMAGEVIEW_H

#include "model/ImageCoordinates.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class GmModel;
class IVTabWidget;
class QAction;
class QActionGroup;
class QTabBar;
class TwWorkspace;

// The central image area: the view tabs Source, Workspace and Cut-out above one scroll area
// holding the canvas. Every tab shows the same page; the tab decides what the canvas paints
// and which tools and panels may be used. The view forwards zoom and viewport requests to
// the scroll area and publishes the current tab.
class ImageView : public QWidget {
    Q_OBJECT
public:
    // A view tab as a flag: alone it is the current tab, ORed it is the set of tabs a tool or
    // panel may be used on (63 for all).
    enum ViewTab {
        Source = 1,
        Workspace = 2,
        Cutout = 4,
    };
    Q_ENUM(ViewTab)

    // Shows `document`, which outlives the view.
    explicit ImageView(GmModel& document, QWidget* parent = nullptr);
    ~ImageView() override;

    // The current tab's flag; Workspace when the tab bar shows no known tab.
    ViewTab currentViewTab() const;
    // The current tab is among `flags`.
    bool currentTabAllows(int flags) const;
    // Keeps the current tab when it is among `flags`, else makes the first tab showing
    // `preferred` current; nothing changes when there is none.
    void selectTabFor(int flags, int preferred);

    QSize minimumSizeHint() const override;

    // The document the view shows.
    GmModel& document() const { return document_; }
    TwWorkspace* workspace() const { return workspace_; }
    QTabBar* tabBar() const { return tabBar_; }
    // The tab actions (shortcuts "1", "2", "3"), which the main window places in its menus.
    QAction* sourceAction() const { return sourceAction_; }
    QAction* workspaceAction() const { return workspaceAction_; }
    QAction* cutoutAction() const { return cutoutAction_; }
    const QList<QAction*>& tabActions() const { return tabActions_; }

signals:
    // The scroll area's displayed rectangle and zoom, for the navigator.
    void sayViewportRectChanged(GRectF rect, qreal zoom);
    void viewTabChanged(ImageView::ViewTab tab);
    // A file was dropped on the canvas.
    void loadFile(const QString& path);
    // The canvas's context menu is about to open over this image point.
    void activateArrowTargetAt(ImagePointF point);
    // A tab and its action were added.
    void addTabAction(QAction* action);
    // Shows a page of the tab widget.
    void switchToTab(int page);
    // Tab (false) or Shift+Tab (true) was pressed in the tab row, the scroll area or the
    // canvas; the keyboard focus did not move.
    void tabPressed(bool backward);

public slots:
    void fitImageOnScreenSlot();
    void minCheckedMoveImageViewportToSlot(const ImageRectF& rect);
    void moveImageViewportToSlot(const ImageRectF& rect);
    void panImageViewportSlot(QPoint delta);
    void centreViewportOnSlot(QPoint imagePoint);
    void zoomInSlot();
    void zoomOutSlot();
    void zoomToSlot(qreal zoom);
    void zoomTo100PercentSlot();
    // The tab bar's current tab changed.
    void currentTabChanged(int index);
    // A tab action was triggered.
    void switchTab();

private:
    struct TabEntry {
        ViewTab tab;
        int page;
    };

    // Adds a tab showing `page` (added to the tab widget when new) and its action.
    QAction* addViewTab(QWidget* page, const QString& text, const QString& whatsThis, const QString& toolTip,
                        ViewTab tab);
    int firstTabShowing(int tab) const;

    GmModel& document_;
    QTabBar* tabBar_;
    IVTabWidget* tabWidget_;
    int pageCount_ = 0;
    TwWorkspace* workspace_ = nullptr;
    QActionGroup* tabActionGroup_;
    QAction* sourceAction_ = nullptr;
    QAction* workspaceAction_ = nullptr;
    QAction* cutoutAction_ = nullptr;
    QList<QAction*> tabActions_;
    QList<TabEntry> tabEntries_;
};

#endif
