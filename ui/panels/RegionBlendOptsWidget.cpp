/*
 * Edits the active patch's two special blending methods, Complex Edge Blending (membrane) and
 * Complex Hair Blending (choices), with their three sliders. load() shows a record in the
 * controls, the clicked and changed slots write each edit straight into the active blending's
 * record, and restore() copies the controls into a record handed to it. A click leaves at most one
 * method on; with both off, standard blending applies, which enableStandardBlending reports. The
 * record holds parameters as floats from 0 to 1, the sliders as positions 0 to 99. The controls
 * exist only once build() has run.
 */
#include "ui/panels/RegionBlendOptsWidget.h"

#include "model/BlendOpts.h"
#include "model/GmModel.h"
#include "model/SettingsValue.h"
#include "ui/common/LearnMoreLink.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

const char* const helpPage = "4-Tarnwick_Tools/Working_with_Regions.htm";
constexpr int lastPosition = 99;
constexpr float positionStep = 0.01010101f; // 99 steps make exactly 1.0
constexpr float defaultParameter = 0.5f;    // the record's default

bool standardBlendingApplies(const BlendOpts& record)
{
    return !record.isMembrane_ && !record.isChoices_;
}

} // namespace

RegionBlendOptsWidget::RegionBlendOptsWidget(GmModel& document, QWidget* boxParent)
    : BlendOptsWidget(document, false)
    , boxParent_(boxParent)
    , choices1Text_(tr("Keep Mask Color Palette Size"))
    , choices2Text_(tr("Delete Mask Color Palette Size"))
    , membrane1Text_(tr("Edge Smoothness"))
    , choicesTitle_(tr("Complex Hair Blending"))
    , membraneTitle_(tr("Complex Edge Blending"))
{
}

// Looked up afresh on every call, because the active patch can change between two edits. There
// must be an active blending whenever a slot or load() gets here.
BlendOpts& RegionBlendOptsWidget::activeRecord() const
{
    return document_.activeBlending()->bos_;
}

// Position 0 gives 0.0, 50 gives about 0.505 and 99 gives 1.0. sliderPosition() turns each of
// these back into the same position, so repeated loads and restores do not make a value drift.
float RegionBlendOptsWidget::sliderValue(int position)
{
    return float(position) * positionStep;
}

// Rounds to the nearest position: the default 0.5 scales to 49.5, becomes 50.0 after adding a
// half, and gives position 50. Values below 0 end at 0 and values above 1 at 99.
int RegionBlendOptsWidget::sliderPosition(float value)
{
    // A NaN would pass through the clamp unchanged, and converting it to int is undefined.
    if (std::isnan(value))
        value = defaultParameter;
    const float scaled = value * float(lastPosition);
    // Clamped before the conversion: a value from a project may lie anywhere.
    return int(std::clamp(std::trunc(double(scaled) + 0.5), 0.0, double(lastPosition)));
}

// Gives, for example, "BlendingOptions/Complex Hair BlendingSpeedWarning", so each method title
// has a setting of its own.
QString RegionBlendOptsWidget::speedWarningKey(const QString& title)
{
    return QStringLiteral("BlendingOptions/") + title + QStringLiteral("SpeedWarning");
}

void RegionBlendOptsWidget::speedWarning(const QString& title)
{
    const QString key = speedWarningKey(title);
    // A missing setting counts as true, so the warning appears until it has been silenced.
    if (!boolFromSetting(QSettings().value(key, true)))
        return;
    QMessageBox box(QMessageBox::Information, title,
                    tr("<p>%1 is much slower than the other types of blending.</p><p>We suggest working with the "
                       "other types first and only use %1 locally where the quality of the mask is poor.</p>")
                        .arg(title),
                    QMessageBox::Ok, boxParent_);
    // Made without a parent because setCheckBox() hands it to the box, which deletes it on return.
    auto* silence = new QCheckBox(tr("Don't tell me again."));
    box.setCheckBox(silence);
    box.exec();
    // Written however the box was closed. The setting means "show the warning", hence the negation
    // of the tick.
    QSettings().setValue(key, !silence->isChecked());
}

// The group box's own check mark is the method's on/off switch. The group has no parent until
// build() adds it to the layout.
QGroupBox* RegionBlendOptsWidget::methodGroup(const QString& title, const QString& whatsThis)
{
    auto* group = new QGroupBox(title);
    group->setToolTip(tr("Check to use %1").arg(title));
    group->setCheckable(true);
    group->setWhatsThis(whatsThis + learnMoreLink(QString::fromLatin1(helpPage)));
    return group;
}

QSlider* RegionBlendOptsWidget::sliderRow(QBoxLayout* column, const QString& left, const QString& right,
                                          const QString& toolTip)
{
    auto* row = new QHBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, lastPosition);
    slider->setSingleStep(1);
    slider->setToolTip(toolTip);
    row->addWidget(new QLabel(left));
    row->addWidget(slider);
    row->addWidget(new QLabel(right));
    column->addLayout(row);
    return slider;
}

// Slots are connected to clicked, which setChecked() does not emit, so showing a record never runs
// the click handling or its warning. The sliders use valueChanged, which setValue() does emit;
// each label is therefore created before its slider is connected, since the slot writes to it.
void RegionBlendOptsWidget::build(QBoxLayout* layout)
{
    membraneGroup_ = methodGroup(membraneTitle_, membraneWhatsThis());
    connect(membraneGroup_, &QGroupBox::clicked, this, &RegionBlendOptsWidget::membraneClickedSlot);
    auto* membraneColumn = new QVBoxLayout(membraneGroup_);
    membrane1Label_ = new QLabel(membrane1Text_);
    membraneColumn->addWidget(membrane1Label_);
    membrane1Slider_ = sliderRow(membraneColumn, tr("Sharp  "), tr("  Smooth"),
                                 tr("Adjust the smoothness for %1").arg(membraneTitle_));
    connect(membrane1Slider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::membrane1ChangedSlot);
    layout->addWidget(membraneGroup_);

    choicesGroup_ = methodGroup(choicesTitle_, choicesWhatsThis());
    connect(choicesGroup_, &QGroupBox::clicked, this, &RegionBlendOptsWidget::choicesClickedSlot);
    auto* choicesColumn = new QVBoxLayout(choicesGroup_);
    const QString small = tr("Small") + QStringLiteral("  ");
    const QString large = QStringLiteral("  ") + tr("Large");
    choices1Label_ = new QLabel(choices1Text_);
    choicesColumn->addWidget(choices1Label_);
    choices1Slider_ = sliderRow(choicesColumn, small, large,
                                tr("Set the number of colours in keep palette of %1").arg(choicesTitle_));
    choices2Label_ = new QLabel(choices2Text_);
    choicesColumn->addWidget(choices2Label_);
    choices2Slider_ = sliderRow(choicesColumn, small, large,
                                tr("Set the number of colours in delete palette of %1").arg(choicesTitle_));
    connect(choices1Slider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::choices1ChangedSlot);
    connect(choices2Slider_, &QSlider::valueChanged, this, &RegionBlendOptsWidget::choices2ChangedSlot);
    layout->addWidget(choicesGroup_);

    QAction* preview = document_.previewCutoutAction();
    previewButton_ = new QToolButton;
    // Icon and texts are copied once, here; later changes to the action do not reach the button.
    // The click itself goes to the action, so its own handling does the work.
    previewButton_->setIcon(preview->icon());
    previewButton_->setText(tr("Preview"));
    previewButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    previewButton_->setToolTip(preview->toolTip());
    previewButton_->setWhatsThis(preview->whatsThis());
    connect(previewButton_, &QToolButton::clicked, preview, &QAction::trigger);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(previewButton_, 0, Qt::AlignRight);
    layout->addLayout(previewRow);
}

void RegionBlendOptsWidget::load(BlendOpts* record)
{
    // Comes before the null check, so a first load without a record still sets up the widget. A
    // later null load leaves the controls as they were.
    if (!layout())
        init();
    if (!record)
        return;
    membraneGroup_->setChecked(record->isMembrane_);
    choicesGroup_->setChecked(record->isChoices_);
    emit enableStandardBlending(standardBlendingApplies(*record));

    // Each value is rounded to the slider's grid and written back into the active record,
    // which is the one shown in every load.
    struct Parameter {
        QSlider* slider;
        QLabel* label;
        const QString& title;
        float BlendOpts::*field;
    };
    const Parameter parameters[] = {
        {choices1Slider_, choices1Label_, choices1Text_, &BlendOpts::choices1F_},
        {choices2Slider_, choices2Label_, choices2Text_, &BlendOpts::choices2F_},
        {membrane1Slider_, membrane1Label_, membrane1Text_, &BlendOpts::membrane1F_},
    };
    for (const Parameter& parameter : parameters) {
        const int position = sliderPosition(record->*parameter.field);
        // setValue() runs the changed slot only if the position differs. With the slider already
        // at 50, a stored 0.507 also maps to 50 and no slot runs, so the label and the rounded
        // value, about 0.505, are set explicitly below.
        parameter.slider->setValue(position);
        setSliderLabel(parameter.label, parameter.title, position);
        activeRecord().*parameter.field = sliderValue(position);
    }
}

// The reverse of load(), into whichever record the caller passes. It takes the controls as they
// stand and leaves the override colour flags alone.
void RegionBlendOptsWidget::restore(BlendOpts* record)
{
    if (!record)
        return;
    record->isChoices_ = choicesGroup_->isChecked();
    record->choices1F_ = sliderValue(choices1Slider_->value());
    record->choices2F_ = sliderValue(choices2Slider_->value());
    record->isMembrane_ = membraneGroup_->isChecked();
    record->membrane1F_ = sliderValue(membrane1Slider_->value());
}

// Shows only the method switches, leaving the sliders untouched. Safe to call from the clicked
// slots, as setChecked() does not emit clicked again.
void RegionBlendOptsWidget::showMethods(const BlendOpts& record)
{
    membraneGroup_->setChecked(record.isMembrane_);
    choicesGroup_->setChecked(record.isChoices_);
    emit enableStandardBlending(standardBlendingApplies(record));
}

// Switching the method off leaves the other one as it is; switching it on turns the other off.
void RegionBlendOptsWidget::choicesClickedSlot(bool on)
{
    BlendOpts& record = activeRecord();
    record.isChoices_ = on;
    if (on) {
        record.isMembrane_ = false;
        // Both flags are stored before the warning opens, so the change lands in the patch that
        // was clicked even if another becomes active meanwhile.
        speedWarning(choicesTitle_);
    }
    showMethods(activeRecord()); // the warning's event loop may have changed the active patch
}

// Excludes the other method in the same way, but shows no warning, so the record fetched at the
// start can be used to the end.
void RegionBlendOptsWidget::membraneClickedSlot(bool on)
{
    BlendOpts& record = activeRecord();
    record.isMembrane_ = on;
    if (on)
        record.isChoices_ = false;
    showMethods(record);
    // The membrane method blends against the override colours.
    record.fgChecked_ = on;
    // Both override flags follow the switch in either direction: turning the method off clears
    // them, whatever had set them before.
    record.bgChecked_ = on;
}

// Runs for user moves and for load() alike. It stores the grid value, so moving to position 24
// puts about 0.242 in the record.
void RegionBlendOptsWidget::choices1ChangedSlot(int position)
{
    setSliderLabel(choices1Label_, choices1Text_, position);
    activeRecord().choices1F_ = sliderValue(position);
}

void RegionBlendOptsWidget::choices2ChangedSlot(int position)
{
    setSliderLabel(choices2Label_, choices2Text_, position);
    activeRecord().choices2F_ = sliderValue(position);
}

void RegionBlendOptsWidget::membrane1ChangedSlot(int position)
{
    setSliderLabel(membrane1Label_, membrane1Text_, position);
    activeRecord().membrane1F_ = sliderValue(position);
}

// Shows positions counted from 1, so the range reads 1 to 100: position 0 appears as 1 and
// position 50 as 51.
void RegionBlendOptsWidget::setSliderLabel(QLabel* label, const QString& title, int position)
{
    label->setText(QStringLiteral("%1:    %2").arg(title).arg(position + 1));
}

// The titles are filled in from the same strings the controls show, so the help text always
// matches the labels. The three-argument arg() replaces all markers in one pass, without searching
// the inserted titles for markers.
QString RegionBlendOptsWidget::membraneWhatsThis() const
{
    return tr("<p><b>%1</b></p><p>Use this method where an edge has many contrasting colours. Normal %2 performs "
              "badly where the colours change at right angles to the edge, as along zebra stripes or in a head "
              "shot where the edge passes from the collar to the skin.</p><p>Increasing %3 irons out large "
              "contrasts along the edge, but loses edge detail.</p>")
        .arg(membraneTitle_, QCoreApplication::translate("TwApp", "Edge Blending"), membrane1Text_);
}

// Refers to both palette sliders by their label texts; methodGroup() appends the help link after
// this text.
QString RegionBlendOptsWidget::choicesWhatsThis() const
{
    return tr("<p><b>%1</b></p><p>Use this method for areas where normal blending fails, such as hair that is both "
              "lighter and darker than the background. It works best on a clean background that is not noisy, "
              "and takes longer to calculate.</p><p>The palette size is the number of colours used to calculate "
              "and apply colour. Hair usually has many colours, so the larger the %2, the more accurate the "
              "recolouring, and the longer the recalculation. Keep the %3 low while all delete mask colours are "
              "still represented: oversizing it can give a poor result.</p><p>The method is very sensitive to "
              "mask selection: select and assign all representative foreground and background colours "
              "correctly, and assign mixed pixels to the Blend Mask.</p><p>Consider starting with a small test "
              "area and expanding it only when the mask selections and palette sizes are right, and using two "
              "palettes across a sharp change of background colour rather than one.</p>")
        .arg(choicesTitle_, choices1Text_, choices2Text_);
}
