/*
 * Decides when a panel shows and moves it between the dock column and a floating window. Slots and
 * setters change the open flag, the temporary hiding or the toggle action's enabled state, then
 * call updateVisibility(), which compares the outcome with the widget's own hidden flag. event()
 * carries the result back to the toggle action and emits visibilityChanged(), which the column
 * listens to while it holds the panel. The floating geometry is saved before the panel hides or
 * docks, and is applied when it floats again.
 */
#include "ui/common/GmSubWindow.h"

#include "model/GmModel.h"
#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindowLayout.h"
#include "ui/common/SavedGeometry.h"
#include "ui/common/TitleButton.h"
#include "ui/common/TitleWidget.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSlider>

struct GmSubWindow::Private {
    QWidget* parentWindow = nullptr; // a floating panel's parent
    QPointer<FakeDock> dock;
    GmSubWindowLayout* layout = nullptr;
    TitleWidget* titleWidget = nullptr; // shown only while docked
    QPointer<QWidget> widget;
    bool temporarilyHidden = false;
    bool open = false; // the user's wish to see the panel
    bool resizable = false;
    bool keepWidth = false;
    QAction* toggleAction = nullptr;
    QPoint defaultPosition{0, 0};
    QSize defaultSize{-1, -1};
    QByteArray savedGeometry; // the last floating geometry
    bool closedByUser = false;
};

GmSubWindow::GmSubWindow(const QString& name, const QString& title, QWidget* actionHolder, const QString& shortcut,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , d(std::make_unique<Private>())
{
    d->parentWindow = parent;
    d->layout = new GmSubWindowLayout(this);
    d->titleWidget = new TitleWidget(QStringLiteral("Title"), this);
    d->toggleAction = new QAction(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->addWidget(d->titleWidget, 0);

    d->toggleAction->setCheckable(true);
    // triggered() comes from user activation and not from setChecked(), so event() can update the
    // check mark without running this slot again.
    connect(d->toggleAction, &QAction::triggered, this, &GmSubWindow::toggleViewSlot);
    connect(d->titleWidget->closeButton(), &QAbstractButton::clicked, this, &GmSubWindow::closeViewSlot);

    setObjectName(QStringLiteral("DockWidget: ") + name);
    // The title change reaches event(), which writes to the toggle action and the title bar, so
    // both must exist by now.
    setWindowTitle(title);

    if (actionHolder) {
        if (!shortcut.isEmpty())
            d->toggleAction->setShortcut(QKeySequence(shortcut));
        actionHolder->addAction(d->toggleAction);
    }
    const QString tip = shortcut.isEmpty() ? title : title + QStringLiteral(" (") + shortcut + QLatin1Char(')');
    setToolTip(tip);
    d->toggleAction->setToolTip(tip);
}

GmSubWindow::~GmSubWindow() = default;

int GmSubWindow::viewTabs() const
{
    return 63;
}

bool GmSubWindow::restoresOpenState() const
{
    return true;
}

QAction* GmSubWindow::toggleViewAction() const
{
    return d->toggleAction;
}

QWidget* GmSubWindow::widget() const
{
    return d->widget;
}

bool GmSubWindow::isOpen() const
{
    return d->open;
}

bool GmSubWindow::isTemporarilyHidden() const
{
    return d->temporarilyHidden;
}

bool GmSubWindow::closedByUser() const
{
    return d->closedByUser;
}

void GmSubWindow::setOpen(bool open)
{
    d->open = open;
    updateVisibility();
}

void GmSubWindow::setTemporarilyHidden(bool hidden)
{
    d->temporarilyHidden = hidden;
    updateVisibility();
}

void GmSubWindow::updateVisibility()
{
    const bool wanted = d->open && !d->temporarilyHidden && d->toggleAction->isEnabled();
    // isHidden() reads the panel's own flag. A docked panel in a hidden column is not visible, yet
    // it may not be hidden, and isVisible() would confuse the two.
    const bool shown = !isHidden();
    if (wanted == shown)
        return;
    if (wanted) {
        d->titleWidget->setVisible(!isWindow());
        // A hidden column needs this signal: show() on a child of a hidden parent delivers no Show
        // event, so event() would not emit it. The column's connection is queued, so its slot runs
        // after show() below.
        emit visibilityChanged();
        show();
    } else {
        // Taken before hiding, and only from a window, so that a rectangle inside the column does
        // not replace the floating geometry.
        if (isWindow())
            d->savedGeometry = saveGeometry();
        hide();
    }
}

void GmSubWindow::toggleViewSlot(bool open)
{
    d->open = open;
    if (open)
        d->temporarilyHidden = false;
    updateVisibility();
}

void GmSubWindow::closeViewSlot()
{
    toggleViewSlot(false);
}

void GmSubWindow::userShow()
{
    d->open = true;
    // The rule runs first, so that a permitted panel gets its title bar and signal; show() then
    // forces the rest. A later run of the rule hides the panel again if a condition still fails.
    updateVisibility();
    show();
}

void GmSubWindow::viewTabChangedSlot(int viewTab)
{
    // With viewTabs() of 2, tab 4 gives 4 & 2 = 0 and the panel hides; tab 2 gives 2 and it
    // returns if still open, since the open flag is left alone.
    d->toggleAction->setEnabled((viewTab & viewTabs()) != 0);
    updateVisibility();
}

bool GmSubWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        d->closedByUser = false;
        emit visibilityChanged();
        d->toggleAction->setChecked(true);
        break;
    case QEvent::Hide:
        emit visibilityChanged();
        d->toggleAction->setChecked(false);
        break;
    case QEvent::Close:
        // A close from the window frame does not pass through closeViewSlot(). If the flag stayed
        // set, the next updateVisibility() would show the panel again.
        d->open = false;
        d->closedByUser = true;
        emit visibilityChanged();
        d->toggleAction->setChecked(false);
        break;
    case QEvent::ChildRemoved:
        // Covers content that is moved to another parent; the QPointer by itself only notices
        // deletion.
        if (static_cast<QChildEvent*>(event)->child() == d->widget)
            d->widget = nullptr;
        break;
    case QEvent::WindowTitleChange:
        d->toggleAction->setText(windowTitle());
        d->titleWidget->label()->setText(windowTitle());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GmSubWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit escapeKeyPressed(event);
        break;
    case Qt::Key_Backspace:
        // Deletes the active patch wherever the focus is, as in the image view.
        GmModel::instance()->deleteActiveRegionSlot();
        break;
    default:
        // Up to the parent widgets: the main window, while the panel is docked.
        event->ignore();
        break;
    }
}

void GmSubWindow::setWidget(QWidget* content)
{
    if (d->widget)
        d->layout->removeWidget(d->widget);
    d->widget = content;
    d->layout->addWidget(content, 1);
    if (QLayout* own = content->layout()) {
        own->setContentsMargins(0, 0, 0, 0);
        own->setSpacing(5);
    }
    d->layout->setContentsMargins(2, 2, 2, 2);
    d->layout->setSpacing(5);

    // Sliders keep the font they have: pin it before the panel's font spreads.
    const QList<QWidget*> descendants = findChildren<QWidget*>();
    for (QWidget* child : descendants) {
        if (qobject_cast<QSlider*>(child)) {
            QFont own = child->font();
            // Properties marked as resolved count as the slider's own, so setting the panel's font
            // does not replace them.
            own.setResolveMask(QFont::AllPropertiesResolved);
            child->setFont(own);
        }
    }
    QFont panelFont = font();
    panelFont.setPointSize(11);
    setFont(panelFont);
    // The list was gathered from the panel itself, so it includes the title bar's widgets as well
    // as the content.
    for (QWidget* child : descendants) {
        if (!qobject_cast<QSlider*>(child))
            child->setFont(panelFont);
    }
}

void GmSubWindow::setKeepWidth(bool keep)
{
    d->keepWidth = keep;
}

void GmSubWindow::keepCurrentWidth()
{
    // Does nothing unless setKeepWidth(true) came before. Callers apply the geometry first, so
    // that width() is the restored width.
    if (d->keepWidth)
        d->layout->setKeptWidth(width());
}

void GmSubWindow::setFakeDock(FakeDock* dock)
{
    d->dock = dock;
}

void GmSubWindow::setResizable(bool resizable)
{
    if (resizable == d->resizable)
        return;
    d->resizable = resizable;
    // Only a floating panel of fixed size takes its size from the layout; in the column, the
    // column's layout decides.
    d->layout->setSizeConstraint(resizable || !isWindow() ? QLayout::SetDefaultConstraint
                                                          : QLayout::SetFixedSize);
}

void GmSubWindow::setDefaultGeometry(const QPoint& position, const QSize& size)
{
    d->defaultPosition = position;
    d->defaultSize = size;
    if (floatsByDefault()) {
        move(position);
        resize(size);
    }
}

bool GmSubWindow::hasSavedGeometry() const
{
    return d->savedGeometry.size() > 1;
}

void GmSubWindow::applySavedOrDefaultGeometry()
{
    if (d->savedGeometry.isEmpty()) {
        // The initial default of -1 by -1 is invalid: the panel is then moved but keeps its size.
        if (d->defaultSize.isValid())
            resize(d->defaultSize);
        move(d->defaultPosition);
        return;
    }
    const QRect before = geometry();
    if (!isSafeGeometryBlock(d->savedGeometry) || !restoreGeometry(d->savedGeometry)) {
        setGeometry(before);
        // Once the block is dropped, the next call uses the default geometry.
        d->savedGeometry.clear();
    }
}

QByteArray GmSubWindow::saveState()
{
    if (isWindow())
        d->savedGeometry = saveGeometry();
    // A panel that is open and has no floating geometry gives the single byte 1; with a geometry
    // of 50 bytes the block has 51, and restoreState() splits it after the first.
    return QByteArray(1, d->open ? 1 : 0) + d->savedGeometry;
}

void GmSubWindow::restoreState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    d->open = false;
    d->savedGeometry = state.mid(1);
    applySavedOrDefaultGeometry();
    keepCurrentWidth();
    // Set last and without running the visibility rule, so it takes effect at the next call that
    // does, such as setFloating().
    d->open = state.at(0) != 0 && restoresOpenState();
}

void GmSubWindow::setFloating(bool floating, bool initial)
{
    if (floating)
        floatOut(initial);
    else
        dockIn(initial);
}

void GmSubWindow::floatOut(bool initial)
{
    if (!initial && isWindow()) {
        updateVisibility();
        return;
    }
    // Once disconnected, the panel's later signals no longer reach the column, so a column left
    // empty is hidden here.
    if (d->dock && d->dock->holds(this)) {
        d->dock->removePanel(this);
        disconnect(this, &GmSubWindow::visibilityChanged, d->dock, &FakeDock::childVisibilityChanged);
        if (d->dock->isEmpty() && !d->dock->isHidden())
            d->dock->hide();
    }
    setParent(d->parentWindow, Qt::Tool);
    d->titleWidget->hide();
    if (!d->resizable)
        d->layout->setSizeConstraint(QLayout::SetFixedSize);
    if (initial) {
        updateVisibility();
        return;
    }
    applySavedOrDefaultGeometry();
    keepCurrentWidth();
    // setParent() hid the widget, so an open panel is shown again, now with its geometry in place.
    // The rule below hides it if it is temporarily hidden or its tab forbids it.
    if (d->open)
        show();
    updateVisibility();
}

void GmSubWindow::dockIn(bool initial)
{
    // Without a column the panel stays as it is.
    if (!d->dock) {
        if (!initial)
            updateVisibility();
        return;
    }
    // Must precede setWindowFlags(), after which the panel is no longer a window. The first
    // placement skips it, so that a geometry just restored is not overwritten.
    if (!initial && isWindow())
        d->savedGeometry = saveGeometry();
    if (!d->resizable) {
        // The fixed-size constraint leaves a maximum size on the widget, which would keep the
        // column from stretching it.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        d->layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
    setWindowFlags(Qt::Widget);
    d->titleWidget->show();
    if (!d->dock->holds(this)) {
        // The column's trailing stretch has factor 1, so a lone resizable panel gets 10000 of
        // 10001 parts of the free height, while a factor of 0 leaves that height to the stretch.
        d->dock->insertPanel(this, d->resizable ? 10000 : 0);
        connect(this, &GmSubWindow::visibilityChanged, d->dock, &FakeDock::childVisibilityChanged,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    if (!d->dock->isEmpty() && d->dock->isHidden() && isVisibleTo(d->dock))
        d->dock->show();
    if (!initial)
        updateVisibility();
}
