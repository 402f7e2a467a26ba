/*
 * Builds the three controls, restores their values and passes changes on, as signals or as the
 * document's resolution. The resolution travels both ways: a pick in the box sets the document's
 * divisor, and a change in the document selects the matching ratio. For the edges, the box holds
 * what is shown and edgesChoice_ what the user wants, so disabling the box can uncheck it without
 * losing the choice. The static readers reach the panel through registeredInstance, which is set
 * at the end of construction and cleared on destruction.
 */
#include "ui/views/ViewOptions.h"

#include "model/GmModel.h"
#include "model/ProductInfo.h"
#include "model/TwAppPrefs.h"
#include "ui/common/LearnMoreLink.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <initializer_list>

namespace {

const QString group = QStringLiteral("ViewOptions");
const QString helpPage = QStringLiteral("4-Tarnwick_Tools/Project_Window.htm");

// Not owned; the panel constructed last registers here.
ViewOptions* registeredInstance = nullptr;

// Measured from the slider's minimum, unlike the label's percentage: with the range 26 to 255, a
// value of 153 gives 127 / 229, about 0.55, while the label reads 60%. At 26 this is 0 and the
// label reads 10%.
double opacityOf(const QSlider& slider)
{
    return double(slider.value() - slider.minimum()) / (slider.maximum() - slider.minimum());
}

// A label and its control share their help.
void setHelp(std::initializer_list<QWidget*> widgets, const QString& toolTip, const QString& whatsThis)
{
    for (QWidget* widget : widgets) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
    }
}

// Without a preferences object, nothing counts as to be kept.
bool persistOptions()
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return prefs && prefs->persistOptions;
}

} // namespace

// Each build step appends to layout_, so the order of the calls is the order from left to right.
// Registration comes last, so that maskOpacity and showVectorEdgesChecked return their defaults
// instead of reading controls that are still null.
ViewOptions::ViewOptions(GmModel& document, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , layout_(new QHBoxLayout(this))
{
    layout_->setSpacing(10);
    layout_->setContentsMargins(0, 0, 0, 0);
    buildEdgesGroup();
    addSeparator();
    buildOpacityGroup();
    addSeparator();
    buildResolutionGroup();
    registeredInstance = this;
}

ViewOptions::~ViewOptions()
{
    // A panel constructed later may have taken the registration, which must then stay.
    if (registeredInstance == this)
        registeredInstance = nullptr;
    // The persistent controls, children of this panel, write their values when they go: the
    // edges box the user's choice, also when it shows no edges just now.
    resolutionBox_->persist = persistOptions();
    // Keeps listeners from seeing the box change while the panel is going away.
    const QSignalBlocker quiet(edgesBox_);
    edgesBox_->setChecked(edgesChoice_);
}

ViewOptions* ViewOptions::instance()
{
    return registeredInstance;
}

void ViewOptions::addSeparator()
{
    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    layout_->addWidget(separator);
}

void ViewOptions::buildEdgesGroup()
{
    edgesBox_ = new PersistentWidget<QCheckBox, bool>(this, group, QStringLiteral("Show Object Edges"), true, true);
    edgesBox_->setText(tr("Show Object Edges"));
    edgesBox_->setToolTip(tr("Show edges found with current Edge Finding settings"));
    edgesBox_->setWhatsThis(
        tr("<p><b>%1</b> (F2)</p><p>Shows the edges of the objects found in the image.</p><p>Objects will be "
           "flood-filled to their edges when you use the %2. Check / uncheck the tick box to show / hide the "
           "<b>Object Edges</b>. Brushes work in the same manner independently of whether edges are being "
           "shown.</p><p><b><i>Consider:</i></b> Hiding the edges when working with lots of small objects.</p>%3")
            .arg(tr("Show Object Edges"), tr("<b>Local</b> and <b>Global Brushes</b>"), learnMoreLink(helpPage)));
    // Starts from the state the box has after construction, so a restored choice counts as the
    // user's.
    edgesChoice_ = edgesBox_->isChecked();
    // clicked, unlike toggled, is not emitted by setChecked, so changes made by the program are
    // not taken for the user's choice. The box already has its new state when modified goes out,
    // so a repaint that asks showVectorEdgesChecked gets the right answer.
    connect(edgesBox_, &QCheckBox::clicked, this, &ViewOptions::modified);
    connect(edgesBox_, &QCheckBox::clicked, this, &ViewOptions::showVectorEdgesSlot);
    layout_->addWidget(edgesBox_);
}

QString ViewOptions::maskLabelText(int value) const
{
    // Integer division by the maximum, so the slider must exist and have its range first: 26 gives
    // 10%, 153 gives 60% and 255 gives 100%.
    return QStringLiteral("%1: %2%").arg(tr("Mask Opacity")).arg(value * 100 / opacitySlider_->maximum());
}

void ViewOptions::buildOpacityGroup()
{
    opacityLabel_ = new QLabel(this);
    opacitySlider_ = new PersistentWidget<QSlider, int>(this, group, QStringLiteral("Mask Opacity"), 153, true);
    opacitySlider_->setOrientation(Qt::Horizontal);
    opacitySlider_->setRange(26, 255);
    opacitySlider_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Sized for the widest text, so the label never narrows while the slider moves.
    opacityLabel_->setText(maskLabelText(opacitySlider_->maximum()));
    opacityLabel_->setMinimumSize(opacityLabel_->sizeHint());
    // Replaces the text used for sizing; called directly because valueChanged is not connected
    // yet.
    updateMaskLabel(opacitySlider_->value());

    const QString tip = tr("Adjust opacity of mask(s)");
    const QString help =
        tr("<p><b>%1</b></p><p>Lower the opacity to allow more of the underlying image to show through the "
           "mask.</p><p><b><i>Consider:</i></b> Using a nearly opaque mask can help you spot unmasked areas.</p>",
           "%1 is the label on the opacity slider")
            .arg(tr("Mask Opacity"))
        + learnMoreLink(helpPage);
    setHelp({opacityLabel_, opacitySlider_}, tip, help);
    connect(opacitySlider_, &QSlider::valueChanged, this, &ViewOptions::updateMaskLabel);
    connect(opacitySlider_, &QSlider::valueChanged, this, &ViewOptions::opacityChanged);
    layout_->addWidget(opacityLabel_);
    layout_->addWidget(opacitySlider_);
}

void ViewOptions::buildResolutionGroup()
{
    auto* label = new QLabel(tr("Workspace Resolution") + QStringLiteral(":"), this);
    // The map sorts its keys as text, which fixes the box's item order, and syncResolutionSlot
    // relies on the positions 0 to 3. A new key such as "1:16" would sort between "1:1" and "1:2"
    // and shift the later ones.
    resolutionMap_ = {{QStringLiteral("1:1"), 1}, {QStringLiteral("1:2"), 2}, {QStringLiteral("1:4"), 4},
                      {QStringLiteral("1:8"), 8}};
    resolutionBox_ = new PersistentWidget<QComboBox, QString>(this, group, QStringLiteral("Workspace Resolution"),
                                                              QStringLiteral("1:1"), persistOptions());
    // Saved before clear() discards it. If the text is not in the new list, findText gives -1 and
    // the box has no selection until showDocumentResolution picks one.
    const QString restored = resolutionBox_->currentText();
    resolutionBox_->clear();
    resolutionBox_->addItems(resolutionMap_.keys());
    resolutionBox_->setCurrentIndex(resolutionBox_->findText(restored));

    resolutionBox_->setWindowTitle(tr("Workspace Resolution"));
    const QString tip = tr("Workspace Resolution") + tr(" (Workspace:Source)");
    const QString help =
        QStringLiteral("<p><b>") + tr("Workspace Resolution") + QStringLiteral("</b></p>")
        + tr("<p>When loading the image into %1, the Workspace resolution (expressed as a ratio &mdash; workspace "
             "pixels : original image pixels) is set automatically to maintain good operational speeds.</p><p>")
              .arg(ProductInfo::instance().displayName)
        + tr("This may be manually overridden.")
        + tr("A lower working resolution / higher ratio (e.g., 1:4) can speed up many operations, at a small cost to "
             "the accuracy of object finding.</p>")
        + tr("<p><b><i>Consider: </i></b>When loading a very large image, cancel the loading process immediately "
             "and manually adjust the Workspace Resolution. This saves time waiting for the image to load and then "
             "adjusting the resolution.</p>")
        + tr("<p><b><i>Note:</i></b> The final cut-out always retains the resolution of the original image. If you "
             "change the workspace resolution any existing <b>Masks</b> %1 will <b><i>be deleted</i></b>.</p>")
              .arg(tr("and <b>Patches</b>"))
        + learnMoreLink(helpPage);
    setHelp({label, resolutionBox_}, tip, help);

    // A stored text that is no ratio must never reach the document: the box then shows the
    // document's divisor, as when the ratio is not kept between runs.
    if (persistOptions() && resolutionMap_.contains(restored)) {
        document_.setResolution(resolutionMap_.value(restored));
        emit modified();
    } else {
        showDocumentResolution();
    }

    // Connected only after the first selection, so filling the box does not set the document's
    // resolution. Later, a pick comes back through syncResolutionSlot, where selecting the current
    // index again emits nothing, and the circle ends.
    connect(resolutionBox_, &QComboBox::currentTextChanged, this, &ViewOptions::changeResolutionSlot);
    connect(&document_, &GmModel::resolutionChanged, this, &ViewOptions::syncResolutionSlot, Qt::UniqueConnection);
    resolutionBox_->setEnabled(true);
    layout_->addWidget(label);
    layout_->addWidget(resolutionBox_);
}

// Looks up the ratio by its divisor; a divisor not in the map leaves the selection as it is.
void ViewOptions::showDocumentResolution()
{
    const int divisor = document_.resolution();
    for (auto it = resolutionMap_.cbegin(); it != resolutionMap_.cend(); ++it) {
        if (it.value() == divisor) {
            resolutionBox_->setCurrentText(it.key());
            return;
        }
    }
}

double ViewOptions::maskOpacity()
{
    if (!registeredInstance)
        return 0.5;
    return opacityOf(*registeredInstance->opacitySlider_);
}

bool ViewOptions::showVectorEdgesChecked()
{
    return registeredInstance && registeredInstance->edgesBox_->isChecked();
}

void ViewOptions::setControlsEnabled(bool enabled)
{
    opacitySlider_->setEnabled(enabled);
    opacityLabel_->setEnabled(enabled);
}

void ViewOptions::setShowVectorEdges(bool show)
{
    // Stored even while the box is disabled: a true arriving then leaves it unchecked, and
    // setShowVectorEdgesEnabled(true) checks it later. isEnabled is also false while a parent
    // widget is disabled.
    edgesChoice_ = show;
    edgesBox_->setChecked(show && edgesBox_->isEnabled());
}

void ViewOptions::setShowVectorEdgesEnabled(bool enable)
{
    edgesBox_->setEnabled(enable);
    edgesBox_->setChecked(enable && edgesChoice_);
}

void ViewOptions::syncResolutionSlot(int, int newResolution)
{
    // A divisor other than 2, 4 or 8 falls back to the first entry, 1:1. If the index changes,
    // changeResolutionSlot runs in turn, hands the same divisor to the document and emits
    // modified.
    int index = 0;
    if (newResolution == 2)
        index = 1;
    else if (newResolution == 4)
        index = 2;
    else if (newResolution == 8)
        index = 3;
    resolutionBox_->setCurrentIndex(index);
}

void ViewOptions::changeResolutionSlot(const QString& text)
{
    // For an unknown text, value() would return 0 as the divisor; the empty text of a box without
    // selection stops here too.
    if (!resolutionMap_.contains(text))
        return;
    document_.setResolution(resolutionMap_.value(text));
    emit modified();
}

void ViewOptions::showVectorEdgesSlot(bool show)
{
    // Stored before the signal, so a listener that calls setShowVectorEdgesEnabled already works
    // with the new choice.
    edgesChoice_ = show;
    emit showVectorEdges(show);
}

void ViewOptions::updateMaskLabel(int value)
{
    opacityLabel_->setText(maskLabelText(value));
}
