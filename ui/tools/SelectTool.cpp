/*
 * Turns brush strokes into selection commands. strokeStarted supplies the brushing to paint in and
 * may set the active patch aside in savedRegion_; strokeFinished reads the Protect boxes, submits
 * the stroke to the command thread and brings the patch back. uninstall brings it back too, for a
 * stroke that is cut short. status_ and mode_ are fixed at construction: the first picks the
 * colour, the second decides whether an analysis is needed and whether Strength applies.
 */
#include "ui/tools/SelectTool.h"

#include "model/ArrowTarget.h"
#include "model/GmBrushing.h"
#include "model/GmColor.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"
#include "model/commands/LmCmdSelect.h"
#include "ui/common/LearnMoreLink.h"

#include <QHBoxLayout>
#include <QLabel>

SelectTool::SelectTool(const ToolContext& context, int status, int mode, const QString& name, const QString& title,
                       const QIcon& icon, const QString& shortcut, const QString& description, QActionGroup* group,
                       QWidget* menu, QWidget* button, ToolOptions* toolOptions)
    : BrushingTool(context, name, title, icon, shortcut, description, group, menu, button, toolOptions)
    , status_(status)
    , mode_(mode)
{
    setOptionsPage(createOptions());
}

bool SelectTool::keepChangeable() const
{
    // The guarded pointer is null before the options page is built and after it is deleted; the
    // status then counts as unprotected.
    return !protectKeep_ || !protectKeep_->isChecked();
}

bool SelectTool::deleteChangeable() const
{
    return !protectDelete_ || !protectDelete_->isChecked();
}

bool SelectTool::blendChangeable() const
{
    return !protectBlend_ || !protectBlend_->isChecked();
}

int SelectTool::changeMask() const
{
    // The statuses are single bits, so they combine by OR. With only Keep protected the mask is 1
    // | 4 | 8 = 13; with all three protected it is 1, and with none 15, which fits the uint8_t the
    // command is given.
    return Erase | (keepChangeable() ? Keep : 0) | (deleteChangeable() ? Delete : 0) |
           (blendChangeable() ? Blend : 0);
}

QColor SelectTool::paintColour() const
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    if (status_ == Erase || !prefs)
        return Qt::gray;
    // Erase has returned above, so whatever is neither Keep nor Delete takes the Blend colour.
    const int index = status_ == Keep ? TwAppPrefs::KeepMask : status_ == Delete ? TwAppPrefs::DeleteMask
                                                                                   : TwAppPrefs::BlendMask;
    return prefs->color(index)->current;
}

QColor SelectTool::outlineColour() const
{
    return paintColour();
}

bool SelectTool::isEnabled() const
{
    if (!GmTool::isEnabled())
        return false;
    // Exact brushes need no more than the base class asks for.
    if (!needsAnalysis())
        return true;
    GmModel* model = &document();
    const SegmentationStuff* analysis = model->activeSegmentation();
    // A patch without an analysis of its own falls back to the whole image's, which may be null as
    // well.
    if (!analysis || !analysis->ownAnalysis())
        analysis = model->segmentation();
    if (!analysis)
        return false;
    const LmSession* result = analysis->result();
    // A running analysis is enough, so the brush is available before there is a finished result.
    return (result && result->analysed) || analysis->analysisRunning();
}

int SelectTool::targetDrawStyle(const ArrowTarget* target) const
{
    return target && target->isActive() ? 4 : 3;
}

bool SelectTool::usesStrength() const
{
    return mode_ != Exact;
}

void SelectTool::uninstall(GmTool* next)
{
    // The tool is switched mid-stroke (Space for the Hand, another tool chosen): the stroke
    // is dropped, and the patch it left must not stay inactive.
    restoreSavedRegion();
    BrushingTool::uninstall(next);
}

QWidget* SelectTool::createToolPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(tr("Protect Mask: ")));
    protectKeep_ = newProtectBox(QStringLiteral("Keep"), tr("Keep"));
    protectDelete_ = newProtectBox(QStringLiteral("Delete"), tr("Delete"));
    protectBlend_ = newProtectBox(QStringLiteral("Blend"), tr("Blend"));
    connect(protectKeep_, &QCheckBox::stateChanged, this, &SelectTool::protectKeepChangedSlot);
    connect(protectDelete_, &QCheckBox::stateChanged, this, &SelectTool::protectDeleteChangedSlot);
    connect(protectBlend_, &QCheckBox::stateChanged, this, &SelectTool::protectComplexChangedSlot);
    // Adding the boxes to the page's layout makes the page their parent: they are deleted with it,
    // and the guarded pointers then read null.
    layout->addWidget(protectKeep_);
    layout->addWidget(protectDelete_);
    layout->addWidget(protectBlend_);
    return page;
}

SelectTool::ProtectBox* SelectTool::newProtectBox(const QString& key, const QString& word)
{
    // Each brush keeps its own three boxes; all three start off.
    auto* box = new ProtectBox(nullptr, QStringLiteral("ToolOptions/") + name(), key, false, true);
    box->setText(word);
    const QString tip = tr("Protect any existing %1 Mask").arg(word);
    box->setToolTip(tip);
    box->setStatusTip(tip);
    box->setWhatsThis(tr("<p><b>Protect %1 Mask</b></p><p>Checking this prevents any existing <b>%1 Mask</b> from "
                         "being changed when using this brush.</p>")
                          .arg(word) +
                      learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Brush_Tools.htm")));
    return box;
}

Brushing* SelectTool::strokeStarted(const ImagePointF& point)
{
    GmModel* model = &document();
    GmRegion* active = model->activeRegion();
    // Only the starting point is tested: a stroke that begins inside the patch and runs out of it
    // leaves the patch active.
    if (active && !active->shape()->contains(point))
        savedRegion_ = model->setActiveRegion(nullptr, GmModel::Temporary);
    if (Brushing* reused = brushing()) {
        reused->clear();
        return reused;
    }
    stroke = new GmBrushing(paintColour());
    return &stroke->brushing();
}

void SelectTool::strokeFinished()
{
    // The member is emptied before the stroke is handed on, so the tool keeps no pointer to
    // something the command owns.
    GmBrushing* finished = stroke;
    stroke = nullptr;
    if (finished) {
        const QRectF bounds = finished->brushing().boundingRect();
        LorimatThread* thread = context().commandThread;
        // Both sides must be positive: bounds of 12 by 0 lead to the delete below, as does a
        // missing command thread. The change mask is worked out on submission, so a Protect box
        // switched later does not alter a command already made.
        if (thread && bounds.width() > 0 && bounds.height() > 0) {
            // The command owns the stroke from here on.
            thread->submitCommand(
                new LmCmdSelect(&document(), finished, uint8_t(changeMask()), status_, mode_, strength(), 0));
        } else {
            delete finished;
        }
    }
    // Reached with or without a stroke, because strokeStarted may have dropped the patch in either
    // case.
    restoreSavedRegion();
}

void SelectTool::restoreSavedRegion()
{
    // Forgotten before anything else happens, so a second call, such as uninstall after a finished
    // stroke, finds nothing to restore.
    GmRegion* saved = savedRegion_;
    savedRegion_ = nullptr;
    // A patch removed from the document waits for its engine session to end before it is
    // deleted; it must not become active again meanwhile.
    if (saved && document().containsRegion(saved))
        document().setActiveRegion(saved, GmModel::Restored);
}

void SelectTool::protectKeepChangedSlot(int) {}
void SelectTool::protectDeleteChangedSlot(int) {}
void SelectTool::protectComplexChangedSlot(int) {}
