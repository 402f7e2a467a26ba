/*
 * Runs the colour selection panel: it turns button, slider and menu input into settings of
 * colourDisplay_, and the display's selection into mask commands. The display announces a
 * selection through its highlightChanged signals; the status array receives them and holds the
 * matching highlight image, which goTo() turns into a stroke and submits to the command thread.
 * Model signals for a new image, statuses or region mark the display dirty, and tool or region
 * changes also decide whether the panel is open. A change that gives the selection another
 * meaning, such as a new mode or channel pair, drops the highlight.
 */
#include "ui/colourworkspace/ColourWorkspace.h"

#include "ui/colourworkspace/CWSMouseEventFilter.h"
#include "ui/colourworkspace/ColourWorkspaceResources.h"
#include "ui/colourworkspace/ColourWorkspaceSelectTool.h"

#include "model/GmBrushing.h"
#include "model/GmColor.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"
#include "model/commands/LmCmdSelect.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/GmTool.h"
#include "ui/views/ImageView.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QMenu>
#include <QPainter>
#include <QSlider>

namespace {

// The tool seen at the last visibility update, shared by both overloads.
QPointer<GmTool>& lastSeenTool()
{
    // One variable serves all panels, since it is static to the function. The QPointer turns null
    // when the tool is destroyed, and updateVisibilitySlot() then treats the next tool as the
    // first one seen.
    static QPointer<GmTool> tool;
    return tool;
}

const QString kHelpPage = QStringLiteral("4-Tarnwick_Tools/Using_the_Color_Workspace.htm");

QString helpText(const QString& title, const QString& body)
{
    // The two-argument form of arg() replaces both markers in one pass, so a "%2" inside the title
    // would stay as text.
    return QStringLiteral("<p><b>%1</b></p><p>%2</p>").arg(title, body) + learnMoreLink(kHelpPage);
}

// The downward triangle of the axis choosers.
QIcon chooserTriangle()
{
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::gray);
    const QPointF corners[] = {{1, 0}, {7, 0}, {4, 8}};
    painter.drawPolygon(corners, 3);
    return QIcon(pixmap);
}

// The icon with a red cross in its top-right quarter: the view is off.
QIcon crossedOut(const QIcon& icon)
{
    QPixmap pixmap = icon.pixmap(64, 64);
    // The icon may supply a smaller pixmap than the 64 x 64 asked for, so the cross is placed by
    // the actual size: at 32 x 32 it spans x 16..30 and y 2..16.
    const int w = pixmap.width();
    const int h = pixmap.height();
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(w / 2, 2, w - 2, h / 2);
    painter.drawLine(w / 2, h / 2, w - 2, 2);
    return QIcon(pixmap);
}

// The preference a bucket's stroke is shown in.
QColor strokeColour(int status)
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    if (!prefs)
        return Qt::black;
    switch (status) {
    case LmStatusKeep:
        return prefs->color(TwAppPrefs::KeepMask)->current;
    case LmStatusDelete:
        return prefs->color(TwAppPrefs::DeleteMask)->current;
    case LmStatusBlend:
        return prefs->color(TwAppPrefs::BlendMask)->current;
    // Unassigned lands here too, as it has no mask colour of its own among the cases.
    default:
        return prefs->color(TwAppPrefs::PatchOrForcedEdge)->current;
    }
}

} // namespace

ColourWorkspace::ColourWorkspace(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut)
    : GmSubWindow(QStringLiteral("Color Workspace"), tr("Color Workspace"), actionHolder, shortcut, parent)
    , document_(document)
{
    initColourWorkspaceResources();
    content_ = new QWidget;
    // Creates the child widgets that the calls below use, so it has to precede them.
    setupUi(content_);
    colourDisplay_->setDocument(document_);
    setWidget(content_);
    // Has to run while the toggles still carry their plain icons; once a toggle shows a
    // crossed-out icon, that one would be stored as the "on" icon.
    buildViewIcons();
    setResizable(true);
    setHelpTexts();
    connectSignals();
    // The position of a name is its channel number, which createChannelMenu() relies on. The list
    // must be filled before setUpAxes() hands it to the axes.
    channelNames_ = {tr("Hue"), tr("Lightness"), tr("Saturation"), tr("Red"), tr("Green"), tr("Blue")};
    setUpAxes();
    installMouseFilter();
    setCursors();
    for (QToolButton* chooser : {horizontalAxisChooser_, verticalAxisChooser_}) {
        chooser->setIcon(chooserTriangle());
        chooser->setIconSize(QSize(9, 9));
    }
    // Nothing is selected yet, so there is nothing to assign.
    updateReassignmentButtons();
}

ColourWorkspace::~ColourWorkspace() = default;

int ColourWorkspace::viewTabs() const
{
    return ImageView::Workspace;
}

void ColourWorkspace::buildViewIcons()
{
    // The order here must match setViewIcon() and the View constants, because the icons are later
    // looked up by that index.
    const QToolButton* toggles[] = {viewUnassigned_, viewKeep_, viewDrop_, viewBlend_};
    for (size_t i = 0; i < viewIconsOn_.size(); ++i) {
        viewIconsOn_[i] = toggles[i]->icon();
        viewIconsOff_[i] = crossedOut(viewIconsOn_[i]);
    }
}

void ColourWorkspace::setHelpTexts()
{
    setWhatsThis(helpText(
        tr("Color Workspace"),
        tr("Shows the colors of the active patch, or of the whole image, for making fine mask selections. Drag "
           "over the colors to select them; the selection is highlighted in yellow here and in the image. Hold "
           "Shift to add to the selection and Alt to subtract from it. Give the selected colors a mask with the "
           "mask buckets. Consider the Resolution slider and the Views when selecting.")));
    const QString buckets = helpText(
        tr("Assign to Masks"),
        tr("The Keep, Delete and Blend buckets add that mask to the selected colors. The blank bucket below them "
           "removes all masks from the selected colors."));
    // The four buckets share one text that explains them together.
    for (QWidget* bucket : {toKeep_, toDrop_, toBlend_, toUnassigned_})
        bucket->setWhatsThis(buckets);
    colourBits_->setWhatsThis(helpText(
        tr("Resolution"), tr("Towards \"Fine\" the histogram or 2D chart shows more detail. \"Coarse\" suits "
                             "simpler images.")));
    const QString views = helpText(
        tr("View from Masks"),
        tr("Chooses which masks of the patch or whole image are shown; all may be on together: no mask, Keep, "
           "Delete and Blend."));
    for (QWidget* toggle : {viewUnassigned_, viewKeep_, viewDrop_, viewBlend_})
        toggle->setWhatsThis(views);
    const QString modes = helpText(
        tr("Mode"),
        tr("Histogram maps the property of the horizontal axis in columns, which you select by columns. 2D Color "
           "Map maps two properties, which you select by dragging a marquee. Hold Shift to add and Alt to "
           "subtract. Consider a fine resolution."));
    histogramMode_->setWhatsThis(modes);
    colourMapMode_->setWhatsThis(modes);
    const QString axisBody =
        tr("Chooses the property shown along this axis: red, green, blue, hue, lightness or saturation. In 2D map "
           "mode both axes cannot show the same property, so changing one may change the other. In histogram "
           "mode the vertical axis shows frequency.");
    // Both axes use the same body and differ only in the title; each axis and its chooser button
    // show the same help.
    const QString horizontal = helpText(tr("Horizontal Axis"), axisBody);
    horizontalAxis_->setWhatsThis(horizontal);
    horizontalAxisChooser_->setWhatsThis(horizontal);
    const QString vertical = helpText(tr("Vertical Axis"), axisBody);
    verticalAxis_->setWhatsThis(vertical);
    verticalAxisChooser_->setWhatsThis(vertical);
}

void ColourWorkspace::connectSignals()
{
    GmModel* model = &document_;
    connect(model, &GmModel::tellImageChanged, this, &ColourWorkspace::imageChanged);
    connect(model, &GmModel::statusImageChanged, this, &ColourWorkspace::statusImageChanged);
    connect(model, &GmModel::activeRegionChanged, this, &ColourWorkspace::regionChanged);
    // A second connection to the same signal: slots run in the order they were connected, so
    // regionChanged() marks the display dirty before the panel's visibility is decided.
    connect(model, &GmModel::activeRegionChanged, this,
            qOverload<GmRegion*, GmModel::Permanence>(&ColourWorkspace::updateVisibilitySlot));
    connect(model, &GmModel::toolChanged, this, qOverload<>(&ColourWorkspace::updateVisibilitySlot));
    // Both buttons lead to one slot, which reads the state of histogramMode_ instead of asking
    // which button was clicked.
    connect(histogramMode_, &QAbstractButton::clicked, this, &ColourWorkspace::modeChanged);
    connect(colourMapMode_, &QAbstractButton::clicked, this, &ColourWorkspace::modeChanged);
    connect(viewUnassigned_, &QAbstractButton::clicked, this, &ColourWorkspace::viewUnassignedChangedSlot);
    connect(viewKeep_, &QAbstractButton::clicked, this, &ColourWorkspace::viewKeepChangedSlot);
    connect(viewDrop_, &QAbstractButton::clicked, this, &ColourWorkspace::viewDropChangedSlot);
    connect(viewBlend_, &QAbstractButton::clicked, this, &ColourWorkspace::viewBlendChangedSlot);
    // The signal is clicked, so setting a toggle from code with setChecked() does not reach these
    // slots. On a user's click the icon changes first, then the viewed statuses are gathered.
    for (QAbstractButton* toggle : {viewUnassigned_, viewKeep_, viewDrop_, viewBlend_})
        connect(toggle, &QAbstractButton::clicked, this, &ColourWorkspace::statusesViewedChanged);

    GmStatusArray* statuses = model->statusArray();
    connect(statuses, &GmStatusArray::statusChanged, colourDisplay_, &ColourDisplay::statusArrayChanged);
    // The display has two forms of highlight: a list of flags over one channel, and an image over
    // a pair of channels. Each form goes to the status array overload with the same arguments, and
    // qOverload picks the right one.
    connect(colourDisplay_, qOverload<const std::vector<bool>&, Vn::colour::channel, LmStatusSet>(
                                &ColourDisplay::highlightChanged),
            statuses,
            qOverload<const std::vector<bool>&, Vn::colour::channel, LmStatusSet>(&GmStatusArray::highlightChanged));
    connect(colourDisplay_,
            qOverload<QImage, Vn::colour::channel, Vn::colour::channel, LmStatusSet>(&ColourDisplay::highlightChanged),
            statuses,
            qOverload<QImage, Vn::colour::channel, Vn::colour::channel, LmStatusSet>(&GmStatusArray::highlightChanged));
    connect(colourDisplay_, &ColourDisplay::unHighlit, statuses, &GmStatusArray::unHighlight);

    connect(toUnassigned_, &QAbstractButton::clicked, this, &ColourWorkspace::toUnassigned);
    connect(toKeep_, &QAbstractButton::clicked, this, &ColourWorkspace::toKeep);
    connect(toDrop_, &QAbstractButton::clicked, this, &ColourWorkspace::toDrop);
    connect(toBlend_, &QAbstractButton::clicked, this, &ColourWorkspace::toBlend);
    connect(colourDisplay_,
            qOverload<const std::vector<bool>&, Vn::colour::channel, LmStatusSet>(&ColourDisplay::highlightChanged),
            this, &ColourWorkspace::updateReassignmentButtons);
    connect(colourDisplay_,
            qOverload<QImage, Vn::colour::channel, Vn::colour::channel, LmStatusSet>(&ColourDisplay::highlightChanged),
            this, &ColourWorkspace::updateReassignmentButtons);
    // Pressed rather than clicked opens the menu as soon as the button goes down, which is why
    // chooseAxis() has to raise the button itself.
    connect(horizontalAxisChooser_, &QAbstractButton::pressed, this, &ColourWorkspace::chooseHorizontalAxis);
    connect(verticalAxisChooser_, &QAbstractButton::pressed, this, &ColourWorkspace::chooseVerticalAxis);
    connect(colourBits_, &QSlider::valueChanged, this, &ColourWorkspace::colourBitsChanged);
}

void ColourWorkspace::setUpAxes()
{
    // The display and the two axis widgets each keep their own channel, so all three are set to
    // the same pair here and again in chooseChannel().
    colourDisplay_->setChannels(Vn::colour::lightness, Vn::colour::hue);
    horizontalAxis_->setChannelNames(channelNames_);
    horizontalAxis_->setChannel(Vn::colour::lightness);
    verticalAxis_->setChannelNames(channelNames_);
    verticalAxis_->setChannel(Vn::colour::hue);
    verticalAxis_->setOrientation(Qt::Vertical);
    verticalAxis_->setDisplay(colourDisplay_);
}

void ColourWorkspace::installMouseFilter()
{
    mouseFilter_ = new CWSMouseEventFilter(colourDisplay_, this);
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type could be deduced. The display is not watched itself; the filter gets it
    // through its constructor.
    for (QWidget* watched : std::initializer_list<QWidget*>{this, content_, verticalAxis_, horizontalAxis_,
                                                            colourDisplayFrame_}) {
        // Without tracking, Qt sends move events only while a mouse button is held.
        watched->setMouseTracking(true);
        watched->installEventFilter(mouseFilter_);
    }
}

void ColourWorkspace::setCursors()
{
    colourDisplay_->setCursor(Qt::CrossCursor);
    // A widget without a cursor of its own takes its parent's, so the buttons are given the arrow
    // explicitly. The search is recursive but finds only buttons that exist by now.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setCursor(Qt::ArrowCursor);
    colourBits_->setCursor(Qt::ArrowCursor);
}

ColourWorkspaceSelectTool* ColourWorkspace::selectTool() const
{
    return selectTool_;
}

void ColourWorkspace::setSelectTool(ColourWorkspaceSelectTool* tool)
{
    // Cuts the links to the former tool, so it can no longer drive the display. Passing the same
    // tool again also stays correct: its links are removed and made once more instead of doubling.
    // Passing null just detaches. The tool is not owned here.
    if (selectTool_) {
        disconnect(selectTool_, &ColourWorkspaceSelectTool::colourPicked, colourDisplay_,
                   &ColourDisplay::colourPicked);
        disconnect(colourDisplay_, &ColourDisplay::clickInColourDisplay, selectTool_, &GmTool::installSlot);
    }
    selectTool_ = tool;
    if (!tool)
        return;
    connect(tool, &ColourWorkspaceSelectTool::colourPicked, colourDisplay_, &ColourDisplay::colourPicked);
    connect(colourDisplay_, &ColourDisplay::clickInColourDisplay, tool, &GmTool::installSlot);
}

void ColourWorkspace::linkResolutionSlider(QSlider* other)
{
    // The range comes first because setValue() limits the value to the current range. Both are
    // copied before the connections exist, so linking does not move colourBits_.
    other->setRange(colourBits_->minimum(), colourBits_->maximum());
    other->setValue(colourBits_->value());
    connect(colourBits_, &QSlider::valueChanged, other, &QSlider::setValue);
    // The mutual connection does not loop: a slider emits valueChanged only when its value really
    // changes, so the echo ends at once.
    connect(other, &QSlider::valueChanged, colourBits_, &QSlider::setValue);
}

void ColourWorkspace::repaintAll()
{
    colourDisplay_->update();
    horizontalAxis_->update();
    verticalAxis_->update();
}

void ColourWorkspace::opacityChanged(int)
{
    colourDisplay_->update();
}

void ColourWorkspace::imageChanged(const TwSourceImage* source)
{
    // Without a source image_ becomes null, which makes goTo() return early.
    const QImage* working = source ? document_.workingImage() : nullptr;
    image_ = working ? *working : QImage();
    // The selection was made on the colours of the previous image, so it is dropped before the
    // display is marked for recounting.
    colourDisplay_->unHighlight();
    colourDisplay_->markDirty();
    colourDisplay_->update();
}

void ColourWorkspace::statusImageChanged(const QImage*)
{
    colourDisplay_->markDirty();
    colourDisplay_->update();
}

void ColourWorkspace::regionChanged(GmRegion*, GmModel::Permanence permanence)
{
    // Changes that are not permanent are skipped, which spares a recount for each of them.
    if (permanence != GmModel::Permanent)
        return;
    colourDisplay_->markDirty();
    colourDisplay_->update();
}

void ColourWorkspace::modeChanged()
{
    const int wanted = histogramMode_->isChecked() ? ColourDisplay::Histogram : ColourDisplay::ColourMap;
    // Clicking the mode that is already active must not cost the user the selection, which the
    // lines below would clear.
    if (wanted == colourDisplay_->mode())
        return;
    colourDisplay_->setMode(wanted);
    colourDisplay_->unHighlight();
    repaintAll();
}

void ColourWorkspace::statusesViewedChanged(bool)
{
    // The set is built anew from all four toggles, so it cannot drift from what the buttons show.
    // With all of them off it is 0, which matches no pixel in a count.
    LmStatusSet mask = 0;
    if (viewUnassigned_->isChecked())
        mask |= LmStatusUnassigned;
    if (viewKeep_->isChecked())
        mask |= LmStatusKeep;
    if (viewDrop_->isChecked())
        mask |= LmStatusDelete;
    if (viewBlend_->isChecked())
        mask |= LmStatusBlend;
    // The new set has to be stored before the bins are rebuilt and the highlight is sent again,
    // because the highlight signals carry a status set along with the selection.
    colourDisplay_->setViewedStatuses(mask);
    colourDisplay_->rebuildColourMap(false);
    colourDisplay_->markDirty();
    colourDisplay_->markSelectionChanged();
    colourDisplay_->emitHighlight();
    colourDisplay_->update();
}

void ColourWorkspace::updateVisibilitySlot()
{
    GmTool* current = GmTool::currentTool();
    GmTool* sampler = selectTool_.data();
    QPointer<GmTool>& last = lastSeenTool();
    // Taken before last is filled in below, so the first tool seen counts as a change. If it is
    // not the sampler, the early return then leaves the panel as it was.
    const bool changed = current != last;
    if (!last)
        last = current;
    // A change between two tools other than the sampler leaves the panel as it is.
    if (changed && current != sampler && last != sampler) {
        // Remembered on this path as well, so the next call compares with the tool just left. With
        // sampler S, going from A to B ends here, A to S opens the panel, and S to A goes on to
        // the decision below.
        last = current;
        return;
    }
    // A panel the user closed comes back only for the sampler. Otherwise an active region keeps it
    // open with whatever tool, and without a region it again depends on the sampler.
    bool open;
    if (closedByUser())
        open = current == sampler;
    else if (document_.activeRegion())
        open = true;
    else
        open = current == sampler;
    setOpen(open);
    if (changed)
        last = current;
}

void ColourWorkspace::updateVisibilitySlot(GmRegion*, GmModel::Permanence permanence)
{
    if (permanence == GmModel::Permanent)
        updateVisibilitySlot();
}

// Finds the channel for the other axis, as both must be of one family and differ. A fitting
// partner stays: green chosen against blue keeps blue. A partner of the other family is replaced
// by the first of the chosen family, so green against hue gives red. With lightness across and hue
// up, choosing hue across finds the partner equal and moves it to the next channel after hue.
int ColourWorkspace::partnerChannel(int chosen, int partner)
{
    const int family = chosen < Vn::colour::red ? Vn::colour::hue : Vn::colour::red;
    const bool sameFamily = partner >= family && partner < family + 3;
    if (sameFamily && partner != chosen)
        return partner;
    return chosen == family ? family + 1 : family;
}

QMenu* ColourWorkspace::createChannelMenu(int current, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    for (int channel = 0; channel < channelNames_.size(); ++channel) {
        QAction* entry = menu->addAction(channelNames_.at(channel));
        entry->setCheckable(true);
        entry->setChecked(channel == current);
        // chooseAxis() reads the number back from here, so the result does not depend on the
        // translated name.
        entry->setData(channel);
    }
    return menu;
}

void ColourWorkspace::chooseChannel(Qt::Orientation axis, int chosen)
{
    const bool horizontal = axis == Qt::Horizontal;
    const int current = horizontal ? colourDisplay_->horizontalChannel() : colourDisplay_->verticalChannel();
    // Choosing the channel already shown returns early and so keeps the selection.
    if (chosen == current || !Vn::colour::isValidChannel(chosen))
        return;
    const int other = partnerChannel(chosen, horizontal ? colourDisplay_->verticalChannel()
                                                        : colourDisplay_->horizontalChannel());
    const int h = horizontal ? chosen : other;
    const int v = horizontal ? other : chosen;
    // Both channels go to the display in one call, so it is not left with one new and one old
    // channel that might not form a supported pair.
    colourDisplay_->setChannels(h, v);
    verticalAxis_->setChannel(v);
    horizontalAxis_->setChannel(h);
    // The selection was expressed in the old channels and would mean other colours in the new
    // ones.
    colourDisplay_->unHighlight();
}

void ColourWorkspace::chooseAxis(Qt::Orientation axis, QToolButton* chooser)
{
    const int current =
        axis == Qt::Horizontal ? colourDisplay_->horizontalChannel() : colourDisplay_->verticalChannel();
    QMenu* menu = createChannelMenu(current, this);
    // Blocks in the menu's own event loop until an entry is picked, and returns null when the menu
    // is dismissed.
    const QAction* chosen = menu->exec(chooser->mapToGlobal(chooser->rect().bottomLeft()));
    if (chosen)
        chooseChannel(axis, chosen->data().toInt());
    // The chosen action belongs to the menu, so its number has to be read before this.
    delete menu;
    // The open menu can take the mouse release that would normally raise the button, which would
    // otherwise stay drawn as pressed.
    chooser->setDown(false);
}

void ColourWorkspace::chooseHorizontalAxis()
{
    chooseAxis(Qt::Horizontal, horizontalAxisChooser_);
}

void ColourWorkspace::chooseVerticalAxis()
{
    chooseAxis(Qt::Vertical, verticalAxisChooser_);
}

void ColourWorkspace::colourBitsChanged(int bits)
{
    // A slider joined by linkResolutionSlider() ends up here too, because it works by setting
    // colourBits_.
    colourDisplay_->setColourBits(bits);
    colourDisplay_->update();
}

void ColourWorkspace::toUnassigned()
{
    goTo(LmStatusUnassigned);
}

void ColourWorkspace::toKeep()
{
    goTo(LmStatusKeep);
}

void ColourWorkspace::toDrop()
{
    goTo(LmStatusDelete);
}

void ColourWorkspace::toBlend()
{
    goTo(LmStatusBlend);
}

void ColourWorkspace::goTo(int status)
{
    GmModel* model = &document_;
    GmStatusArray* statuses = model->statusArray();
    // Needs an image to size the stroke, a selection in the display and a highlight image in the
    // status array; if one is missing, the click does nothing.
    if (image_.isNull() || !colourDisplay_->hasHighlight() || statuses->highlightImage().isNull())
        return;
    // A pass still writing the highlight would leave a partial stroke: let it complete.
    statuses->finishHighlight();
    // Brings the highlight to the size of the working image. The fast mode copies existing pixels
    // and invents no in-between values, so the selection keeps hard edges when it becomes a
    // bitmap.
    const QImage highlight = statuses->highlightImage().scaled(image_.size(), Qt::IgnoreAspectRatio,
                                                               Qt::FastTransformation);
    auto* stroke = new GmBrushing(strokeColour(status));
    Brushing& brushing = stroke->brushing();
    // The cast makes this an assignment to the QBitmap base alone: the pixels are replaced and the
    // other members of the brushing stay as constructed.
    static_cast<QBitmap&>(brushing) = QBitmap::fromImage(highlight);
    brushing.setBoundingReducedRect(QRectF(0, 0, highlight.width(), highlight.height()));
    // Independent of the view toggles: all four statuses are named, whichever are shown at the
    // moment.
    const LmStatusSet everyClass = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;
    // An exact selection: no label level applies.
    submitToCommandThread(new LmCmdSelect(model, stroke, everyClass, status, 0, 0, !autoBlend->isChecked()));
    // Can follow the submission at once, as the stroke holds its own copy of the selected pixels.
    colourDisplay_->unHighlight();
}

void ColourWorkspace::updateReassignmentButtons()
{
    const bool enabled = colourDisplay_->hasHighlight();
    for (QWidget* bucket : {toKeep_, toDrop_, toBlend_, toUnassigned_})
        bucket->setEnabled(enabled);
}

void ColourWorkspace::setViewIcon(int toggle, bool on)
{
    // Must list the buttons in the same order as buildViewIcons(), or a toggle would get another
    // one's icon.
    QToolButton* toggles[] = {viewUnassigned_, viewKeep_, viewDrop_, viewBlend_};
    toggles[toggle]->setIcon(viewIcon(toggle, on));
}

void ColourWorkspace::viewUnassignedChangedSlot(bool on)
{
    // The argument is the checked state after the click: true restores the plain icon, false shows
    // the crossed-out one. The three slots below work alike.
    setViewIcon(ViewUnassigned, on);
}

void ColourWorkspace::viewKeepChangedSlot(bool on)
{
    setViewIcon(ViewKeep, on);
}

void ColourWorkspace::viewDropChangedSlot(bool on)
{
    setViewIcon(ViewDrop, on);
}

void ColourWorkspace::viewBlendChangedSlot(bool on)
{
    setViewIcon(ViewBlend, on);
}

void ColourWorkspace::setAutoBlend(bool on)
{
    // goTo() reads this box when a bucket is clicked, so a change affects only later assignments.
    autoBlend->setChecked(on);
}

void ColourWorkspace::hideEvent(QHideEvent* event)
{
    GmSubWindow::hideEvent(event);
    // Another tool in use is left alone; only the panel's own sampler is replaced when the panel
    // disappears.
    if (!selectTool_ || GmTool::currentTool() != selectTool_)
        return;
    GmTool* previous = selectTool_->previousTool();
    // With no earlier tool to return to, the sampler stays installed.
    if (!previous)
        return;
    selectTool_->context().host.installToolFor(previous);
}
