/*
 * Edits the edge-finding settings held in the record of the attached SegmentationStuff, with two
 * sliders and two rows of three choices. Data goes both ways: a control's slot writes the
 * `current` field of its value and refreshes the buttons, while showValues() emits signals that
 * move the controls. Apply saves the values and starts an analysis; Defaults and Revert change the
 * values and show them again. The panel holds plain pointers to the state and its record, so
 * attach() has to be called with null or another state before the old one goes.
 */
#include "ui/panels/EdgeDetectionOptions.h"

#include "model/EDOs.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/ProductInfo.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"
#include "model/commands/LmCmdAnalyseImage.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/common/ToolPaletteButton.h"
#include "ui/panels/PanelResources.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSettingsGroup = QStringLiteral("EdgeDetectionOptions");
// Marked for translation here and translated in the constructor, because these constants are
// initialised before a translator can be installed.
const char* const kSensitivityText = QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Number of Edges");
const char* const kWidthText = QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Edge Width Threshold");
const char* const kContrastText = QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Edge Contrast");
const char* const kTextureText = QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Filter-out Texture");
const QString kHelpPage = QStringLiteral("4-Tarnwick_Tools/Edge_Detection.htm");
const QString kShowIcon = QStringLiteral(":images/2arrow-show-icon-16x16.png");
const QString kHideIcon = QStringLiteral(":images/2arrow-hide-icon-16x16.png");

// Stored defaults of the controls; they matter only while the settings hold nothing and the
// values are restored from them.
constexpr int kStoredWidth = 8;
constexpr int kStoredSensitivity = 10;

// Free functions have no tr(), so the class's translation context is named by hand.
QString panelText(const char* text)
{
    return QCoreApplication::translate("EdgeDetectionOptions", text);
}

// Takes the test as a pointer to member function, so one loop serves isModified and isNotDefault;
// it stops at the first value that passes.
bool anyValue(const EDOs& record, bool (GmValueB::*test)() const)
{
    for (const GmValueB* value : record.values)
        if ((value->*test)())
            return true;
    return false;
}

void forEachValue(EDOs& record, void (GmValueB::*operation)())
{
    for (GmValueB* value : record.values)
        (value->*operation)();
}

QString titled(const QString& title)
{
    return QStringLiteral("<p><b>") + panelText("Edge Finding &mdash; %1").arg(title) + QStringLiteral("</b></p>");
}

QString considerParagraph()
{
    return panelText("<p><b><i>Consider:</i></b> Saving your settings from one image to the next is possible: "
                     "choose Workspace Settings in the Edit menu and have the options restored at start-up.</p>");
}

} // namespace

EdgeDetectionOptions::EdgeDetectionOptions(GmModel& document, Scope scope)
    : QWidget(nullptr)
    , document_(document)
    , scope_(scope)
    , sensitivityLabel_(tr(kSensitivityText))
    , widthLabel_(tr(kWidthText))
    , contrastLabel_(tr(kContrastText))
    , textureLabel_(tr(kTextureText))
{
    initPanelResources();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // All rows have to exist before the calls further down: setPersistFlags() goes through every
    // slider and choice, and sensitivityChangedSlot() ends by setting the buttons.
    buildWidthRow(layout);
    buildSensitivityRow(layout);
    buildContrastRow(layout);
    buildTextureRow(layout);
    buildButtonRow(layout);
    contrastRow_->hide();
    textureRow_->hide();
    setPersistFlags();

    // Called by hand, because the slider got its first value before it was connected and the box
    // title would otherwise lack the number.
    sensitivityChangedSlot(sensitivitySlider_->value());

    GmModel* model = &document_;
    // With persistence on, the panel's restored values overwrite the record; otherwise the record
    // is shown. Without a record the buttons stay disabled, as the call above left them.
    if (persistFlag())
        setSegmentationFromPanel(model->segmentation());
    else
        setFromSegmentation(model->segmentation());

    connect(model, &GmModel::resolutionChanged, this, &EdgeDetectionOptions::resolutionChangedSlot);
    connect(model, &GmModel::tellImageChanged, this, &EdgeDetectionOptions::imageChangedSlot);
    // Only a whole-image panel attaches itself to each new session's segmentation and greys itself
    // for the active patch. One slot serves both region signals, as either can change whether the
    // active patch has its own analysis.
    if (scope_ == WholeImage) {
        connect(model, &GmModel::sessionHasBegun, this, &EdgeDetectionOptions::sessionHasBegunSlot);
        connect(model, &GmModel::activeRegionChanged, this, &EdgeDetectionOptions::activeRegionChangedSlot);
        connect(model, &GmModel::ownSmegStatusChanged, this, &EdgeDetectionOptions::activeRegionChangedSlot);
    }
    // An analysis started or ended elsewhere (by the document, a patch or the other panel)
    // changes what Apply may do.
    connect(model, &GmModel::smegChanged, this, &EdgeDetectionOptions::setEnablednessOfButtons);
    connect(model, &GmModel::analysisEnded, this, &EdgeDetectionOptions::setEnablednessOfButtons);
}

EdgeDetectionOptions::~EdgeDetectionOptions()
{
    // Read again at the last moment, since the preference may have changed while the panel was
    // open; the child controls are destroyed after this body and still see the flags.
    setPersistFlags();
}

QToolButton* EdgeDetectionOptions::advancedButton() const
{
    return advancedButton_;
}

bool EdgeDetectionOptions::persistFlag() const
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return isPersistent() && prefs && prefs->persistOptions;
}

void EdgeDetectionOptions::setPersistFlags()
{
    // The controls are created with persist off, so without this call none of them would keep its
    // value.
    const bool persist = persistFlag();
    widthSlider_->persist = persist;
    sensitivitySlider_->persist = persist;
    for (auto* choice : contrastChoices_)
        choice->persist = persist;
    for (auto* choice : textureChoices_)
        choice->persist = persist;
}

// --- Building ---

void EdgeDetectionOptions::buildWidthRow(QVBoxLayout* layout)
{
    auto* box = new QGroupBox(widthLabel_);
    box->setToolTip(tr("Find edges of minimum width (pixels)"));
    // arg() fills the lowest-numbered marker present, so the lone %2 receives the product name.
    box->setWhatsThis(titled(widthLabel_)
                      + tr("<p>Sets the minimum width, in pixels, of a change in colour or texture that %2 "
                           "recognises as an edge. Small thresholds find many sharp, in-focus edges. Larger "
                           "thresholds find fewer but broader edges, such as those out of focus.</p>")
                            .arg(ProductInfo::instance().displayName)
                      + considerParagraph() + learnMoreLink(kHelpPage));
    auto* row = new QHBoxLayout(box);
    widthSlider_ = new PersistentWidget<QSlider, int>(box, kSettingsGroup, QStringLiteral("Edge Width Threshold"),
                                                      kStoredWidth, false);
    widthSlider_->setOrientation(Qt::Horizontal);
    // Slider and spin box share one range, so neither clamps a value the other accepts.
    widthSlider_->setRange(EDOs::minWidth, EDOs::maxWidth);
    widthSlider_->setSingleStep(1);
    widthSpinBox_ = new QSpinBox(box);
    widthSpinBox_->setRange(EDOs::minWidth, EDOs::maxWidth);
    widthSpinBox_->setSuffix(QStringLiteral("px"));
    widthSpinBox_->setValue(widthSlider_->value());
    row->addWidget(widthSlider_);
    row->addWidget(widthSpinBox_);

    // The two controls drive each other without looping: a move of the slider sets the spin box,
    // whose signal sets the slider to the value it already has, and setValue() then emits nothing.
    connect(widthSlider_, &QSlider::valueChanged, widthSpinBox_, &QSpinBox::setValue);
    connect(widthSpinBox_, &QSpinBox::valueChanged, widthSlider_, &QSlider::setValue);
    // showValues() reaches the slider through this signal; the spin box and the record then follow
    // as for a user's move.
    connect(this, &EdgeDetectionOptions::setWidth, widthSlider_, &QSlider::setValue);
    // After the spin box follows, so that the record sees the value the panel shows.
    connect(widthSlider_, &QSlider::valueChanged, this, &EdgeDetectionOptions::widthChangedSlot);
    layout->addWidget(box);
}

void EdgeDetectionOptions::buildSensitivityRow(QVBoxLayout* layout)
{
    sensitivityBox_ = new QGroupBox(sensitivityLabel_);
    sensitivityBox_->setToolTip(tr("How finely the image is to be divided"));
    sensitivityBox_->setWhatsThis(
        titled(sensitivityLabel_)
        + tr("<p>Sets how finely %1 divides an image into objects. Fewer edges suit large, plain objects; for "
             "fine detail such as leaves and branches move the slider to the right end, where the %2 check box "
             "is turned off.</p>")
              .arg(ProductInfo::instance().displayName,
                   QCoreApplication::translate("TwApp", "Show Object Edges"))
        + considerParagraph() + learnMoreLink(kHelpPage));
    auto* row = new QHBoxLayout(sensitivityBox_);
    sensitivitySlider_ = new PersistentWidget<QSlider, int>(sensitivityBox_, kSettingsGroup,
                                                            QStringLiteral("Number of Edges"), kStoredSensitivity,
                                                            false);
    sensitivitySlider_->setOrientation(Qt::Horizontal);
    sensitivitySlider_->setRange(EDOs::minSensitivity, EDOs::maxSensitivity);
    sensitivitySlider_->setSingleStep(1);
    row->addWidget(new QLabel(tr("Fewer  "), sensitivityBox_));
    row->addWidget(sensitivitySlider_);
    row->addWidget(new QLabel(tr("  More"), sensitivityBox_));

    connect(sensitivitySlider_, &QSlider::valueChanged, this, &EdgeDetectionOptions::sensitivityChangedSlot);
    connect(this, &EdgeDetectionOptions::setSensitivity, sensitivitySlider_, &QSlider::setValue);
    layout->addWidget(sensitivityBox_);
}

// One of the two rows of three exclusive choices: its texts, settings, record values and the
// signals that check each choice.
struct EdgeDetectionOptions::ChoiceRow {
    // All arrays share one index: entry i holds the name, tip, record value and signal of choice
    // i, counted from the left.
    QString label;
    QString settingsGroup;
    const char* names[3];
    const char* tips[3];
    int ids[3]; // the record value of each choice
    void (EdgeDetectionOptions::*checkSignals[3])(bool);
    void (EdgeDetectionOptions::*changedSlot)(int);
    QString help;
};

QWidget* EdgeDetectionOptions::buildChoiceRow(QVBoxLayout* layout, const ChoiceRow& row, QButtonGroup*& group,
                                              PersistentWidget<QRadioButton, bool>* choices[3])
{
    auto* box = new QGroupBox(row.label);
    box->setWhatsThis(titled(row.label) + row.help + learnMoreLink(kHelpPage));
    auto* choiceLayout = new QHBoxLayout(box);
    group = new QButtonGroup(this);
    // The exclusive group does the unchecking: a signal that checks one choice clears the other
    // two, so no signal with false is needed.
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        // Medium, the middle choice, is checked while the settings hold nothing.
        choices[i] = new PersistentWidget<QRadioButton, bool>(box, row.settingsGroup, QString::fromLatin1(row.names[i]),
                                                              i == 1, false);
        // The untranslated name serves as the settings key above and its translation as the
        // visible text, so stored choices survive a change of language.
        choices[i]->setText(tr(row.names[i]));
        choices[i]->setToolTip(tr(row.tips[i]));
        group->addButton(choices[i], row.ids[i]);
        choiceLayout->addWidget(choices[i]);
        connect(this, row.checkSignals[i], choices[i], &QRadioButton::setChecked);
    }
    // idClicked comes from the user's clicks alone; choices checked through the signals do not
    // write the record.
    connect(group, &QButtonGroup::idClicked, this, row.changedSlot);
    layout->addWidget(box);
    return box;
}

void EdgeDetectionOptions::buildContrastRow(QVBoxLayout* layout)
{
    // The ids run from 2 down to 0 because High stands first in the row; showValues() relies on
    // the same numbers, so the two have to change together.
    const ChoiceRow row{
        contrastLabel_,
        kSettingsGroup + QStringLiteral("/Edge Contrast"),
        {QT_TRANSLATE_NOOP("EdgeDetectionOptions", "High"), QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Medium"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Low")},
        {QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find only high contrasting edges"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find normal or greater contrasting edges"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find low contrasting edges")},
        {2, 1, 0},
        {&EdgeDetectionOptions::setEdgeContrastHigh, &EdgeDetectionOptions::setEdgeContrastMedium,
         &EdgeDetectionOptions::setEdgeContrastLow},
        &EdgeDetectionOptions::contrastChanged,
        tr("<p>Sets the minimum color difference required to identify an edge.</p><p>Low finds edges between "
           "similar colors, such as a dark object on a dark background; Medium or High ignore weak edges and keep "
           "only the clear ones.</p>"),
    };
    contrastRow_ = buildChoiceRow(layout, row, contrastGroup_, contrastChoices_);
}

void EdgeDetectionOptions::buildTextureRow(QVBoxLayout* layout)
{
    // Its own settings subgroup is needed because both rows have a choice named Medium, whose keys
    // would otherwise clash.
    const ChoiceRow row{
        textureLabel_,
        kSettingsGroup + QStringLiteral("/Filtering"),
        {QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Coarse"), QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Medium"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Fine")},
        {QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find only large variations in texture"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find moderate variations in texture"),
         QT_TRANSLATE_NOOP("EdgeDetectionOptions", "Find small variations in texture")},
        {2, 1, 0},
        {&EdgeDetectionOptions::setTextureFilterCoarse, &EdgeDetectionOptions::setTextureFilterMedium,
         &EdgeDetectionOptions::setTextureFilterFine},
        &EdgeDetectionOptions::textureFilterChanged,
        tr("<p>Sets texture recognition.</p><p>Fine treats each object in a textured area separately; Coarse "
           "treats a textured area as one object. These options rarely need changing.</p>"),
    };
    textureRow_ = buildChoiceRow(layout, row, textureGroup_, textureChoices_);
}

QToolButton* EdgeDetectionOptions::commandButton(const QString& text, const QString& tip, const QString& whatsThis)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(tip);
    button->setWhatsThis(whatsThis + learnMoreLink(kHelpPage));
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    return button;
}

void EdgeDetectionOptions::buildButtonRow(QVBoxLayout* layout)
{
    defaultsButton_ = commandButton(tr("Defaults"), tr("Restore defaults for this image"),
                                    tr("<p><b>Edge Finding &mdash; Defaults</b></p><p>Sets the Edge Finding "
                                       "settings back to their default values for this image.</p>"));
    revertButton_ = commandButton(tr("Revert"), tr("Revert to settings last applied"),
                                  tr("<p><b>Edge Finding &mdash; Revert</b></p><p>Returns the settings to those "
                                     "last applied in the workspace.</p>"));
    applyButton_ = commandButton(tr("Apply"), tr("Apply settings to Workspace"),
                                 tr("<p><b>Edge Finding &mdash; Apply</b></p><p>Applies the current settings and "
                                    "analyzes the image again.</p>"));
    advancedButton_ = new ToolPaletteButton(this);
    advancedButton_->setAutoRaise(true);
    advancedButton_->setIcon(QIcon(kShowIcon));
    advancedButton_->setToolTip(tr("Show the advanced options"));
    advancedButton_->setWhatsThis(tr("<p><b>Edge Finding &mdash; Advanced</b></p><p>These options rarely need "
                                     "changing for normal images, but they help in certain circumstances.</p>")
                                  + learnMoreLink(kHelpPage));

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(defaultsButton_, 1);
    row->addWidget(revertButton_, 1);
    row->addSpacing(10);
    row->addWidget(applyButton_, 1);
    row->addSpacing(5);
    row->addWidget(separator);
    row->addSpacing(5);
    row->addWidget(advancedButton_);
    layout->addLayout(row);

    connect(defaultsButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::setDefaultsSlot);
    connect(revertButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::revertValuesSlot);
    connect(applyButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::applyValuesSlot);
    connect(advancedButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::toggleAdvanced);
}

// --- Attachment ---

void EdgeDetectionOptions::attach(SegmentationStuff* state)
{
    // Both pointers change together and are not owned: record_ points at the state's own options.
    // Nothing is shown or enabled here, which is left to the callers.
    state_ = state;
    record_ = state ? &state->options() : nullptr;
}

void EdgeDetectionOptions::setFromSegmentation(SegmentationStuff* state)
{
    // With a null state the controls keep what they show and the buttons are disabled.
    attach(state);
    if (record_)
        showValues();
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::setSegmentationFromPanel(SegmentationStuff* state)
{
    attach(state);
    if (!record_)
        return;
    record_->sensitivity_.current = sensitivitySlider_->value();
    record_->width_.current = widthSlider_->value();
    // checkedId() is -1 when no choice is checked; the record then keeps its contrast, and
    // likewise its texture below.
    if (contrastGroup_->checkedId() >= 0)
        record_->contrast_.current = contrastGroup_->checkedId();
    if (textureGroup_->checkedId() >= 0)
        record_->texture_.current = textureGroup_->checkedId();
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::showValues()
{
    if (!record_)
        return;
    // Copies first: the slots the sliders reach write the record while it is being shown.
    const int sensitivity = record_->sensitivity_.current;
    const int width = record_->width_.current;
    const int contrast = record_->contrast_.current;
    const int texture = record_->texture_.current;
    // A slider clamps what lies outside its range, and when that moves it, its slot writes the
    // clamped value into the record.
    emit setSensitivity(sensitivity);
    emit setWidth(width);
    // The signals check a radio button without running its click slot, so the record stays as it
    // is. A number other than 0, 1 or 2 leaves the row unchanged.
    if (contrast == 0)
        emit setEdgeContrastLow(true);
    else if (contrast == 1)
        emit setEdgeContrastMedium(true);
    else if (contrast == 2)
        emit setEdgeContrastHigh(true);
    if (texture == 0)
        emit setTextureFilterFine(true);
    else if (texture == 1)
        emit setTextureFilterMedium(true);
    else if (texture == 2)
        emit setTextureFilterCoarse(true);
    // Needed even though the slider slots do it too, because a slider already at its value sends
    // no signal.
    setEnablednessOfButtons();
}

bool EdgeDetectionOptions::canShowEdges() const
{
    // Tests the sensitivity now set in the panel, applied or not; without a record the answer is
    // no.
    return record_ && EDOs::toleranceOf(record_->sensitivity_.current) < 1.0f;
}

// --- Slots ---

void EdgeDetectionOptions::setEnablednessOfButtons()
{
    if (!record_) {
        defaultsButton_->setEnabled(false);
        revertButton_->setEnabled(false);
        applyButton_->setEnabled(false);
        return;
    }
    const bool modified = anyValue(*record_, &GmValueB::isModified);
    defaultsButton_->setEnabled(anyValue(*record_, &GmValueB::isNotDefault));
    // Apply is possible for changed values even during an analysis. With unchanged values it needs
    // a state with no analysis running and no analysed result: a null result enables it, a result
    // marked analysed disables it.
    bool analysable = modified;
    if (!modified && state_) {
        const LmSession* result = state_->result();
        analysable = !state_->analysisRunning() && !(result && result->analysed);
    }
    applyButton_->setEnabled(analysable);
    revertButton_->setEnabled(modified && state_ && state_->ownAnalysis());
}

void EdgeDetectionOptions::applyValuesSlot()
{
    if (!record_ || !state_)
        return;
    // The values are saved before the analysis starts, and the controls and buttons are refreshed
    // after it, when analysisRunning() may have changed.
    forEachValue(*record_, &GmValueB::save);
    state_->startAnalysis();
    showValues();
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::resolutionChangedSlot(int oldResolution, int newResolution)
{
    if (!record_ || newResolution <= 0)
        return;
    // No size in image pixels is known yet, so it is derived from the applied width at the old
    // resolution: 8 at resolution 4 gives 32.
    if (record_->widthInImageCoords_ <= 0)
        record_->widthInImageCoords_ = oldResolution * record_->width_.applied;
    // Integer division rounds down: 32 image pixels at resolution 3 give a width of 10, stored
    // below as 30, while at resolution 2 they give 16 and stay 32, provided the limits allow these
    // widths.
    const int width = record_->widthInImageCoords_ / newResolution;
    record_->width_.current = std::clamp(width, EDOs::minWidth, EDOs::maxWidth);
    // The size the width now has in image pixels, whether or not this panel's slider moves:
    // another panel attached to the same record rescales it too, and must find the same.
    record_->widthInImageCoords_ = record_->width_.current * newResolution;
    showValues();
}

void EdgeDetectionOptions::imageChangedSlot(const TwSourceImage* image)
{
    setEnabled(image != nullptr);
    // Drops the pointers into the segmentation when the image goes. With a new image just the
    // enabled state changes here; the whole-image panel attaches in sessionHasBegunSlot().
    if (!image) {
        attach(nullptr);
        setEnablednessOfButtons();
    }
}

void EdgeDetectionOptions::activeRegionChangedSlot(GmRegion* region)
{
    // Applies only while the attached state has no owner; otherwise the panel's enabled state is
    // left alone.
    if (!state_ || state_->owner())
        return;
    // A null region counts as not analysed separately, so the panel is then enabled whenever there
    // is an image.
    const bool patchAnalysedSeparately = region && region->segmentation().ownAnalysis();
    setEnabled(document_.sourceImage() && !patchAnalysedSeparately);
}

void EdgeDetectionOptions::sessionHasBegunSlot()
{
    // Even with persistence on, the new record is shown in the controls rather than filled from
    // them.
    attach(document_.segmentation());
    showValues();
}

void EdgeDetectionOptions::revertValuesSlot()
{
    if (record_) {
        // showValues() has to follow, or the controls would go on showing the values that were
        // just dropped.
        forEachValue(*record_, &GmValueB::revert);
        showValues();
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::setDefaultsSlot()
{
    if (record_) {
        // No analysis starts here: the defaults are shown and wait for Apply.
        forEachValue(*record_, &GmValueB::toDefault);
        showValues();
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::contrastChanged(int id)
{
    if (record_)
        record_->contrast_.current = id;
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::textureFilterChanged(int id)
{
    if (record_)
        record_->texture_.current = id;
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::widthChangedSlot(int value)
{
    if (record_) {
        record_->width_.current = value;
        // Keeps the size in image pixels in step with the width, as resolutionChangedSlot() starts
        // from it: 8 at resolution 4 is stored as 32.
        record_->widthInImageCoords_ = value * document_.resolution();
    }
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::sensitivityChangedSlot(int value)
{
    if (record_)
        record_->sensitivity_.current = value;
    // The last percent sign has no digit after it, so arg() leaves it as text: a value of 10 shows
    // as 10 %.
    sensitivityBox_->setTitle(tr("%1:    %2 %").arg(sensitivityLabel_).arg(value));
    setEnablednessOfButtons();
}

void EdgeDetectionOptions::toggleAdvanced()
{
    // isHidden() tells whether the row itself was hidden; isVisible() would also be false while
    // the panel's window is closed. The contrast row stands for both, since they are shown and
    // hidden together.
    const bool show = contrastRow_->isHidden();
    contrastRow_->setVisible(show);
    textureRow_->setVisible(show);
    advancedButton_->setIcon(QIcon(show ? kHideIcon : kShowIcon));
    advancedButton_->setToolTip(show ? tr("Hide the advanced options") : tr("Show the advanced options"));
}
