// The canvas's input: mouse events to the current tool, the tablet, the context menu and
// file drops.
#include "ui/views/GmZoomWidget.h"

#include "model/ArrowTarget.h"
#include "model/GmModel.h"
#include "model/TwAppPrefs.h"
#include "ui/views/CanvasTool.h"
#include "ui/views/ImageView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QUrl>

// Call this once per canvas: Qt keeps duplicate connections, so a second call would make each
// signal run its slot twice.
void GmZoomWidget::connectInput()
{
    GmModel* model = &document_;
    connect(model, &GmModel::toolChanged, this, &GmZoomWidget::toolChangedSlot);
    connect(model, &GmModel::cursorChanged, this, &GmZoomWidget::cursorChangedSlot);
}

// The outline anchor moves before the tool is checked, so the outline's position stays current
// even when the tool refuses the event. A null result means no tool may act; on any other result
// the caller can pass anchorImagePoint(), which reads the anchor set here.
CanvasTool* GmZoomWidget::toolTakingEvent(const QMouseEvent* event)
{
    // The anchor is kept in canvas pixels from the image's top left corner, not yet divided by the
    // zoom. Clearing outlineAnchorIsGlobal_ goes with it, or brushOutline() would map the value
    // from screen coordinates a second time.
    outlineAnchor_ = event->position().toPoint() - imageRect_.topLeft();
    outlineActive_ = true;
    outlineAnchorIsGlobal_ = false;
    updateBrushOutline();

    CanvasTool* tool = CanvasTool::current();
    if (!tool || !tool->isEnabled() || !tool->isAllowedOnViewTab())
        return nullptr;
    tool->trackMouseState(event);
    return tool;
}

// With the image's left edge at canvas x 100, a pointer at x 300 and a zoom of 0.5, this gives
// (300 - 100) / 0.5 = 400. The result is not clamped: a pointer left of or above the image gives
// negative coordinates.
ImagePointF GmZoomWidget::anchorImagePoint() const
{
    return ImagePointF(outlineAnchor_.x() / zoom_, outlineAnchor_.y() / zoom_);
}

void GmZoomWidget::mousePressEvent(QMouseEvent* event)
{
    // Recorded even if the tool then refuses the press, because mouseDoubleClickEvent measures its
    // distance from here.
    if (event->button() == Qt::LeftButton)
        pressPos_ = event->position().toPoint();
    CanvasTool* tool = toolTakingEvent(event);
    if (!tool) {
        // The only refusal the canvas gives: the user pressed with a tool that cannot act here.
        QApplication::beep();
        return;
    }
    // The old preview goes before the tool sees the press, so it cannot wipe out one that the
    // press itself brings up.
    if (tool->pressClearsPreview())
        clearPatchPreview();
    tool->mousePress(event, anchorImagePoint());
}

void GmZoomWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (CanvasTool* tool = toolTakingEvent(event))
        tool->mouseMove(event, anchorImagePoint());
}

void GmZoomWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (CanvasTool* tool = toolTakingEvent(event))
        tool->mouseRelease(event, anchorImagePoint());
}

void GmZoomWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // With a drag distance of 10, a second click 6 pixels right and 5 down of the first press has
    // a length of 11 and counts as a new press; 4 and 5 give 9 and remain a double click.
    const QPoint moved = event->position().toPoint() - pressPos_;
    if ((event->buttons() & Qt::LeftButton) && moved.manhattanLength() >= QApplication::startDragDistance()) {
        // The second click landed away from the first press: it starts a gesture of its own.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
        // Going through mousePressEvent gives the new gesture all the effects of a real press: the
        // beep, the clearing of the preview and, for the left button, a new pressPos_.
        mousePressEvent(&press);
        return;
    }
    if (CanvasTool* tool = toolTakingEvent(event))
        tool->mouseDoubleClick(event, anchorImagePoint());
}

void GmZoomWidget::tabletEvent(QTabletEvent* event)
{
    // The last pressure handed on, for the whole process: a pen that keeps its pressure
    // reports it once.
    static double lastPressure = 0;
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    CanvasTool* tool = CanvasTool::current();
    // Missing preferences count as pressure switched on. lastPressure changes only along with
    // setPenPressure, so a pressure that arrives while the tool takes none is not counted as
    // handed on.
    if ((!prefs || prefs->useTabletPressure) && tool && tool->usesBrush() &&
        event->pointerType() == QPointingDevice::PointerType::Pen && event->pressure() != lastPressure) {
        lastPressure = event->pressure();
        tool->setPenPressure(lastPressure);
    }
    // The stroke itself is painted from the mouse events Qt makes of the tablet's.
    event->ignore();
}

void GmZoomWidget::toolChangedSlot(const GmTool*)
{
    // The tool that became current is the canvas's tool.
    if (const CanvasTool* tool = CanvasTool::current())
        setCursor(tool->cursor());
    // The whole canvas is repainted because paintTargets asks the current tool how to draw each
    // target.
    update();
}

void GmZoomWidget::cursorChangedSlot(const QCursor* cursor)
{
    if (cursor)
        setCursor(*cursor);
    // This comes after setCursor because a visible brush outline sets a pointer of its own, which
    // must win.
    updateBrushOutline();
}

ImageView* GmZoomWidget::imageView() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<ImageView*>(widget))
            return view;
    }
    return nullptr;
}

namespace {

// The entries, then a separator and those of the panels' toggle actions the window made.
QList<QAction*> withPanelToggles(QList<QAction*> entries, QList<QAction*> toggles)
{
    // A null entry means a separator in these lists, so missing toggles have to go first. Entries
    // {A, B} with toggles {null, T} become {A, B, null, T}; with no toggles left, no trailing
    // separator is added.
    toggles.removeAll(nullptr);
    if (!toggles.isEmpty())
        entries << nullptr << toggles;
    return entries;
}

std::function<GmZoomWidget::WindowMenuEntries()>& windowMenuEntriesSource()
{
    // A local static exists from its first use, so the source can be set before there is a canvas.
    static std::function<GmZoomWidget::WindowMenuEntries()> source;
    return source;
}

} // namespace

void GmZoomWidget::setWindowMenuEntriesSource(std::function<WindowMenuEntries()> source)
{
    windowMenuEntriesSource() = std::move(source);
}

// A null in the result stands for a separator, and an empty list means no menu. Without a window
// source, a region still gets the document's own entries, while a missing target gets none.
QList<QAction*> GmZoomWidget::contextMenuActions(const GmModel& document, ArrowTarget* activeTarget)
{
    const auto& window = windowMenuEntriesSource();
    if (!activeTarget) {
        if (!window)
            return {};
        const WindowMenuEntries entries = window();
        return withPanelToggles(entries.wholeImage, {entries.colourWorkspaceToggle});
    }
    if (activeTarget->asRegion()) {
        const QList<QAction*> patchEntries{
            document.autoFillKeepAction(), document.autoFillDeleteAction(),   document.previewCutoutAction(), nullptr,
            document.deletePatchAction(),  document.eraseMaskInPatchAction(), document.protectPatchAction()};
        if (!window)
            return patchEntries;
        const WindowMenuEntries entries = window();
        return withPanelToggles(patchEntries, {entries.patchPanelToggle, entries.colourWorkspaceToggle});
    }
    if (activeTarget->isForcedEdge())
        return {document.deleteForcedEdgeAction()};
    return {};
}

void GmZoomWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const ImageView* view = imageView();
    if (!document_.sourceImage() || !view || view->currentViewTab() != ImageView::Workspace)
        return;
    // The activation is emitted before activeTarget() is read below, so a directly connected
    // receiver has already chosen the target that decides the entries.
    emit activateArrowTargetAt(ImagePointF(QPointF(event->pos() - imageRect_.topLeft()) / zoom_));

    const QList<QAction*> entries = contextMenuActions(document_, document_.activeTarget());
    if (entries.isEmpty())
        return;
    // The menu lives only for this call. addAction() does not take ownership, so the actions
    // survive it.
    QMenu menu;
    for (QAction* entry : entries) {
        if (entry)
            menu.addAction(entry);
        else
            menu.addSeparator();
    }
    menu.exec(event->globalPos());
}

// Returns an empty string unless the data holds exactly one URL and it names an existing local
// file. Directories and remote URLs are refused, the latter because toLocalFile() is empty for
// them.
QString GmZoomWidget::droppedFilePath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1)
        return {};
    const QString local = urls.first().toLocalFile();
    const QFileInfo file(local);
    if (local.isEmpty() || !file.exists() || !file.isFile())
        return {};
    return file.absoluteFilePath();
}

void GmZoomWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here brings no drop. dropEvent tests the path again, since the
    // file may have gone in the meantime.
    if (!droppedFilePath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void GmZoomWidget::dropEvent(QDropEvent* event)
{
    const QString path = droppedFilePath(event->mimeData());
    if (path.isEmpty())
        return;
    emit loadFile(path);
    event->acceptProposedAction();
}
