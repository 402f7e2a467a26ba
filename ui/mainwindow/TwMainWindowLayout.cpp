#include "ui/mainwindow/TwMainWindow.h"

#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindow.h"
#include "ui/common/SavedGeometry.h"
#include "ui/mainwindow/TipWindow.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/mainwindow/WindowLayoutKeys.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/views/NavigatorWindow.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// How much wider the widget's frame is than its client area.
int frameExcess(const QWidget* widget)
{
    return std::max(0, widget->frameGeometry().width() - widget->geometry().width());
}

// The palette docks only in the left area, and may be closed, moved and floated.
void keepOnTheLeft(ToolPalette* palette)
{
    palette->setAllowedAreas(Qt::LeftDockWidgetArea);
    palette->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                         QDockWidget::DockWidgetFloatable);
}

// The size the panel takes when shown with its size hint.
QSize shownSize(const QWidget* panel)
{
    return panel->sizeHint().expandedTo(panel->minimumSize()).boundedTo(panel->maximumSize());
}

} // namespace

QRect TwMainWindow::availableArea() const
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    return shownOn ? shownOn->availableGeometry() : QRect();
}

QList<GmSubWindow*> TwMainWindow::dockablePanels() const
{
    QList<GmSubWindow*> panels{navigatorWindow_, edgeFinder_, blendingWindow_, tipWindow_};
    panels.removeAll(nullptr);
    return panels;
}

QList<GmSubWindow*> TwMainWindow::floatingPanels() const
{
    QList<GmSubWindow*> panels{colourWorkspace_, patchProperties_};
    panels.removeAll(nullptr);
    return panels;
}

void TwMainWindow::restoreWindowState()
{
    namespace Keys = WindowLayoutKeys;
    QSettings settings;
    bool isNumber = false;
    const int version = settings.value(Keys::version, -1).toInt(&isNumber);
    // A value that is no number is no layout version, not version 0.
    if (isNumber && version == Keys::layoutVersion) {
        const QByteArray geometry = settings.value(Keys::geometry).toByteArray();
        if (isSafeGeometryBlock(geometry))
            restoreGeometry(geometry);
        restoreState(settings.value(Keys::childState).toByteArray(), 0);
        savedMaximized_ = settings.value(Keys::maximized, false).toBool();
        savedNormalGeometry_ = settings.value(Keys::normalGeometry).toRect();
        for (GmSubWindow* panel : std::as_const(subWindows_))
            panel->restoreState(settings.value(Keys::subWindowPrefix + panel->objectName()).toByteArray());
        if (toolPalette_)
            toolPalette_->restoreState(settings.value(Keys::subWindowPrefix + toolPalette_->objectName()).toByteArray());
        applyNormalLayout();
        if (toolPalette_ && toolPalette_->wasFloating() && toolPalette_->isOpen())
            toolPalette_->show();
    } else {
        applyFirstRunLayout();
    }
    QTimer::singleShot(0, this, &TwMainWindow::setDefaultSubWindowStateSlot);
}

void TwMainWindow::applyFirstRunLayout()
{
    savedNormalGeometry_ = WindowPlacement::tenthInset(availableArea());
    setGeometry(savedNormalGeometry_);
    if (fakeDock_) {
        for (GmSubWindow* panel : std::as_const(subWindows_))
            panel->setFloating(false, true);
    }
    for (GmSubWindow* panel : dockablePanels())
        panel->setOpen(true);
    screenMode_ = 0;
    if (toolPalette_) {
        keepOnTheLeft(toolPalette_);
        toolPalette_->setFloating(false);
    }
    if (fakeDock_)
        fakeDock_->childVisibilityChanged();
    menuBar()->show();
    showMaximized();
}

void TwMainWindow::applyNormalLayout()
{
    if (toolPalette_) {
        keepOnTheLeft(toolPalette_);
        toolPalette_->setFloating(toolPalette_->wasFloating());
    }
    if (fakeDock_) {
        for (GmSubWindow* panel : std::as_const(subWindows_))
            panel->setFloating(false, true);
        fakeDock_->childVisibilityChanged();
    }
    // Placing a panel leaves its visibility alone: the restored open states take effect now,
    // not only at the first change of view tab.
    for (GmSubWindow* panel : std::as_const(subWindows_))
        panel->setOpen(panel->isOpen());

    menuBar()->setVisible(true);
    setUpdatesEnabled(false);
    setWindowFlags(Qt::Window);
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    savedNormalGeometry_ = WindowPlacement::restoredNormal(savedNormalGeometry_, availableArea(),
                                                          minimumSizeHint());
    setGeometry(savedNormalGeometry_);
    if (savedMaximized_)
        setWindowState(windowState() | Qt::WindowMaximized);
    setUpdatesEnabled(true);
    show();
    screenMode_ = 0;
    if (isVisible())
        activateWindow();
}

void TwMainWindow::setDefaultSubWindowStateSlot()
{
    const QRect area = availableArea();
    int gap = frameExcess(this);
    for (const GmSubWindow* panel : std::as_const(subWindows_))
        gap = std::max(gap, frameExcess(panel));
    ++gap;

    // The palette at the top left, the two floating panels in a column at the right edge.
    if (toolPalette_ && !toolPalette_->hasSavedPosition()) {
        toolPalette_->setSavedPosition(area.topLeft() + QPoint(8, 8));
        // A docked palette's place is its dock area.
        if (toolPalette_->isFloating())
            toolPalette_->restorePosition();
    }
    // A panel that does not fit below the one before starts a column to the left; where the
    // screen has no room for that either, it is moved up to stay whole on the screen.
    int floatingColumnLeft = area.right() + 1;
    int columnRight = area.right() + 1 - 8;
    int y = area.top() + 8;
    for (GmSubWindow* panel : floatingPanels()) {
        const QSize size = shownSize(panel);
        if (y + size.height() > area.bottom() + 1 && y > area.top() + 8
            && floatingColumnLeft - gap - size.width() >= area.left()) {
            columnRight = floatingColumnLeft - gap;
            y = area.top() + 8;
        }
        const QPoint position(std::max(columnRight - size.width(), area.left()),
                              std::max(std::min(y, area.bottom() + 1 - size.height()), area.top()));
        if (!panel->hasSavedGeometry())
            panel->setDefaultGeometry(position, size);
        floatingColumnLeft = std::min(floatingColumnLeft, position.x());
        y = position.y() + size.height() + gap;
    }

    // The dockable panels, when floated without a place of their own, stand in columns of
    // one width to the left of the floating ones, top to bottom, right to left.
    const QList<GmSubWindow*> dockable = dockablePanels();
    int width = 0;
    for (const GmSubWindow* panel : dockable)
        width = std::max(width, shownSize(panel).width());
    int x = floatingColumnLeft - gap - width;
    y = area.top() + 8;
    for (GmSubWindow* panel : dockable) {
        const int height = panel->minimumSizeHint().height();
        if (y + height > area.bottom() && y > area.top() + 8) {
            x -= width + gap;
            y = area.top() + 8;
        }
        panel->setDefaultGeometry(QPoint(std::max(x, area.left()), y), QSize(width, height));
        y += height + gap;
    }
}
