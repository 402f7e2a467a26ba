/*
 * Keeps the percentage box, the slider and the view's zoom in step. Moving the slider writes the
 * box, and editing the box places the slider; each blocks the other's signals while doing so and
 * then emits requestZoomTo. The zoom buttons step the box, so they take the same path as an edit.
 * The view's answer arrives in setRectSlot, which corrects both widgets without a new request and
 * refreshes whether zooming in and out is possible.
 */
#include "ui/views/NavigatorWindow.h"

#include "ui/common/LearnMoreLink.h"
#include "ui/views/Navigator.h"
#include "ui/views/Slider.h"
#include "ui/views/ViewResources.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// The zoom law: percentages are spread evenly on a log scale, 100 % in the middle.
const double centreExponent = std::log10(100.0);
const double exponentSpan = std::log10(1600.0) - std::log10(100.0);
constexpr double sliderHalfRange = 25.0;
const double minPercent = std::pow(10.0, centreExponent - exponentSpan);
const double maxPercent = std::pow(10.0, centreExponent + exponentSpan);

// Position 5 gives 100 x 16^(5 / 25), about 174.11 %.
double percentAt(int position)
{
    return std::pow(10.0, position / sliderHalfRange * exponentSpan + centreExponent);
}

// Percentages beyond the ends sit at the ends (and a zoom of 0 has no logarithm).
int positionOf(double percent)
{
    // 200 % lies at log10(2) / log10(16) x 25 = 6.25 and is rounded to position 6, which by itself
    // stands for about 194.53 %.
    const double clamped = std::clamp(percent, minPercent, maxPercent);
    return qRound((std::log10(clamped) - centreExponent) / exponentSpan * sliderHalfRange);
}

QString tipWithShortcut(const QString& text, const QString& shortcut)
{
    return text + QStringLiteral(" (") + QKeySequence(shortcut).toString(QKeySequence::NativeText) +
           QStringLiteral(")");
}

} // namespace

NavigatorWindow::NavigatorWindow(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut)
    : GmSubWindow(QStringLiteral("Navigator"), tr("Navigator"), actionHolder, shortcut, parent)
    , navigator_(new Navigator(document))
    , percentBox_(new QDoubleSpinBox)
    , slider_(new Slider(Qt::Horizontal))
{
    initViewResources();
    setWhatsThis(QStringLiteral("<p><b>") + windowTitle() + QStringLiteral("</b></p>") +
                 tr("<p>The Navigator shows a thumbnail version of your source image, allowing you to quickly "
                    "adjust the zooming and panning of you image in the <b>Image View</b>:</p><ul><li>Drag the "
                    "red view box on the thumbnail to pan the main image.</li><li>Drag the slider to adjust the "
                    "zooming &mdash; left to zoom out; right to zoom in.</li><li>Zoom In (Ctrl++) or Zoom Out "
                    "(Ctrl+-) using the shortcuts or the buttons at either end of the slider.</li><li>Set a zoom "
                    "percentage directly in the edit box.</li></ul>") +
                 learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Navigator.htm")));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(navigator_, 1);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->addWidget(percentBox_);
    zoomRow->addWidget(slider_, 1);
    column->addLayout(zoomRow);

    percentBox_->setDecimals(2);
    // The spin box rounds its limits to its two decimals, so minimum() and maximum() are 6.25 and
    // 1600 even if the powers are off in the last digits.
    percentBox_->setRange(minPercent, maxPercent);
    percentBox_->setSuffix(QStringLiteral("%"));
    percentBox_->setToolTip(tr("Zoom Percent"));

    slider_->setMinimumWidth(130);
    slider_->slider()->setRange(-qRound(sliderHalfRange), qRound(sliderHalfRange));
    slider_->setEnds(QPixmap(QStringLiteral(":/images/nav_zoom_out.png")),
                     QPixmap(QStringLiteral(":/images/nav_zoom_in.png")), true);
    slider_->setToolTips(tr("Zoom Slider"), tipWithShortcut(tr("Zoom Out"), tr("Ctrl+-")),
                         tipWithShortcut(tr("Zoom In"), tr("Ctrl++")));

    connect(slider_->slider(), &QSlider::valueChanged, this, &NavigatorWindow::syncBoxFromSliderSlot);
    // Slots run in the order they were connected, so an edit first places the slider and requests
    // the zoom, then updates the in and out limits.
    connect(percentBox_, &QDoubleSpinBox::valueChanged, this, &NavigatorWindow::syncSliderFromBoxSlot);
    connect(percentBox_, &QDoubleSpinBox::valueChanged, this, &NavigatorWindow::zoomChangedSlot);
    connect(slider_, &Slider::requestNudgeUp, this, &NavigatorWindow::zoomInSlot);
    connect(slider_, &Slider::requestNudgeDown, this, &NavigatorWindow::zoomOutSlot);

    setResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // setRange has lifted the box from 0 to 6.25, so this is a real change and runs both slots
    // above; the slider stays at 0, its place for 100 %.
    percentBox_->setValue(100);
    setWidget(content);
}

bool NavigatorWindow::floatsByDefault() const
{
    return false;
}

void NavigatorWindow::syncBoxFromSliderSlot(int position)
{
    {
        // With the box's signals blocked, syncSliderFromBoxSlot does not request the zoom a second
        // time. zoomChangedSlot does not run either; the limits catch up when setRectSlot is
        // called.
        const QSignalBlocker quiet(percentBox_);
        percentBox_->setValue(percentAt(position));
    }
    // Read back from the box, so the zoom asked for is the rounded one it shows: 174.11 gives
    // 1.7411.
    emit requestZoomTo(percentBox_->value() / 100);
}

void NavigatorWindow::syncSliderFromBoxSlot(double percent)
{
    const int position = positionOf(percent);
    {
        // Unblocked, the slider would write its own rounded percentage back: 200 typed into the
        // box would turn into 194.53.
        const QSignalBlocker quiet(slider_->slider());
        slider_->slider()->setValue(position);
    }
    emit requestZoomTo(percentBox_->value() / 100);
    emit zoomSliderChange(position);
}

// The flags hold what was last announced, so moving from 100 to 1600 emits zoomInEnabled(false)
// once and further calls at 1600 emit nothing.
void NavigatorWindow::zoomChangedSlot(double percent)
{
    const bool inAllowed = percent < percentBox_->maximum();
    const bool outAllowed = percent > percentBox_->minimum();
    if (inAllowed != zoomInAllowed_) {
        zoomInAllowed_ = inAllowed;
        emit zoomInEnabled(inAllowed);
    }
    if (outAllowed != zoomOutAllowed_) {
        zoomOutAllowed_ = outAllowed;
        emit zoomOutEnabled(outAllowed);
    }
}

void NavigatorWindow::zoomInSlot()
{
    stepZoom(1.25);
}

void NavigatorWindow::zoomOutSlot()
{
    stepZoom(0.8);
}

// Steps the box instead of the slider, whose whole positions are too coarse: 100 x 1.25 is 125,
// but the nearest position, 2, stands for about 124.83. A step from 1500 would reach 1875 and is
// held at 1600.
void NavigatorWindow::stepZoom(double factor)
{
    const double current = percentBox_->value();
    const double next = std::clamp(current * factor, percentBox_->minimum(), percentBox_->maximum());
    // Compared in hundredths, so that a step at a limit is no step at all.
    if (int(100 * next) != int(100 * current))
        percentBox_->setValue(next);
}

// As the slider's valueChanged is blocked here, the caller has to announce the returned position
// itself.
int NavigatorWindow::showZoomQuietly(double percent)
{
    const QSignalBlocker quietBox(percentBox_);
    const QSignalBlocker quietSlider(slider_->slider());
    percentBox_->setValue(percent);
    const int position = positionOf(percent);
    slider_->slider()->setValue(position);
    return position;
}

void NavigatorWindow::setRectSlot(const GRectF& rect, qreal zoom)
{
    navigator_->setRect(rect);
    // The same division as in the requests, so a view that reports exactly the zoom it was asked
    // for compares equal, and box and slider stay as they are.
    if (percentBox_->value() / 100 != zoom)
        emit zoomSliderChange(showZoomQuietly(zoom * 100));
    // Called directly, because showZoomQuietly keeps valueChanged from doing it and a slider move
    // skips it.
    zoomChangedSlot(percentBox_->value());
}
