#include "ui/mainwindow/PanelLayout.h"

#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindow.h"
#include "ui/common/SavedGeometry.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/mainwindow/WindowLayoutKeys.h"
#include "ui/mainwindow/WindowPlacement.h"

#include <QGuiApplication>
#include <QMainWindow>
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

PanelLayout::PanelLayout(QMainWindow& window, FakeDock* dock)
    : QObject(&window)
    , window_(window)
    , dock_(dock)
{
}

void PanelLayout::setPanels(const QList<GmSubWindow*>& floating, const QList<GmSubWindow*>& dockable)
{
    floating_ = floating;
    dockable_ = dockable;
    floating_.removeAll(nullptr);
    dockable_.removeAll(nullptr);
    panels_ = floating_ + dockable_;
    for (GmSubWindow* docked : std::as_const(dockable_))
        docked->setFakeDock(dock_);
}

void PanelLayout::setBars(ToolPalette* palette, QToolBar* optionsBar)
{
    palette_ = palette;
    optionsBar_ = optionsBar;
}

QRect PanelLayout::availableArea() const
{
    const QScreen* shownOn = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    return shownOn ? shownOn->availableGeometry() : QRect();
}

void PanelLayout::tabPressed(bool backward)
{
    const int toggled = backward ? 2 : 1;
    hideState_ = hideState_ == toggled ? 0 : toggled;
    if (optionsBar_)
        optionsBar_->setVisible(hideState_ != 1);
    if (palette_)
        palette_->setTemporarilyHidden(hideState_ == 1);
    for (GmSubWindow* panel : std::as_const(panels_))
        panel->setTemporarilyHidden(hideState_ != 0);
    // Floating panels that vanish take the keyboard focus with them.
    window_.activateWindow();
}

void PanelLayout::save()
{
    namespace Keys = WindowLayoutKeys;
    QSettings settings;
    settings.setValue(Keys::version, Keys::layoutVersion);
    settings.setValue(Keys::geometry, window_.saveGeometry());
    settings.setValue(Keys::screenMode, screenMode_);
    // A layout hidden by the hide-all key is never what the next run starts with.
    if (palette_)
        palette_->setTemporarilyHidden(false);
    if (optionsBar_ && optionsBar_->isHidden())
        optionsBar_->show();
    settings.setValue(Keys::childState, window_.saveState(Keys::layoutVersion));
    for (GmSubWindow* panel : std::as_const(panels_))
        settings.setValue(Keys::subWindowPrefix + panel->objectName(), panel->saveState());
    if (palette_) {
        palette_->setWasFloating(palette_->isFloating());
        settings.setValue(Keys::subWindowPrefix + palette_->objectName(), palette_->saveState());
    }
    savedMaximized_ = window_.isMaximized();
    savedNormalGeometry_ =
        WindowPlacement::storableNormal(window_.normalGeometry(), savedNormalGeometry_, availableArea());
    settings.setValue(Keys::maximized, savedMaximized_);
    settings.setValue(Keys::normalGeometry, savedNormalGeometry_);
}

void PanelLayout::restore()
{
    namespace Keys = WindowLayoutKeys;
    QSettings settings;
    bool isNumber = false;
    const int version = settings.value(Keys::version, -1).toInt(&isNumber);
    // A value that is no number is no layout version, not version 0.
    if (isNumber && version == Keys::layoutVersion) {
        const QByteArray geometry = settings.value(Keys::geometry).toByteArray();
        if (isSafeGeometryBlock(geometry))
            window_.restoreGeometry(geometry);
        window_.restoreState(settings.value(Keys::childState).toByteArray(), 0);
        savedMaximized_ = settings.value(Keys::maximized, false).toBool();
        savedNormalGeometry_ = settings.value(Keys::normalGeometry).toRect();
        for (GmSubWindow* panel : std::as_const(panels_))
            panel->restoreState(settings.value(Keys::subWindowPrefix + panel->objectName()).toByteArray());
        if (palette_)
            palette_->restoreState(settings.value(Keys::subWindowPrefix + palette_->objectName()).toByteArray());
        applyNormalLayout();
        if (palette_ && palette_->wasFloating() && palette_->isOpen())
            palette_->show();
    } else {
        applyFirstRunLayout();
    }
    QTimer::singleShot(0, this, &PanelLayout::setDefaultPlacesSlot);
}

void PanelLayout::applyFirstRunLayout()
{
    savedNormalGeometry_ = WindowPlacement::tenthInset(availableArea());
    window_.setGeometry(savedNormalGeometry_);
    if (dock_) {
        for (GmSubWindow* panel : std::as_const(panels_))
            panel->setFloating(false, true);
    }
    for (GmSubWindow* panel : dockable_)
        panel->setOpen(true);
    screenMode_ = 0;
    if (palette_) {
        keepOnTheLeft(palette_);
        palette_->setFloating(false);
    }
    if (dock_)
        dock_->childVisibilityChanged();
    window_.menuBar()->show();
    window_.showMaximized();
}

void PanelLayout::applyNormalLayout()
{
    if (palette_) {
        keepOnTheLeft(palette_);
        palette_->setFloating(palette_->wasFloating());
    }
    if (dock_) {
        for (GmSubWindow* panel : std::as_const(panels_))
            panel->setFloating(false, true);
        dock_->childVisibilityChanged();
    }
    // Placing a panel leaves its visibility alone: the restored open states take effect now,
    // not only at the first change of view tab.
    for (GmSubWindow* panel : std::as_const(panels_))
        panel->setOpen(panel->isOpen());

    window_.menuBar()->setVisible(true);
    window_.setUpdatesEnabled(false);
    window_.setWindowFlags(Qt::Window);
    window_.setWindowState(window_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    savedNormalGeometry_ = WindowPlacement::restoredNormal(savedNormalGeometry_, availableArea(),
                                                          window_.minimumSizeHint());
    window_.setGeometry(savedNormalGeometry_);
    if (savedMaximized_)
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    window_.setUpdatesEnabled(true);
    window_.show();
    screenMode_ = 0;
    if (window_.isVisible())
        window_.activateWindow();
}

void PanelLayout::setDefaultPlacesSlot()
{
    const QRect area = availableArea();
    int gap = frameExcess(&window_);
    for (const GmSubWindow* panel : std::as_const(panels_))
        gap = std::max(gap, frameExcess(panel));
    ++gap;

    // The palette at the top left, the two floating panels in a column at the right edge.
    if (palette_ && !palette_->hasSavedPosition()) {
        palette_->setSavedPosition(area.topLeft() + QPoint(8, 8));
        // A docked palette's place is its dock area.
        if (palette_->isFloating())
            palette_->restorePosition();
    }
    // A panel that does not fit below the one before starts a column to the left; where the
    // screen has no room for that either, it is moved up to stay whole on the screen.
    int floatingColumnLeft = area.right() + 1;
    int columnRight = area.right() + 1 - 8;
    int y = area.top() + 8;
    for (GmSubWindow* panel : floating_) {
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
    const QList<GmSubWindow*> dockable = dockable_;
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
