/*
 * Builds a stack of two pages, a placeholder and the patch's tabs, and keeps it in step with the
 * model's active patch. A change of active patch drives two slots: one picks the page and fills
 * the widgets through loadPatch(), the other opens or closes the window, and does so for permanent
 * changes only. Edits travel the other way, from the two switches into the active patch or its
 * segmentation. Loading uses setChecked() while the edit slots listen to clicked(), which Qt does
 * not emit for setChecked(), so showing a patch does not write it back.
 */
#include "ui/panels/RegionalProperties.h"

#include "model/BlendOpts.h"
#include "model/GmRegion.h"
#include "model/SegmentationStuff.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/panels/CommonBlendOptsWidget.h"
#include "ui/panels/EdgeDetectionOptions.h"
#include "ui/panels/RegionBlendOptsWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString helpPage = QStringLiteral("4-Tarnwick_Tools/Working_with_Regions.htm");

// The values are indexes into the stack, so they must match the order in which the constructor
// adds the pages.
enum Page { NoPatchPage = 0, PatchPage = 1 };

} // namespace

RegionalProperties::RegionalProperties(GmModel& document, QWidget* parent, QWidget* actionContainer,
                                       const QString& shortcut)
    : GmSubWindow(QStringLiteral("Patch Properties"), tr("Patch Properties"), actionContainer, shortcut, parent)
    , document_(document)
{
    GmModel* model = &document_;
    stack_ = new QStackedWidget;
    // The patch page is built before the connection below is made, because
    // activeRegionChangedSlot() uses its widgets without testing them for null. makePatchPage()
    // connects to the same signal first, so updateVisibilitySlot() runs before the page is
    // switched.
    QWidget* patchPage = makePatchPage();
    stack_->addWidget(makePlaceholderPage());
    stack_->addWidget(patchPage);
    setWidget(stack_);
    connect(model, &GmModel::activeRegionChanged, this, &RegionalProperties::activeRegionChangedSlot);
    setResizable(false);
}

RegionalProperties::~RegionalProperties()
{
    // Deleting a child widget takes it out of its parent, so the base class does not delete it
    // again with the rest of the tree.
    delete edgeDetectionOptions_;
}

bool RegionalProperties::floatsByDefault() const
{
    return true;
}

int RegionalProperties::viewTabs() const
{
    return 2; // Workspace
}

bool RegionalProperties::restoresOpenState() const
{
    // Whether the panel is open follows from the active patch, in updateVisibilitySlot(), and not
    // from the last session.
    return false;
}

bool RegionalProperties::canShowEdges() const
{
    // The pointer is null until makeEdgeFindingTab() has run, so an earlier call answers false.
    return edgeDetectionOptions_ && edgeDetectionOptions_->canShowEdges();
}

QWidget* RegionalProperties::makePlaceholderPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(new QLabel(tr("No Active Patch")), 0, Qt::AlignCenter);
    column->addStretch();
    return page;
}

QWidget* RegionalProperties::makePatchPage()
{
    GmModel* model = &document_;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* tabs = new QTabWidget;
    column->addWidget(tabs);

    protectionCheckBox_ = new QCheckBox(tr("Protect Patch"));
    protectionCheckBox_->setToolTip(tr("Check to prevent mask(s) being changed in this Patch"));
    protectionCheckBox_->setWhatsThis(
        tr("<p><b>Protect Patch</b></p><p>Check this box to prevent any further masking inside the patch; "
           "uncheck it to allow editing again.</p><p>Protect a patch once its masking is done: Local and "
           "Global masking outside the patch would otherwise change its selections.</p>") +
        learnMoreLink(helpPage));
    column->addWidget(protectionCheckBox_);
    connect(protectionCheckBox_, &QCheckBox::clicked, this, &RegionalProperties::protectionCheckBoxClickedSlot);
    connect(model, &GmModel::protectionChanged, this, &RegionalProperties::protectionChangedSlot);
    // The slot has two overloads; the one taking the permanence is picked here, since the plain
    // one would open or close the panel on passing changes too.
    connect(model, &GmModel::activeRegionChanged, this,
            qOverload<GmRegion*, GmModel::Permanence>(&RegionalProperties::updateVisibilitySlot));

    tabs->addTab(makeEdgeFindingTab(), QCoreApplication::translate("TwApp", "Edge Finding"));
    tabs->addTab(makeEdgeBlendingTab(), QCoreApplication::translate("TwApp", "Edge Blending"));
    return page;
}

QWidget* RegionalProperties::makeEdgeFindingTab()
{
    edgeDetectionOptions_ = new EdgeDetectionOptions(document_, EdgeDetectionOptions::Patch);
    regSmegCheckBox_ = new QGroupBox(tr("Analyze Patch Separately"));
    regSmegCheckBox_->setCheckable(true);
    regSmegCheckBox_->setChecked(false);
    regSmegCheckBox_->setToolTip(tr("Modify Edge Finding settings for this Patch"));
    regSmegCheckBox_->setWhatsThis(tr("<p><b>Analyze Patch Separately</b></p><p>Applies a separate set of Edge "
                                      "Finding settings to the patch rather than those of the whole image.</p>") +
                                   learnMoreLink(helpPage));
    // The group greys its direct children while unchecked; the panel sits in a holder so that
    // the panel enabling itself when an image arrives does not undo that.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(edgeDetectionOptions_);
    auto* inside = new QVBoxLayout(regSmegCheckBox_);
    inside->addWidget(holder);
    connect(regSmegCheckBox_, &QGroupBox::clicked, this, &RegionalProperties::regSmegCheckBoxStateChangedSlot);

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->addWidget(regSmegCheckBox_);
    column->addStretch();
    return tab;
}

QWidget* RegionalProperties::makeEdgeBlendingTab()
{
    commonBlendOpts_ = new CommonBlendOptsWidget(document_, false, false, true);
    commonBlendOpts_->init();
    connect(&document_, &GmModel::imageBlendRatioChanged, commonBlendOpts_,
            &CommonBlendOptsWidget::imageBlendRatioChangedSlot);
    regionBlendOpts_ = new RegionBlendOptsWidget(document_, parentWidget());
    // The widget is not built until init() runs, so the layout() call below has to come after it.
    regionBlendOpts_->init();
    regionBlendOpts_->layout()->setContentsMargins(0, 0, 0, 0);
    // While a complex method is on, the region widget reports false here and the common widget
    // learns that the standard blending does not apply. The link is in place before any
    // loadPatch(), so a state reported during a load is not lost.
    connect(regionBlendOpts_, &RegionBlendOptsWidget::enableStandardBlending, commonBlendOpts_,
            &CommonBlendOptsWidget::enableStandardBlendingSlot);

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setSpacing(9);
    column->addWidget(commonBlendOpts_);
    column->addWidget(regionBlendOpts_);
    column->addStretch();
    return tab;
}

void RegionalProperties::loadPatch(GmRegion* region)
{
    // Both blending widgets edit the same record. The common one is loaded first, so a state the
    // region widget reports while loading reaches a widget that already has this patch.
    BlendOpts* record = &region->blending().bos_;
    commonBlendOpts_->load(record);
    regionBlendOpts_->load(record);
    edgeDetectionOptions_->setFromSegmentation(&region->segmentation());
    regSmegCheckBox_->setChecked(region->segmentation().ownAnalysis());
    protectionCheckBox_->setChecked(region->isProtected());
}

void RegionalProperties::protectionCheckBoxClickedSlot(bool on)
{
    if (GmRegion* active = document_.activeRegion())
        active->setProtected(on);
}

void RegionalProperties::regSmegCheckBoxStateChangedSlot()
{
    GmModel* model = &document_;
    SegmentationStuff* state = model->activeSegmentation();
    // The switch is written to the segmentation first, then the panel and the switch are filled
    // from it again, so both show what the segmentation holds after the change.
    state->setOwnAnalysis(regSmegCheckBox_->isChecked());
    edgeDetectionOptions_->setFromSegmentation(state);
    regSmegCheckBox_->setChecked(state->ownAnalysis());
    emit model->ownSmegStatusChanged(state->owner());
    // Switching on applies the panel's values to the patch at once. Switching off skips this step,
    // but the preview is still marked dirty below.
    if (state->ownAnalysis())
        edgeDetectionOptions_->applyValuesSlot();
    model->signalDirtyImageSlot(GmModel::PatchPreviewCurrent);
}

void RegionalProperties::protectionChangedSlot(GmRegion* region)
{
    // The widgets show the active patch, so a change to another one is ignored. For the active
    // patch all settings are reloaded, not just the protect box.
    if (region && region == document_.activeRegion())
        loadPatch(region);
}

void RegionalProperties::activeRegionChangedSlot(GmRegion* region)
{
    // The signal's permanence is not taken here, so the page follows passing changes as well,
    // although the window's open state does not.
    if (!region) {
        stack_->setCurrentIndex(NoPatchPage);
        return;
    }
    stack_->setCurrentIndex(PatchPage);
    loadPatch(region);
}

void RegionalProperties::updateVisibilitySlot(GmRegion*, GmModel::Permanence permanence)
{
    if (permanence == GmModel::Permanent)
        updateVisibilitySlot();
}

void RegionalProperties::updateVisibilitySlot()
{
    // Both conditions must hold: with a patch active but the window closed by the user, this gives
    // false and the panel stays closed.
    setOpen(!closedByUser() && document_.activeRegion() != nullptr);
}

void RegionalProperties::resolutionChangedSlot(int oldResolution, int newResolution)
{
    edgeDetectionOptions_->resolutionChangedSlot(oldResolution, newResolution);
}
