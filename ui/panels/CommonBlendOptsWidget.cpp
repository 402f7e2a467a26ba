/*
 * Edits two values of a blend record, the mask width and the feather to smart ratio, through a
 * drop-down and a slider that hold list positions rather than the values. A record goes to the
 * controls through load(), which also rounds it to the nearest position; the slots and restore()
 * take the controls' values back. Slider signals also fire while a record is being shown, so
 * loading_ and the shared imageSliderMoving_ tell those moves from the user's own. The constructor
 * builds the panel itself, and the label lists have to be filled before that, because the controls
 * are made from them.
 */
#include "ui/panels/CommonBlendOptsWidget.h"

#include "model/BlendOpts.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/ProductInfo.h"
#include "ui/common/LearnMoreLink.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSettings>

#include <algorithm>
#include <cmath>

bool CommonBlendOptsWidget::imageSliderMoving_ = false;

namespace {

const char* const helpPage = "4-Tarnwick_Tools/Rendering_Options.htm";
constexpr int lastRatioPosition = 8;
constexpr float defaultRatio = 0.2f;  // the record's default
constexpr int defaultWidthIndex = 2;  // Medium, the record's default width
constexpr int fallbackWidthIndex = 1; // Thin, for a stored width nobody can read

// The window title's translation context, shared with the Edge Finding window.
QString edgeBlendingTitle()
{
    return QCoreApplication::translate("TwApp", "Edge Blending");
}

} // namespace

CommonBlendOptsWidget::CommonBlendOptsWidget(GmModel& document, bool persistent, bool wholeImage,
                                             bool withWidthRow)
    : BlendOptsWidget(document, persistent)
    , wholeImage_(wholeImage)
    , withWidthRow_(withWidthRow)
    , widthName_(QStringLiteral("Blend Mask Width"))
    , widthTitle_(tr("Blend Mask Width"))
    , ratioName_(QStringLiteral("Intelligent Blending"))
    , ratioTitle_(tr("Intelligent Blending"))
    , ratioLabels_{QStringLiteral("5:0"), QStringLiteral("4:1"), QStringLiteral("3:1"),
                   QStringLiteral("2:1"), QStringLiteral("1:1"), QStringLiteral("1:2"),
                   QStringLiteral("1:3"), QStringLiteral("1:4"), QStringLiteral("0:5")}
{
    // Entry i of the labels must match entry i of widths() and widthNames(), since the drop-down's
    // index is used for all three.
    for (const QString& name : widthNames())
        widthLabels_ << tr(name.toUtf8().constData());
    setEnabled(document_.sourceImage() != nullptr); // else when an image arrives
    connect(&document_, &GmModel::tellImageChanged, this, &CommonBlendOptsWidget::imageChangedSlot);
    // Last, because build() reads the labels. The virtual calls inside init() already reach this
    // class's versions, as the constructor's body is running.
    init();
}

CommonBlendOptsWidget::~CommonBlendOptsWidget()
{
    // The controls store themselves when they go, after this: the slider its position, the
    // width drop-down nothing, because its text is translated; the untranslated name is
    // stored here so another language still reads it.
    const bool persist = persistsNow();
    ratioSlider_->persist = persist;
    widthCombo_->persist = false;
    if (persist)
        QSettings().setValue(widthCombo_->key(), widthNames().value(widthCombo_->currentIndex()));
}

const QList<float>& CommonBlendOptsWidget::widths()
{
    static const QList<float> values{0.0f, 0.15f, 0.75f, 1.5f};
    return values;
}

const QStringList& CommonBlendOptsWidget::widthNames()
{
    static const QStringList names{QStringLiteral(QT_TR_NOOP("None")), QStringLiteral(QT_TR_NOOP("Thin")),
                                   QStringLiteral(QT_TR_NOOP("Medium")), QStringLiteral(QT_TR_NOOP("Thick"))};
    return names;
}

int CommonBlendOptsWidget::nearestWidthIndex(float width)
{
    // Every comparison with NaN is false, so the loop would leave index 0, None, instead of the
    // default.
    if (std::isnan(width))
        return defaultWidthIndex;
    int nearest = 0;
    double best = 9999.0;
    for (int i = 0; i < widths().size(); ++i) {
        const double distance = std::fabs(double(width) - double(widths().at(i)));
        // A width of 0.5 lies 0.5, 0.35, 0.25 and 1.0 from the four entries, so index 2, Medium,
        // wins.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int CommonBlendOptsWidget::ratioPosition(float ratio)
{
    // NaN would pass through std::clamp, and its conversion to int is undefined.
    if (std::isnan(ratio))
        ratio = defaultRatio;
    // Clamped before the conversion: a ratio from a project may lie anywhere.
    const double position = std::trunc((1.0 - double(ratio)) * lastRatioPosition + 0.5);
    // Adding 0.5 before truncating rounds to the nearest position: the default 0.2 gives 6.4 + 0.5
    // = 6.9, so 6, and 1.2 gives -1.1, truncated to -1 and clamped to 0.
    return int(std::clamp(position, 0.0, double(lastRatioPosition)));
}

float CommonBlendOptsWidget::ratioAt(int position)
{
    // Position 0 gives 1.0, all Feather, and 8 gives 0.0, all Smart. The steps of 1/8 are exact in
    // a float, so ratioPosition() returns the same position for each of them.
    return 1.0f - float(position) / lastRatioPosition;
}

BlendOpts* CommonBlendOptsWidget::editedRecord() const
{
    // Asks the model on each call instead of keeping a pointer, so a change of the active record
    // is picked up.
    GmModel* model = &document_;
    return &(wholeImage_ ? model->blending() : model->activeBlending())->bos_;
}

int CommonBlendOptsWidget::storedWidthIndex(const QString& stored) const
{
    for (int i = 0; i < widthNames().size(); ++i) {
        if (stored == widthNames().at(i) || stored == widthLabels_.at(i))
            return i;
    }
    return fallbackWidthIndex;
}

void CommonBlendOptsWidget::build(QBoxLayout* layout)
{
    const bool persist = persistsNow();

    widthRow_ = new QWidget;
    widthRow_->setToolTip(tr("Thickness of automatically created blend mask"));
    widthRow_->setWhatsThis(widthWhatsThis());
    auto* widthLayout = new QHBoxLayout(widthRow_);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    widthLayout->addWidget(new QLabel(widthTitle_ + QStringLiteral(": ")));
    widthCombo_ = new PersistentWidget<QComboBox, QString>(nullptr, QStringLiteral("BlendingOptions"), widthName_,
                                                           widthNames().at(fallbackWidthIndex), persist);
    // The drop-down is created holding the stored text, or the default, as its item 0; it has to
    // be read before clear() drops it for the translated labels.
    const int storedIndex = storedWidthIndex(widthCombo_->itemText(0));
    widthCombo_->clear();
    widthCombo_->addItems(widthLabels_);
    widthCombo_->setCurrentIndex(storedIndex);
    widthLayout->addWidget(widthCombo_);
    // activated fires for the user's choice alone, so the setCurrentIndex() calls here and in
    // load() do not reach the slot.
    connect(widthCombo_, &QComboBox::activated, this, &CommonBlendOptsWidget::autoBlueWidthChangedSlot);
    // A row left out of the layout has no parent, so the cleanup handler has to delete it; the
    // drop-down exists either way and load() can use it.
    if (withWidthRow_ && layout)
        layout->addWidget(widthRow_);
    else
        cleanup_.add(widthRow_);

    ratioGroup_ = new QGroupBox;
    cleanup_.add(ratioGroup_);
    ratioGroup_->setToolTip(tr("Ratio of Feather and Smart blending across the edge"));
    ratioGroup_->setWhatsThis(ratioWhatsThis());

    trackImageBox_ = new QCheckBox(tr("Use setting from entire image"));
    cleanup_.add(trackImageBox_);
    trackImageBox_->setToolTip(tr("Lock Patch %1 to whole image Intelligent Blending").arg(ratioTitle_));

    auto* boxLayout = new QVBoxLayout;
    auto* sliderRow = new QHBoxLayout;
    boxLayout->addLayout(sliderRow);
    trackRow_ = new QHBoxLayout;
    cleanup_.add(trackRow_);
    // The whole-image panel leaves the check box out of its layout but still has it, unchecked at
    // first, so load() and restore() need no special case.
    if (!wholeImage_) {
        boxLayout->addLayout(trackRow_);
        trackRow_->addStretch();
        trackRow_->addWidget(trackImageBox_);
        trackRow_->addStretch();
        connect(trackImageBox_, &QCheckBox::clicked, this, &CommonBlendOptsWidget::useBlendRatioFromImageSlot);
    }
    ratioGroup_->setLayout(boxLayout);

    ratioSlider_ = new PersistentWidget<QSlider, int>(nullptr, QStringLiteral("BlendingOptions"), ratioName_, 0,
                                                      persist);
    ratioSlider_->setOrientation(Qt::Horizontal);
    ratioSlider_->setRange(0, lastRatioPosition);
    ratioSlider_->setSingleStep(1);
    // Connected after the range is set: neither the stored position nor its clamping to 0..8 then
    // writes a record before init() chooses the direction.
    connect(ratioSlider_, &QSlider::valueChanged, this, &CommonBlendOptsWidget::blendRatioChangedBySliderSlot);
    sliderRow->addWidget(new QLabel(tr("Feather  ")));
    sliderRow->addWidget(ratioSlider_);
    sliderRow->addWidget(new QLabel(tr("  Smart")));

    if (layout)
        layout->addWidget(ratioGroup_);
}

void CommonBlendOptsWidget::load(BlendOpts* record)
{
    if (!BlendOptsWidget::layout())
        init();
    if (!record)
        return;
    // Setting the slider below runs blendRatioChangedBySliderSlot(), which without this mark could
    // clear the check box of a patch that follows the image.
    const QScopedValueRollback<bool> loading(loading_, true);

    widthCombo_->setCurrentIndex(nearestWidthIndex(record->autoBlueWidthF_));
    // The record takes the rounded value, so panel and record agree: a width of 0.5 becomes 0.75,
    // and further down a ratio of 0.2 becomes 0.25.
    record->autoBlueWidthF_ = widths().at(widthCombo_->currentIndex());

    const int position = ratioPosition(record->blendRatioF_);
    ratioSlider_->setValue(position);
    trackImageBox_->setChecked(record->isPatchBlendRatioTrackingImage_);
    // The slider signals only a changed position, so title and ratio are set here too for the case
    // where it stays put.
    setBoxTitle(position);
    record->blendRatioF_ = ratioAt(position);
    if (wholeImage_)
        emit document_.imageBlendRatioChanged(record->blendRatioF_);
}

void CommonBlendOptsWidget::restore(BlendOpts* record)
{
    if (!record)
        return;
    record->autoBlueWidthF_ = widths().value(widthCombo_->currentIndex(), widths().at(fallbackWidthIndex));
    record->blendRatioF_ = ratioAt(ratioSlider_->value());
    record->isPatchBlendRatioTrackingImage_ = trackImageBox_->isChecked();
}

void CommonBlendOptsWidget::autoBlueWidthChangedSlot(int index)
{
    if (index >= 0 && index < widths().size())
        editedRecord()->autoBlueWidthF_ = widths().at(index);
}

void CommonBlendOptsWidget::blendRatioChangedBySliderSlot(int position)
{
    // The old value is kept in the expression so that a patch slider moved from inside the emit
    // below does not reset the mark set by the image's slider; leaving the slot restores it.
    const QScopedValueRollback<bool> moving(imageSliderMoving_, imageSliderMoving_ || wholeImage_);
    setBoxTitle(position);
    BlendOpts* record = editedRecord();
    record->blendRatioF_ = ratioAt(position);
    if (wholeImage_) {
        emit document_.imageBlendRatioChanged(record->blendRatioF_);
        return;
    }
    // The user moved the patch's own slider: the patch stops following the image.
    if (!imageSliderMoving_ && !loading_ && trackImageBox_->isChecked()) {
        trackImageBox_->setChecked(false);
        record->isPatchBlendRatioTrackingImage_ = false;
    }
}

void CommonBlendOptsWidget::useBlendRatioFromImageSlot(bool on)
{
    GmModel* model = &document_;
    BlendOpts* active = &model->activeBlending()->bos_;
    // Turning the box off leaves the patch's ratio as it stands.
    if (on)
        active->blendRatioF_ = model->blending()->bos_.blendRatioF_;
    // Set before load(), which copies this flag into the check box.
    active->isPatchBlendRatioTrackingImage_ = on;
    load(active);
}

void CommonBlendOptsWidget::imageBlendRatioChangedSlot(float ratio)
{
    GmModel* model = &document_;
    // Patches that are not active are updated as well; load() then shows the active record alone.
    for (GmRegion* region : model->regions()) {
        BlendOpts& record = region->blending().bos_;
        if (record.isPatchBlendRatioTrackingImage_)
            record.blendRatioF_ = ratio;
    }
    load(&model->activeBlending()->bos_);
}

void CommonBlendOptsWidget::enableStandardBlendingSlot(bool enabled)
{
    ratioGroup_->setEnabled(enabled);
}

void CommonBlendOptsWidget::imageChangedSlot(const TwSourceImage* image)
{
    setEnabled(image != nullptr);
    load(editedRecord());
}

void CommonBlendOptsWidget::setBoxTitle(int position)
{
    const int shown = std::clamp(position, 0, lastRatioPosition);
    ratioGroup_->setTitle(QStringLiteral("%1:    %2").arg(ratioTitle_, ratioLabels_.at(shown)));
}

QString CommonBlendOptsWidget::widthWhatsThis() const
{
    return QStringLiteral("<p><b>%1 &mdash; %2</b></p>%3").arg(edgeBlendingTitle(), widthTitle_, QString()) +
           tr("<p>Determines the thickness of the blend mask automatically created whenever a masking operation "
              "results in a border between a Keep and a Delete mask.</p>") +
           tr("<p>Use the drop down menu to select one of the following options:</p>"
              "<ul><li><b>None</b> &mdash; no blend mask is created; Keep and Delete meet directly.</li>"
              "<li><b>Thin</b> &mdash; a narrow blend mask for sharp, well defined edges.</li>"
              "<li><b>Medium</b> &mdash; a moderate blend mask that suits most edges.</li>"
              "<li><b>Thick</b> &mdash; a wide blend mask for soft or fuzzy edges.</li></ul>"
              "<p><b>Consider:</b> Thin on noisy edges, where a wide band picks up the noise, and Thick on "
              "clean edges, where the wider band blends more smoothly.</p>") +
           learnMoreLink(QString::fromLatin1(helpPage));
}

QString CommonBlendOptsWidget::ratioWhatsThis() const
{
    // Each arg() call belongs to the one string it follows, because the member call binds tighter
    // than +, so both texts can start counting at %1.
    return QStringLiteral("<p><b>%1 &mdash; %2</b></p>").arg(edgeBlendingTitle(), ratioTitle_) +
           tr("<p>%1 has two methods for blending the edges along the cut-out border:</p>"
              "<ul><li><b>Feather</b> blends the edge by fading the cut-out evenly across the blend mask.</li>"
              "<li><b>Smart</b> blends the edge by separating the object's colours from the background's "
              "within the blend mask.</li></ul>"
              "<p>The slider sets the ratio of the two, from all Feather at the left to all Smart at the "
              "right. Feather is the better choice where the object and the background have similar colours "
              "or the edge is out of focus.</p>")
               .arg(ProductInfo::instance().displayName) +
           tr("<p>You can <b><i>localize your blending</i></b> using <b>Patches</b> and the settings in the Edge "
              "Blending tab of <b>Patch Properties</b>.</p>") +
           learnMoreLink(QString::fromLatin1(helpPage));
}
