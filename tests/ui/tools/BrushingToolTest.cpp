// Painting strokes with a brushing tool on the canvas, and the size, pressure and Strength
// all brushing tools share.
#include "ToolCanvas.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "model/GmBrushing.h"
#include "ui/tools/BrushingTool.h"

#include <QLabel>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabletEvent>

#include <memory>

namespace {

// A brushing tool that keeps each finished stroke's mask and painted area.
class RecordingBrushTool : public BrushingTool {
public:
    // The options are created in this body and not by the base constructor, because only here do
    // virtual calls such as createToolPage() reach this class's overrides, and strength_ is
    // already set for usesStrength().
    explicit RecordingBrushTool(const QString& name = "Test Brush", bool strength = true)
        : BrushingTool(testToolContext(), name, name, QIcon(), QString(), QString())
        , strength_(strength)
    {
        setOptionsPage(createOptions());
    }

    QColor paintColour() const override { return Qt::red; }
    bool usesStrength() const override { return strength_; }
    QWidget* createToolPage() override { return new QLabel(name()); }
    // Counts the start, then wipes and reuses a stroke that is still there, or else makes a new
    // one. Since strokeFinished() leaves none behind, the start after a finished stroke takes the
    // second path.
    Brushing* strokeStarted(const ImagePointF&) override
    {
        ++started;
        if (Brushing* reused = brushing()) {
            reused->clear();
            return reused;
        }
        stroke = new GmBrushing(paintColour());
        return brushing();
    }
    // The mask and the area are copied out before the delete, because both are read from the
    // stroke. Resetting the pointer makes the next strokeStarted() build a new stroke and keeps it
    // off the deleted one.
    void strokeFinished() override
    {
        // One bit per pixel, so that painted() can read each pixel as index 0 or 1.
        finishedMasks.append(brushing()->toImage().convertToFormat(QImage::Format_Mono));
        finishedAreas.append(brushing()->boundingReducedRect());
        delete stroke;
        stroke = nullptr;
    }

    int started = 0;
    QList<QImage> finishedMasks;
    QList<QRectF> finishedAreas;

private:
    bool strength_;
};

// The shared page's controls.
QSpinBox* sizeBox(QWidget* page)
{
    return page->findChild<QSpinBox*>("ToolOptions/Common/Size");
}
// Goes through the size box: the result is the first slider found below the widget that holds the
// box.
QSlider* sizeSlider(QWidget* page)
{
    return sizeBox(page)->parentWidget()->findChild<QSlider*>();
}
QSpinBox* strengthBox(QWidget* page)
{
    return page->findChild<QSpinBox*>("ToolOptions/Common/Strength");
}

// Expects a mask in the one-bit format that strokeFinished() stores, where index 1 is a painted
// pixel.
bool painted(const QImage& mask, int x, int y)
{
    return mask.pixelIndex(x, y) == 1;
}

class BrushingToolTest : public ToolCanvas {
protected:
    // Each test starts with the tool installed and a size of 4, on which the expected areas and
    // slider positions below rest.
    BrushingToolTest()
    {
        EXPECT_TRUE(tool.installSlot());
        BrushingTool::setBrushSize(4);
    }

    // A pen event of the given pressure on the canvas.
    void pen(double pressure)
    {
        static const QPointingDevice device("pen", 4711, QInputDevice::DeviceType::Stylus,
                                            QPointingDevice::PointerType::Pen,
                                            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                            1, 2);
        const QPointF at(150, 100);
        QTabletEvent event(QEvent::TabletMove, &device, at, canvas()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0,
                           Qt::NoModifier, Qt::NoButton, Qt::LeftButton); // the pen touches
        // sendEvent() delivers before it returns, so the event may live on the stack and a test
        // can read the brush size right after the call.
        QApplication::sendEvent(canvas(), &event);
    }

    // As a member of this class it is built after the canvas of the base fixture and destroyed
    // before it.
    RecordingBrushTool tool;
};

TEST_F(BrushingToolTest, ALeftDragPaintsOneStrokeThatIsListedUntilItIsFinished)
{
    press({10, 10});
    ASSERT_EQ(model()->brushings().size(), 1);
    move({20, 10});
    move({30, 10});
    release({30, 10});
    EXPECT_TRUE(model()->brushings().isEmpty());
    ASSERT_EQ(tool.finishedMasks.size(), 1);
    const QImage& mask = tool.finishedMasks.at(0);
    EXPECT_EQ(mask.size(), QSize(60, 40)) << "the working image at divisor 1";
    // The moves stop at x 20 and 30 and a brush of 4 reaches 2 pixels to each side, so x 25 is
    // painted only if the points are joined.
    EXPECT_TRUE(painted(mask, 10, 10) && painted(mask, 25, 10) && painted(mask, 30, 10));
    EXPECT_FALSE(painted(mask, 20, 20));
    // Half the size of 4 is added around the path: x from 10 - 2 = 8 to 30 + 2 = 32 gives the
    // width of 24, and y from 8 to 12 the height of 4.
    EXPECT_EQ(tool.finishedAreas.at(0), QRectF(8, 8, 24, 4));
}

TEST_F(BrushingToolTest, RightAndMiddleButtonsPaintNothing)
{
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        drag({{10, 10}, {20, 20}}, button);
        // Nothing is reset between the two buttons, so the second pass also proves that the first
        // left nothing behind.
        EXPECT_EQ(tool.started, 0);
        EXPECT_TRUE(tool.finishedMasks.isEmpty());
        EXPECT_TRUE(model()->brushings().isEmpty());
    }
    move({25, 25}); // no button held
    EXPECT_TRUE(model()->brushings().isEmpty());
}

TEST_F(BrushingToolTest, ShiftDrawsAStraightLineFromTheLastPaintedPointAtTheRelease)
{
    press({10, 10});
    move({12, 10});
    modifiers = Qt::ShiftModifier;
    const QImage before = tool.brushing()->toImage();
    // The first preview goes straight down, so a preview left in the mask would show at (12, 25),
    // well off the final line.
    move({12, 30});
    move({50, 30});
    EXPECT_EQ(tool.brushing()->toImage(), before) << "previews only";
    release({50, 30});
    ASSERT_EQ(tool.finishedMasks.size(), 1);
    const QImage& mask = tool.finishedMasks.at(0);
    // The middle of that line: (12 + 50) / 2 = 31 and (10 + 30) / 2 = 20.
    EXPECT_TRUE(painted(mask, 31, 20)) << "the line from (12, 10) to (50, 30)";
    EXPECT_FALSE(painted(mask, 12, 25)) << "nothing along the first preview";
}

TEST_F(BrushingToolTest, ADoubleClickStartsAStrokeLikeAPress)
{
    doubleClick({20, 20});
    // The first click is a stroke of its own and the double-click event starts another, which is
    // why the mask at index 1 is the one to look at.
    EXPECT_EQ(tool.started, 2);
    ASSERT_EQ(tool.finishedMasks.size(), 2);
    EXPECT_TRUE(painted(tool.finishedMasks.at(1), 20, 20));
}

TEST_F(BrushingToolTest, EscapeMidStrokeLeavesNoStrokeAndTheReleaseNothingToFinish)
{
    press({10, 10});
    move({30, 20});
    // Escape also ends the stroke through strokeFinished(), but with nothing painted, so one null
    // area is recorded. The later release must not add a second.
    tool.escape();
    EXPECT_TRUE(model()->brushings().isEmpty());
    ASSERT_EQ(tool.finishedAreas.size(), 1);
    EXPECT_TRUE(tool.finishedAreas.at(0).isNull()) << "finished empty";
    EXPECT_EQ(tool.mouseState(), GmTool::Released);
    release({30, 20});
    EXPECT_EQ(tool.finishedAreas.size(), 1);
}

TEST_F(BrushingToolTest, SwitchingToolsMidStrokeDropsTheStroke)
{
    RecordingBrushTool other("Other Brush");
    press({10, 10});
    move({30, 20});
    EXPECT_TRUE(other.installSlot());
    EXPECT_TRUE(model()->brushings().isEmpty());
    // The pointer has to be cleared along with the model's list, or the tool would take up the
    // dropped stroke at its next start.
    EXPECT_EQ(tool.brushing(), nullptr);
}

TEST_F(BrushingToolTest, PenPressureScalesTheSizeUntilTheEndOfTheStroke)
{
    BrushingTool::setBrushSize(10);
    // The scaled size is rounded up: 10 * 0.37 = 3.7 gives 4.
    pen(0.37);
    EXPECT_EQ(BrushingTool::brushSize(), 4);
    // Set past the pen, so that a repeated 0.37 handed on by mistake would show as a size of 4
    // instead of 9.
    BrushingTool::setPressure(0.9);
    pen(0.37); // unchanged since the last pen event: not handed on again
    EXPECT_EQ(BrushingTool::brushSize(), 9);
    // This value tells rounding up from rounding to nearest: 10 * 0.61 = 6.1 gives 7, not 6.
    pen(0.61);
    EXPECT_EQ(BrushingTool::brushSize(), 7);
    click({10, 10});
    EXPECT_EQ(BrushingTool::brushSize(), 10) << "the stroke's end drops the pressure";

    struct Case {
        int size;
        double pressure;
        int expected;
    };
    // 100 * 0.004 = 0.4 rounds up to 1 and 3 * 0.5 = 1.5 to 2. A pressure of zero or one that is
    // not a number still has to give a brush of 1.
    for (const Case& c : {Case{100, 0.004, 1}, Case{3, 0.5, 2}, Case{10, 0.0, 1}, Case{10, NAN, 1}}) {
        // No stroke ends between the cases, so from the second on the size is set after an earlier
        // setPressure() and must still be taken as the full size.
        BrushingTool::setBrushSize(c.size);
        BrushingTool::setPressure(0.5); // on
        BrushingTool::setPressure(c.pressure);
        EXPECT_EQ(BrushingTool::brushSize(), c.expected) << c.size << " at " << c.pressure;
    }
    // The pressure is static and outlives this tool, so a last stroke drops it before the next
    // test.
    click({10, 10});
}

TEST_F(BrushingToolTest, APenWithoutTheBrushOrThePreferenceChangesNoSize)
{
    BrushingTool::setBrushSize(10);
    prefs->useTabletPressure = false;
    pen(0.23);
    EXPECT_EQ(BrushingTool::brushSize(), 10);
    prefs->useTabletPressure = true;
    QStringList log;
    RecordingTool plain("Plain", &log, 63);
    EXPECT_TRUE(plain.installSlot());
    // The preference is on again, so only the current tool can be the reason now. The pressure
    // differs from 0.23, which rules out the check for repeated values.
    pen(0.29);
    EXPECT_EQ(BrushingTool::brushSize(), 10);
}

TEST_F(BrushingToolTest, SizeSliderAndKeysFollowTheirLaws)
{
    QWidget* page = tool.optionsPage();
    QSlider* slider = sizeSlider(page);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximum(), 100);
    QSignalSpy moved(model(), &GmModel::brushSizeSliderMoved);
    // The pairs fit the square of the position divided by 25, with 1 as the least size: 10 gives
    // 100 / 25 = 4, and 100 gives 10000 / 25 = 400. The slider stands at 8 for the fixture's size,
    // so position 0 is a real change too and all four moves are counted.
    for (auto [position, size] : {std::pair{0, 1}, {10, 4}, {50, 100}, {100, 400}}) {
        slider->setValue(position);
        EXPECT_EQ(BrushingTool::brushSize(), size) << "slider " << position;
        EXPECT_EQ(slider->value(), position) << "the slider is not moved back";
    }
    EXPECT_EQ(moved.count(), 4);
    BrushingTool::setBrushSize(4);
    EXPECT_EQ(slider->value(), 8) << "and 8 would give 3: the laws need not meet";

    QSignalSpy cursor(model(), &GmModel::cursorChanged);
    // The step grows with the size, 1 at size 1 and 4 at size 100, and the keys stop at the limits
    // 1 and 400.
    for (auto [from, key, to] : {std::tuple{1, ']', 2}, {1, '[', 1}, {400, ']', 400}, {100, '[', 96}, {100, ']', 104}}) {
        BrushingTool::setBrushSize(from);
        if (key == ']')
            tool.increaseBrushSizeSlot();
        else
            tool.decreaseBrushSizeSlot();
        EXPECT_EQ(BrushingTool::brushSize(), to) << from << ' ' << key;
    }
    ASSERT_FALSE(cursor.isEmpty());
    EXPECT_EQ(cursor.last().at(0).value<const QCursor*>(), nullptr) << "the outline is redrawn, the cursor kept";
}

TEST_F(BrushingToolTest, ToolsShareOnePageAndEachShowsItsOwnOptionsAndStrength)
{
    // Held by pointer so that it can be destroyed halfway through, while the fixture's tool lives
    // on.
    auto exact = std::make_unique<RecordingBrushTool>("Exact Brush", false);
    EXPECT_EQ(exact->optionsPage(), tool.optionsPage());
    QWidget* page = tool.optionsPage();
    auto* stack = page->findChild<QStackedWidget*>();
    EXPECT_EQ(stack->count(), 2);

    EXPECT_TRUE(exact->installSlot());
    EXPECT_EQ(qobject_cast<QLabel*>(stack->currentWidget())->text(), "Exact Brush");
    EXPECT_FALSE(strengthBox(page)->isEnabled());
    // Installed again before the other tool goes, so the one destroyed below is not the current
    // one.
    EXPECT_TRUE(tool.installSlot());
    EXPECT_EQ(qobject_cast<QLabel*>(stack->currentWidget())->text(), "Test Brush");
    EXPECT_TRUE(strengthBox(page)->isEnabled());
    strengthBox(page)->setValue(5);
    EXPECT_EQ(BrushingTool::strength(), 5);

    exact.reset();
    EXPECT_EQ(stack->count(), 1) << "the page stays with the remaining tool";
    EXPECT_EQ(tool.optionsPage(), page);
}

// Without any brushing tool there is no page: the statics answer alone, and the size the page
// held is remembered for the next one.
TEST(BrushingToolStatics, AnswerWithoutAPageAndTheSizeIsRememberedForTheNext)
{
    // Sizes stored by earlier tests would otherwise turn up in the first page made here.
    clearUserSettings();
    EXPECT_EQ(BrushingTool::brushSize(), 10);
    EXPECT_EQ(BrushingTool::strength(), 0);
    EXPECT_FALSE(BrushingTool::isSizeSliderDown());
    {
        // The block ends the life of the only brushing tool and so of the page, which is when the
        // 37 is stored.
        RecordingBrushTool tool;
        EXPECT_EQ(BrushingTool::brushSize(), 1) << "nothing stored: 1 until an image sets a size";
        BrushingTool::setBrushSize(37);
    }
    // Without a page the answer is the fixed 10 again and not the stored 37, which only a new page
    // takes up.
    EXPECT_EQ(BrushingTool::brushSize(), 10);
    RecordingBrushTool again;
    EXPECT_EQ(BrushingTool::brushSize(), 37);
}

} // namespace
