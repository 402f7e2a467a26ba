/*
 * Gives the brushing tools one options page, one brush size and one strength, and runs a stroke
 * from press to release. The widgets live in a static state that createOptions() fills for the
 * first tool and the last tool's destructor deletes; each tool adds only its own sub-page. The
 * mouse handlers pass points to the Brushing of the current stroke and do nothing without one.
 * Size box and slider mirror each other, and brushSize() scales the box's value by pen pressure
 * while a tablet reports it.
 */
#include "ui/tools/BrushingTool.h"

#include "app/PersistentWidget.h"
#include "model/BrushSettings.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/common/ParameterStack.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

using SizeBox = PersistentWidget<QSpinBox, int>;

const QString helpPage = QStringLiteral("4-Tarnwick_Tools/Brush_Tools.htm");
const QString strengthName = QStringLiteral("Strength");

// What all brushing tools share. The widgets belong to the shared page; the guarded
// pointers turn null when it goes.
struct SharedBrushState {
    int instances = 0;
    QPointer<QWidget> page;
    QPointer<SizeBox> sizeBox;
    QPointer<QSlider> slider;
    QPointer<ParameterStack> parameters;
    QPointer<QStackedWidget> pageStack;
    // The document the brushing tools edit, told when the size changes the brush cursor.
    QPointer<GmModel> document;
    // Set by the first real pressure and cleared when a stroke is released; while it is false, the
    // pressure below is ignored.
    bool pressureActive = false;
    double pressure = 0;
};

SharedBrushState& shared()
{
    static SharedBrushState state;
    return state;
}

// Lets code that knows only the BrushSettings interface reach the shared brush. The size it reads
// includes pen pressure, while the size it sets is the plain one.
class ToolBrushSettings : public BrushSettings {
public:
    int brushSize() const override { return BrushingTool::brushSize(); }
    void setBrushSize(int size) override { BrushingTool::setBrushSize(size); }
    void setCleanStrength(int strength) override { BrushingTool::setCleanStrength(strength); }
};

} // namespace

BrushSettings& BrushingTool::settings()
{
    static ToolBrushSettings settings;
    return settings;
}

BrushingTool::BrushingTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
                           const QString& shortcut, const QString& description, QActionGroup* group, QWidget* menu,
                           QWidget* button, ToolOptions* toolOptions)
    : GmTool(context, name, title, icon, shortcut, description, group, menu, button, toolOptions)
    , sizeLabel(tr("Size") + QStringLiteral(": "))
    , strengthLabel(tr("Strength") + QStringLiteral(": "))
{
    // The destructor counts down again to find out when the shared page can go. The document is
    // that of the tool created last.
    ++shared().instances;
    shared().document = &document();
}

BrushingTool::~BrushingTool()
{
    delete stroke;
    // The shared page is not this tool's to delete (GmTool would): only its own part goes,
    // and the whole page with the last brushing tool.
    setOptionsPage(nullptr);
    delete toolPage_;
    if (--shared().instances == 0)
        delete shared().page;
}

QCursor BrushingTool::cursor() const
{
    return Qt::BlankCursor;
}

void BrushingTool::mousePress(QMouseEvent* event, const ImagePointF& point)
{
    if (event->button() != Qt::LeftButton)
        return;
    // brushing() is asked only after strokeStarted(), since a stroke made there does not exist
    // before. If there is still none, the press paints nothing.
    strokeStarted(point);
    if (Brushing* painted = brushing())
        painted->beginAt(point);
}

void BrushingTool::mouseMove(QMouseEvent* event, const ImagePointF& point)
{
    Brushing* painted = brushing();
    if (!(event->buttons() & Qt::LeftButton) || !painted)
        return;
    // With Shift held the line to the pointer is only previewed; without it, each move adds to the
    // stroke.
    if (event->modifiers() & Qt::ShiftModifier)
        painted->previewLineTo(point);
    else
        painted->lineTo(point);
}

void BrushingTool::mouseRelease(QMouseEvent* event, const ImagePointF& point)
{
    Brushing* painted = brushing();
    if (!painted || event->button() != Qt::LeftButton)
        return;
    painted->lineTo(point); // after a Shift preview: the straight line
    strokeFinished();
    // The next stroke takes the plain size until the tablet reports pressure again.
    shared().pressureActive = false;
}

void BrushingTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF& point)
{
    // Qt sends a double click in place of the second press, so without this a quick second dab
    // would be lost.
    mousePress(event, point);
}

void BrushingTool::escape()
{
    Brushing* painted = brushing();
    // Without a stroke, Escape keeps its general meaning. With one, the painting is cleared first,
    // so that strokeFinished() ends an empty stroke.
    if (!painted) {
        GmTool::escape();
        return;
    }
    painted->clear();
    strokeFinished();
    clearDragState();
}

bool BrushingTool::usesBrush() const
{
    return true;
}

int BrushingTool::brushDiameter() const
{
    return brushSize();
}

bool BrushingTool::isBrushSliderHeld() const
{
    return isSizeSliderDown();
}

void BrushingTool::setPenPressure(double pressure)
{
    setPressure(pressure);
}

bool BrushingTool::isEnabled() const
{
    return true;
}

void BrushingTool::install(GmTool* previous)
{
    // The page is shared, so the incoming tool has to bring its own part to the front and set
    // whether Strength can be used; the previous tool's choice would otherwise remain.
    if (shared().pageStack && toolPage_)
        shared().pageStack->setCurrentWidget(toolPage_);
    if (shared().parameters)
        shared().parameters->setParameterEnabled(strengthName, usesStrength());
    GmTool::install(previous);
}

void BrushingTool::uninstall(GmTool* next)
{
    delete stroke;
    // brushing() tells by this pointer whether a stroke exists, and the destructor deletes it
    // again, so it must not keep the old address.
    stroke = nullptr;
    GmTool::uninstall(next);
}

bool BrushingTool::usesStrength() const
{
    return true;
}

Brushing* BrushingTool::brushing() const
{
    return stroke ? &stroke->brushing() : nullptr;
}

QWidget* BrushingTool::createOptions()
{
    SharedBrushState& state = shared();
    // Only the first tool, or the first after the page was deleted, builds the shared widgets.
    // Later tools skip to adding their own sub-page.
    if (!state.page) {
        auto* page = new QWidget;
        auto* pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);

        auto* sizeRow = new QWidget;
        auto* sizeLayout = new QHBoxLayout(sizeRow);
        sizeLayout->setContentsMargins(0, 0, 0, 0);
        sizeRow->setToolTip(tr("Brush size for painting masks ( [ ] )"));
        sizeRow->setWhatsThis(
            tr("<p><b>Brush Size</b> ( [ ] )</p><p>To change a brush size drag the <b>Size</b> slider or enter a "
               "value. Alternatively use the short-cut &lsquo;[&rsquo; and &lsquo;]&rsquo; keys for quick "
               "adjustments.</p><p>The brush cursor is displayed at the center of your image while you adjust the "
               "size slider so that you can see exactly how large your brush will be.</p><p><b><i>Note:</i></b> "
               "When using a <b>Wacom</b> tablet, pen pressure determines brush size.</p>") +
            learnMoreLink(helpPage));

        GmModel* model = &document();
        auto* slider = new QSlider(Qt::Horizontal);
        // Pressing the slider already counts as a move, so the brush can be shown before the value
        // changes; letting go asks for a redraw.
        connect(slider, &QSlider::sliderPressed, model, &GmModel::brushSizeSliderMoved);
        connect(slider, &QSlider::sliderReleased, model, qOverload<>(&GmModel::signalDirtyImageSlot));
        connect(this, &BrushingTool::brushSizeSliderMoved, model, &GmModel::brushSizeSliderMoved);

        // The stored size, 0 when none: shown as 1 until the first image sets a size.
        auto* sizeBox = new SizeBox(nullptr, QStringLiteral("ToolOptions/Common"), QStringLiteral("Size"), 0, true);
        sizeBox->setSuffix(tr("px"));
        // The range comes before the slider is set and the signals are connected. It raises a
        // stored 0 to 1, which sliderPositionForSize() needs because it takes the root of size -
        // 1, and the correction does not run the sync slots.
        sizeBox->setRange(1, 400);
        // A new QSlider covers 0 to 99 and cuts off larger values, so its range has to be set
        // before its position.
        slider->setRange(0, sliderMaximum);
        slider->setValue(sliderPositionForSize(sizeBox->value()));
        connect(sizeBox, &QSpinBox::valueChanged, this, &BrushingTool::syncBrushSizeToSlider);
        connect(slider, &QSlider::valueChanged, this, &BrushingTool::syncBrushSizeFromSlider);

        sizeLayout->addWidget(new QLabel(sizeLabel));
        sizeLayout->addWidget(slider);
        sizeLayout->addWidget(sizeBox);
        pageLayout->addWidget(sizeRow);

        auto* parameters = new ParameterStack(Qt::Horizontal, ParameterStack::SliderBetween |
                                                                  ParameterStack::SunkenSeparators);
        parameters->group = QStringLiteral("ToolOptions/Common");
        parameters->addParameter(strengthName, strengthLabel, 0, 7, 0, QString(), this, nullptr,
                                 SLOT(strengthChangedSlot(int)), false);
        parameters->setParameterHelp(
            strengthName, tr("Determines how far your mask selections will grow"),
            tr("<p><b>Brush Strength</b></p><p>Determines how far your brush strokes will &lsquo;grow&rsquo;.</p>"
               "<p>A <b>Strength</b> of greater than zero may flood-fill into other objects similar in color and "
               "texture. The greater the strength, the less similar an object has to be for it to be filled.</p>") +
                learnMoreLink(helpPage));
        if (parameters->layout())
            parameters->layout()->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(parameters);

        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        pageLayout->addWidget(line);

        auto* pageStack = new QStackedWidget;
        pageLayout->addWidget(pageStack);
        pageLayout->addStretch(1);

        state.page = page;
        state.sizeBox = sizeBox;
        state.slider = slider;
        state.parameters = parameters;
        state.pageStack = pageStack;
    }
    toolPage_ = createToolPage();
    state.pageStack->addWidget(toolPage_);
    return state.page;
}

int BrushingTool::brushSize()
{
    const SharedBrushState& state = shared();
    // Without the options page there is no box to read, so a fixed size is used.
    if (!state.sizeBox)
        return 10;
    const int size = state.sizeBox->value();
    if (!state.pressureActive)
        return size;
    // Rounded up: size 50 at pressure 0.25 gives 12.5 and so 13, while size 5 at 0.1 gives 1. The
    // result stays within 1 to 400, the range of the box.
    const double scaled = std::ceil(size * state.pressure);
    if (!(scaled >= 2)) // also a NaN pressure reported after a real one
        return 1;
    return int(std::min(scaled, 400.0));
}

void BrushingTool::setBrushSize(int size)
{
    // The box holds the size to 1..400, and its change signal moves the slider along.
    if (shared().sizeBox)
        shared().sizeBox->setValue(size);
    if (GmModel* model = shared().document)
        emit model->cursorChanged(nullptr);
}

void BrushingTool::setPressure(double pressure)
{
    // Zero and NaN are stored but do not switch pressure on, so a device without pressure keeps
    // the plain size. Once pressure is on, a zero shrinks the brush to 1.
    shared().pressure = pressure;
    if (pressure != 0 && !std::isnan(pressure))
        shared().pressureActive = true;
}

bool BrushingTool::isSizeSliderDown()
{
    return shared().slider && shared().slider->isSliderDown();
}

int BrushingTool::strength()
{
    // Stays 0 when the shared page does not exist.
    int value = 0;
    if (shared().parameters)
        shared().parameters->value(strengthName, value);
    return value;
}

int BrushingTool::sizeForSliderPosition(int position, int maximum)
{
    // The square gives small brushes more of the slider's travel: the start gives 1, the middle
    // 0.25 x 399 = 99.75, cut to 99, plus 1 = 100, and the end 400. The maximum must not be 0.
    const float q = float(position) / float(maximum);
    const double squared = double(q) * double(q);
    return int(float(squared) * 399.0f) + 1;
}

int BrushingTool::sliderPositionForSize(int size, int maximum)
{
    // The inverse, with 0.0025062656 standing for 1/399, but cut to a whole position. With a
    // maximum of 100, size 100 gives position 49, which maps back to 96, so a size does not always
    // survive the round trip.
    return int(std::sqrt(float(size - 1) * 0.0025062656f) * float(maximum));
}

void BrushingTool::increaseBrushSizeSlot()
{
    // Grows by about 3 %, and by at least 1 for small brushes: 1 becomes 2, 10 becomes 11 and 100
    // becomes 104.
    setBrushSize(int((brushSize() + 1) * 1.03 + 0.5));
}

void BrushingTool::decreaseBrushSizeSlot()
{
    // Undoes the step above, as the factor is 1/1.03: 104 becomes 100 and 11 becomes 10. From 1
    // the result is 0, which the box raises to 1 again.
    setBrushSize(int(brushSize() * 0.970873786407767 + 0.5 - 1.0));
}

void BrushingTool::syncBrushSizeFromSlider(int position)
{
    if (SizeBox* box = shared().sizeBox) {
        // Without the blocker the box would move the slider back through syncBrushSizeToSlider(),
        // and rounding could shift it under the user's hand.
        const QSignalBlocker blocker(box);
        box->setValue(sizeForSliderPosition(position, shared().slider ? shared().slider->maximum() : sliderMaximum));
    }
    emit brushSizeSliderMoved();
}

void BrushingTool::syncBrushSizeToSlider(int size)
{
    if (QSlider* slider = shared().slider) {
        // Blocked for the same reason in the other direction: a typed 100 could otherwise come
        // back from the slider as 96.
        const QSignalBlocker blocker(slider);
        slider->setValue(sliderPositionForSize(size, slider->maximum()));
    }
}

// Nothing has to be stored here, because strength() reads the shared row on each call.
// createOptions() connects the row to this slot by name.
void BrushingTool::strengthChangedSlot(int) {}
