/*
 * Gives each tool its action, keeps that action's enabled state up to date and carries out the
 * switch from one current tool to the next. The action's trigger runs selectToolSlot, while
 * signals from the model, the command thread and the image view run setEnabledSlot, which asks
 * isEnabled again and has the host restore a tool when the current one can no longer be used. The
 * other virtual methods are mostly plain defaults, for a tool without a brush that works on the
 * Workspace tab.
 */
#include "ui/tools/GmTool.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "ui/tools/ArrowTool.h"

#include <QActionGroup>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

GmTool::GmTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
               const QString& shortcut, const QString& description, QActionGroup* group, QWidget* menu, QWidget* button,
               ToolOptions* toolOptions)
    : context_(context)
    , name_(name)
    , title_(title)
    , toolOptions_(toolOptions ? toolOptions : sharedToolOptions())
{
    if (!group)
        group = toolActionGroup();
    action_ = new GmAction(icon, title, group);
    if (!shortcut.isEmpty()) {
        // Parsed as portable text but shown in the platform's own form; the title Clean Tool with
        // the shortcut L gives the tip "Clean Tool (L)".
        action_->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        action_->setToolTip(action_->text() + QStringLiteral(" (") +
                            action_->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(")"));
    }
    action_->setCheckable(true);
    richTip(description);

    if (menu)
        menu->addAction(action_);
    // qobject_cast gives null for a null button as well as for other widget types, so both are
    // passed over.
    if (qobject_cast<QToolBar*>(button) || qobject_cast<QPushButton*>(button))
        button->addAction(action_);

    connect(action_, &QAction::triggered, this, &GmTool::selectToolSlot);
    GmModel* model = &document();
    connect(model, &GmModel::activeRegionChanged, this, &GmTool::setEnabledSlot);
    connect(model, &GmModel::tellImageChanged, this, &GmTool::setEnabledSlot);
    connect(model, &GmModel::smegChanged, this, &GmTool::setEnabledSlot);
    if (LorimatThread* thread = context_.commandThread)
        connect(thread, &LorimatThread::stateChanged, this, &GmTool::setEnabledSlot);
    if (ImageView* view = context_.host.imageView())
        connect(view, &ImageView::viewTabChanged, this, &GmTool::setEnabledSlot);
    // Within the constructor this is the base rule; a subclass's own rule counts from the
    // first signal above.
    setEnabledSlot();
}

GmTool::~GmTool()
{
    // Cleared first, so that the canvas is not left with a pointer to a deleted tool. The two
    // members below are guarded pointers, and deleting one that is already null does nothing.
    if (currentTool() == this)
        setCurrent(nullptr);
    delete optionsPage_;
    delete action_;
}

GmTool* GmTool::currentTool()
{
    // Only this base sets the canvas's tool, always to a GmTool.
    return static_cast<GmTool*>(CanvasTool::current());
}

ToolOptions* GmTool::sharedToolOptions()
{
    // If a parent given to the panel later deletes it, the guarded pointer becomes null and the
    // next call makes a new panel.
    static QPointer<ToolOptions> shared;
    if (!shared)
        shared = new ToolOptions;
    return shared;
}

QActionGroup* GmTool::toolActionGroup()
{
    static QPointer<QActionGroup> group;
    if (!group)
        group = new QActionGroup(nullptr);
    return group;
}

QCursor GmTool::cursor() const
{
    return Qt::ArrowCursor;
}

void GmTool::mousePress(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseMove(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseRelease(QMouseEvent*, const ImagePointF&) {}
void GmTool::mouseDoubleClick(QMouseEvent*, const ImagePointF&) {}

void GmTool::escape()
{
    clearDragState();
    GmModel* model = &document();
    // Only the first match is handled: with a preview rectangle and an active patch both present,
    // one Escape clears the rectangle and leaves the patch for the next.
    if (model->testRenderRect()) {
        model->clearTestRenderRect();
    } else if (model->activeRegion()) {
        model->setActiveRegion(nullptr, GmModel::Permanent);
    } else if (model->activeForcedEdge()) {
        model->setActiveForcedEdge(nullptr);
    } else if (ArrowTool* select = ArrowTool::instance()) {
        if (!select->isEnabled())
            context_.host.restoreTool();
        else if (currentTool() != select)
            select->installSlot();
    }
}

void GmTool::keyEvent(QKeyEvent*) {}

int GmTool::viewTabs() const
{
    return ImageView::Workspace;
}

ImageView::ViewTab GmTool::preferredViewTab() const
{
    return ImageView::Workspace;
}

bool GmTool::pressClearsPreview() const
{
    return true;
}

bool GmTool::usesBrush() const
{
    return false;
}

int GmTool::brushDiameter() const
{
    return 0;
}

bool GmTool::isBrushSliderHeld() const
{
    return false;
}

void GmTool::setPenPressure(double) {}

QColor GmTool::outlineColour() const
{
    return Qt::black;
}

QColor GmTool::paintColour() const
{
    return Qt::black;
}

bool GmTool::isEnabled() const
{
    return document().sourceImage() != nullptr;
}

int GmTool::targetDrawStyle(const ArrowTarget*) const
{
    return 3;
}

GmTool* GmTool::underlyingTool() const
{
    return nullptr;
}

// Pure virtual in the class yet defined here: a subclass has to override it and can still call
// this body, which keeps an unfinished drag from carrying over into the new use.
void GmTool::install(GmTool*)
{
    clearDragState();
}

void GmTool::uninstall(GmTool*)
{
    clearDragState();
}

bool GmTool::clearsColourHighlight() const
{
    return true;
}

void GmTool::richTip(const QString& description)
{
    // arg fills in the title before the description is appended, so percent signs in the
    // description are left as they are.
    action_->setWhatsThis(description.isEmpty() ? QString()
                                                : QStringLiteral("<p><b>%1</b></p>").arg(title_) + description);
}

void GmTool::setMouseState(MouseState state)
{
    previousMouseState_ = mouseState_;
    mouseState_ = state;
}

// A plain click goes Released, Pressed, Released, so at the release previousMouseState_ is
// Pressed; after a drag it is Dragging. Other buttons change neither state.
void GmTool::trackMouseState(const QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            setMouseState(Pressed);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            setMouseState(Released);
        break;
    case QEvent::MouseMove:
        // A drag the tool never saw pressed (it began on another tab or before the tool was
        // current) stays Released.
        if ((event->buttons() & Qt::LeftButton) && mouseState_ != Released)
            setMouseState(Dragging);
        break;
    default:
        break;
    }
}

void GmTool::clearDragState()
{
    mouseState_ = Released;
    previousMouseState_ = Released;
}

bool GmTool::isAllowedOnViewTab() const
{
    const ImageView* view = context_.host.imageView();
    return !view || view->currentTabAllows(viewTabs());
}

void GmTool::setEnabledSlot()
{
    const bool enabled = isEnabled();
    action_->setEnabled(enabled);
    if (!enabled && currentTool() == this)
        context_.host.restoreTool();
}

bool GmTool::installSlot()
{
    if (!isEnabled()) {
        context_.host.restoreTool();
        return false;
    }
    if (currentTool() != this) {
        // The action may still carry the state of the last signal; a disabled action would
        // ignore the trigger.
        setEnabledSlot();
        // Triggering checks the action in its exclusive group and reaches selectToolSlot through
        // the triggered signal; calling the slot directly would leave the old tool's action
        // checked.
        action_->activate(QAction::Trigger);
    }
    return true;
}

void GmTool::selectToolSlot()
{
    // Read before setCurrent replaces it, since install needs it afterwards. It equals this when
    // the current tool's action is triggered again; the tool is then uninstalled and installed
    // anew.
    GmTool* previous = currentTool();
    if (clearsColourHighlight())
        context_.host.clearColourHighlight();
    if (previous)
        previous->uninstall(this);
    // Done between uninstall and install, so that receivers of toolChanged, the options panel and
    // install itself find the new tool in currentTool.
    setCurrent(this);
    emit document().toolChanged(this);
    if (toolOptions_)
        toolOptions_->setTool(this);
    install(previous);
    context_.host.setViewTab(viewTabs(), preferredViewTab());
}
