// The colour display's selections: clicks, drags and edge drags, Color Sampler picks with their
// modifiers, re-quantisation, what is sent to the status array and when; and the axis labels.
#include "model/GmModel.h"
#include "ui/colourworkspace/AxisWidget.h"
#include "ui/colourworkspace/ColourDisplay.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Vn::colour::channel;

// Set values as "lo-hi" runs joined by commas: "0-7,248-255".
QString runs(const std::vector<bool>& values)
{
    // A run is written when its end is found, so neighbouring selected cells merge into one:
    // values 0 to 15 give "0-15", not "0-7,8-15". A single value v is written "v-v", and an empty
    // selection gives an empty string.
    QStringList parts;
    for (int v = 0; v < int(values.size()); ++v) {
        if (!values[size_t(v)])
            continue;
        int end = v;
        while (end + 1 < int(values.size()) && values[size_t(end) + 1])
            ++end;
        parts << QStringLiteral("%1-%2").arg(v).arg(end);
        // The loop's own ++v then steps to the value after the run, which is known to be unset or
        // past the end.
        v = end;
    }
    return parts.join(QLatin1Char(','));
}

// The horizontal values (columns) or the vertical values (rows) that carry a selected pair.
std::vector<bool> valuesAlong(const MapSelection& map, bool columns)
{
    // One selected pair is enough to mark its column or row, so a mark says nothing about how much
    // of that column is selected. isRectangle closes this gap.
    std::vector<bool> values(256);
    for (int v = 0; v < 256; ++v)
        for (int h = 0; h < 256; ++h)
            if (map.test(mapIndex(h, v)))
                values[size_t(columns ? h : v)] = true;
    return values;
}

std::vector<bool> columnsOf(const MapSelection& map)
{
    // The flag picks which half of the pair is kept: true for the horizontal value, false for the
    // vertical one.
    return valuesAlong(map, true);
}

std::vector<bool> rowsOf(const MapSelection& map)
{
    return valuesAlong(map, false);
}

// Whether the selection is exactly the rectangle of its columns by its rows.
bool isRectangle(const MapSelection& map)
{
    // The product of columns and rows is the smallest rectangle pattern that covers the selection.
    // Cells 16-23 by 200-207 and 96-103 by 48-55 together fail, because the product also holds
    // (16, 48). An empty selection passes, so the tests check the runs or the count as well.
    const std::vector<bool> columns = columnsOf(map);
    const std::vector<bool> rows = rowsOf(map);
    for (int v = 0; v < 256; ++v)
        for (int h = 0; h < 256; ++h)
            if (map.test(mapIndex(h, v)) != (columns[size_t(h)] && rows[size_t(v)]))
                return false;
    return true;
}

// Shows a 200 x 160 display beside a plain widget that stands for the area around it. The document
// is the process's single GmModel, while the display is new for each test and so starts with no
// selection. The helpers send left-button events in the display's own coordinates.
class ColourDisplayTest : public ::testing::Test {
protected:
    ColourDisplayTest()
    {
        // The window is the parent of both widgets and deletes them, so the raw pointers are not
        // freed here. Their geometries do not overlap: the outside widget ends at 40 and the
        // display starts at 50.
        window.resize(400, 300);
        display = new ColourDisplay(&window);
        display->setDocument(*GmModel::instance());
        display->setGeometry(50, 50, kW, kH);
        outside = new QWidget(&window);
        outside->setGeometry(0, 0, 40, 40);
        window.show();
    }
    ~ColourDisplayTest() override
    {
        // Leave no button recorded as held for the next test.
        if (QApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(outside, Qt::LeftButton, {}, QPoint(1, 1));
    }

    void press(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(display, Qt::LeftButton, modifiers, point);
    }
    void moveTo(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // QTest::mouseMove takes no modifiers, so the general mouseEvent is used. The move names
        // no button of its own; a drag is a move between press() and release().
        QTest::mouseEvent(QTest::MouseMove, display, Qt::NoButton, modifiers, point);
    }
    void release(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(display, Qt::LeftButton, modifiers, point);
    }
    void click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // Both halves carry the same modifiers, so a click is a drag that starts and ends at one
        // point.
        press(point, modifiers);
        release(point, modifiers);
    }
    // A press beside the display, as the panel's filter sees it before the moves it forwards.
    void pressBeside(int edge)
    {
        // The press goes to the outside widget and the edge is handed to the display afterwards.
        // The tests then send the moves and the release to the display itself, which also ends the
        // button state this press began.
        QTest::mousePress(outside, Qt::LeftButton, {}, QPoint(1, 1));
        display->beginEdgeDrag(edge);
    }

    QString selected() const { return runs(display->effectiveBins()); }
    // x of a point in the cell holding value v (5 bits kept: cells of 8 values).
    static int xOf(int v) { return (v * kW + 254) / 255; }

    // The width is smaller than the 256 values, so one pixel step covers more than one value. xOf
    // rounds up so that x * 255 / kW does not fall below v: v = 100 gives x = 79, and 79 * 255 /
    // 200 gives 100 again, in the cell 96..103.
    static constexpr int kW = 200;
    static constexpr int kH = 160;
    QWidget window;
    ColourDisplay* display = nullptr;
    QWidget* outside = nullptr;
};

TEST_F(ColourDisplayTest, ClicksSelectOneCellShiftAddsAltRemovesAndAPlainClickReplaces)
{
    // The steps build on each other: each click starts from the selection the one before it left,
    // so their order matters.
    click(QPoint(0, 10));
    EXPECT_EQ(selected(), "0-7");
    // x = kW lies one pixel past the last column of the widget. It maps to 200 * 255 / 200 = 255,
    // in the cell 248..255.
    click(QPoint(kW, 10));
    EXPECT_EQ(selected(), "248-255") << "the right edge is the top cell";

    click(QPoint(xOf(100), 10), Qt::ShiftModifier);
    EXPECT_EQ(selected(), "96-103,248-255");
    // This differs from a Color Sampler pick, where Shift with Alt replaces the selection.
    click(QPoint(xOf(20), 10), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(selected(), "16-23,96-103,248-255") << "Shift with Alt adds";
    click(QPoint(xOf(100), 10), Qt::AltModifier);
    EXPECT_EQ(selected(), "16-23,248-255") << "Alt alone removes";
    // xOf(60) is 48, which maps back to 61 and not 60. Both lie in the cell 56..63, so the
    // rounding does not show.
    click(QPoint(xOf(60), 10), Qt::ControlModifier);
    EXPECT_EQ(selected(), "56-63") << "a drag ignores Ctrl: a plain click replaces";
}

TEST_F(ColourDisplayTest, DragsSelectWholeCellsInEitherDirectionUpToTheEdges)
{
    // The drag starts in the cell 24..31 and ends in 88..95. Both end cells are taken whole, which
    // gives 24-95 although the points stand for about 30 and 90.
    press(QPoint(xOf(30), 10));
    moveTo(QPoint(xOf(90), 10));
    release(QPoint(xOf(90), 10));
    const QString forward = selected();
    EXPECT_EQ(forward, "24-95");

    press(QPoint(xOf(90), 10));
    moveTo(QPoint(xOf(30), 10));
    release(QPoint(xOf(30), 10));
    EXPECT_EQ(selected(), forward) << "a reversed drag selects the same cells";

    // The pointer ends 70 pixels beyond the right edge, where the formula would give a value above
    // 255. The selection must stop at 255 and still include the start cell 200..207.
    press(QPoint(xOf(200), 10));
    moveTo(QPoint(kW + 70, 10));
    release(QPoint(kW + 70, 10));
    EXPECT_EQ(selected(), "200-255") << "a drag that leaves on the right reaches the last value";
}

TEST_F(ColourDisplayTest, MapEdgeDragsSweepFromTheEntryEdgeToThePointer)
{
    display->setMode(ColourDisplay::ColourMap);
    // Vertical value of y is ((H - y) / H) x 255: y = 100 gives 95, in the cell 88..95.
    pressBeside(ColourDisplay::TopEdge);
    // The pointer's x has no influence on a drag from the top: the sweep runs from value 255 down
    // to the pointer's row over the full width.
    moveTo(QPoint(xOf(40), 100));
    // Asked between the move and the release, while the drag that began outside is still going on.
    EXPECT_TRUE(display->isSelecting());
    release(QPoint(xOf(40), 100));
    MapSelection map = display->effectiveMap();
    EXPECT_TRUE(isRectangle(map));
    EXPECT_EQ(runs(columnsOf(map)), "0-255") << "from above: every horizontal value";
    EXPECT_EQ(runs(rowsOf(map)), "88-255") << "and the rows from the pointer's cell to the top";

    // Without modifiers each new drag replaces the last selection, so nothing has to be cleared
    // between the three drags.
    pressBeside(ColourDisplay::LeftEdge);
    moveTo(QPoint(xOf(100), 100));
    release(QPoint(xOf(100), 100));
    map = display->effectiveMap();
    EXPECT_TRUE(isRectangle(map));
    EXPECT_EQ(runs(columnsOf(map)), "0-103") << "from the left: columns from 0 to the pointer's cell";
    EXPECT_EQ(runs(rowsOf(map)), "0-255") << "and every vertical value";

    // A press inside selects the rectangle between the two points.
    press(QPoint(xOf(10), 100));
    // Going down lowers the vertical value: y = 150 gives 10 / 160 * 255 = 15, in the cell 8..15.
    // With y = 100 in 88..95 the rows are 8-95, and the columns run from the cell of 10 to the
    // cell of 20.
    moveTo(QPoint(xOf(20), 150));
    release(QPoint(xOf(20), 150));
    map = display->effectiveMap();
    EXPECT_EQ(runs(columnsOf(map)), "8-23");
    EXPECT_EQ(runs(rowsOf(map)), "8-95");
}

TEST_F(ColourDisplayTest, PicksAddRemoveOrReplaceExactlyTheColoursCell)
{
    // The mode and the channels are set before the pick, since they decide which two parts of the
    // colour form the pair. Here red 20 gives columns 16..23 and green 200 gives rows 200..207;
    // blue plays no part.
    display->setMode(ColourDisplay::ColourMap);
    display->setChannels(Vn::colour::red, Vn::colour::green);
    // highlightChanged is overloaded, so the signature picks the signal that carries a map image.
    // The histogram's signal carries a vector of values instead.
    QSignalSpy sent(display, qOverload<QImage, channel, channel, LmStatusSet>(&ColourDisplay::highlightChanged));

    display->colourPicked(QColor(20, 200, 7), Qt::NoModifier);
    MapSelection map = display->effectiveMap();
    EXPECT_EQ(map.count(), 64u) << "one 8 x 8 cell";
    EXPECT_TRUE(isRectangle(map));
    EXPECT_EQ(runs(columnsOf(map)), "16-23");
    EXPECT_EQ(runs(rowsOf(map)), "200-207");
    // An assertion and not an expectation, because last() on an empty spy would read past the
    // list.
    ASSERT_GE(sent.count(), 1);
    const QImage image = sent.last().at(0).value<QImage>();
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    // The row in the sent image is the vertical value itself. On the screen the same value is
    // drawn on row 255 - v, so the two must not be mixed up.
    EXPECT_EQ(image.pixelIndex(16, 200), 1) << "index 1 at (horizontal, vertical)";
    EXPECT_EQ(image.pixelIndex(15, 200), 0);
    EXPECT_EQ(image.pixelIndex(16, 208), 0);

    // The added cell is 96..103 by 48..55. It shares no pair with the first, so the count doubles
    // from 64 to 128.
    display->colourPicked(QColor(100, 50, 0), Qt::ShiftModifier);
    EXPECT_EQ(display->effectiveMap().count(), 128u) << "Shift adds a second cell";
    // Blue is 0 here and was 7 in the first pick. The cell is found all the same, because only the
    // red and green channels are compared.
    display->colourPicked(QColor(20, 200, 0), Qt::AltModifier);
    map = display->effectiveMap();
    EXPECT_EQ(map.count(), 64u) << "Alt removes the first";
    EXPECT_EQ(runs(columnsOf(map)), "96-103");
    // The first cell was removed just before, so adding would leave both column runs. A single run
    // proves that the old cell 96-103 is gone.
    display->colourPicked(QColor(20, 200, 0), Qt::ShiftModifier | Qt::AltModifier);
    map = display->effectiveMap();
    EXPECT_EQ(runs(columnsOf(map)), "16-23") << "any other combination replaces";
    display->colourPicked(QColor(100, 50, 0), Qt::ShiftModifier | Qt::ControlModifier);
    map = display->effectiveMap();
    EXPECT_EQ(map.count(), 64u) << "Shift+Ctrl replaces";
    EXPECT_EQ(runs(columnsOf(map)), "96-103");

    display->setMode(ColourDisplay::Histogram);
    // Clears what the map picks left, so the run that follows can come from the histogram pick
    // alone.
    display->unHighlight();
    display->colourPicked(QColor(20, 200, 0), Qt::NoModifier);
    EXPECT_EQ(selected(), "16-23") << "a histogram pick selects the horizontal value's cell";
}

TEST_F(ColourDisplayTest, CoarserCellsTakeTheStateOfTheirFirstValue)
{
    // At 5 bits the selected cell is 8..15. At 4 bits it becomes the upper half of the cell 0..15,
    // whose first value 0 is not selected, so the whole new cell ends up unselected.
    press(QPoint(xOf(8), 10));
    release(QPoint(xOf(8), 10));
    ASSERT_EQ(selected(), "8-15");
    display->setColourBits(4);
    EXPECT_EQ(selected(), "");
    EXPECT_FALSE(display->hasHighlight()) << "the emptied selection was sent";

    // The opposite case: 0..7 holds the first value of the coarser cell 0..15, so the selection
    // grows to the whole cell.
    display->setColourBits(5);
    click(QPoint(0, 10));
    ASSERT_EQ(selected(), "0-7");
    display->setColourBits(4);
    EXPECT_EQ(selected(), "0-15");

    display->setMode(ColourDisplay::ColourMap);
    display->setColourBits(5);
    display->setChannels(Vn::colour::red, Vn::colour::green);
    // The picks select columns 0-7 by rows 16-23 and columns 8-15 by rows 40-47. At 4 bits the
    // first falls in the cell that starts at (0, 16), which was selected. The second falls in the
    // one that starts at (0, 32), which was not, and it is dropped.
    display->colourPicked(QColor(0, 16, 0), Qt::NoModifier);
    display->colourPicked(QColor(8, 40, 0), Qt::ShiftModifier);
    display->setColourBits(4);
    const MapSelection map = display->effectiveMap();
    EXPECT_TRUE(isRectangle(map));
    EXPECT_EQ(runs(columnsOf(map)), "0-15");
    EXPECT_EQ(runs(rowsOf(map)), "16-31") << "only the new cell whose first pair was selected is kept";
}

TEST_F(ColourDisplayTest, OnlyAChangedSelectionIsSentAndClearingAlwaysIs)
{
    QSignalSpy sent(display, qOverload<const std::vector<bool>&, channel, LmStatusSet>(&ColourDisplay::highlightChanged));
    QSignalSpy cleared(display, &ColourDisplay::unHighlit);
    EXPECT_FALSE(display->hasHighlight());

    press(QPoint(xOf(40), 10));
    EXPECT_TRUE(display->hasHighlight());
    // The count is kept as a baseline instead of being fixed at one, so the later checks measure
    // just what each step adds.
    const int afterPress = sent.count();
    ASSERT_GE(afterPress, 1);
    EXPECT_EQ(runs(sent.last().at(0).value<std::vector<bool>>()), "40-47");
    EXPECT_EQ(sent.last().at(1).value<channel>(), display->horizontalChannel());
    EXPECT_EQ(sent.last().at(2).value<LmStatusSet>(), LmStatusSet(15));

    // xOf(43) is 34, which maps to 43 and stays in the cell 40..47, so the selection is the same
    // as after the press.
    moveTo(QPoint(xOf(43), 10));
    EXPECT_EQ(sent.count(), afterPress) << "a move within the same cell sends nothing";
    // The pointer reaches the cell 56..63, so the selection grows to 40-63 and is sent once.
    moveTo(QPoint(xOf(60), 10));
    EXPECT_EQ(sent.count(), afterPress + 1);
    release(QPoint(xOf(60), 10));
    EXPECT_EQ(sent.count(), afterPress + 1) << "the release sends nothing";

    const int clearsBefore = cleared.count();
    // The first call empties a selection and the second finds it empty already. Both must send and
    // both must announce the clearing: one send from the move plus two from here make afterPress +
    // 3.
    display->unHighlight();
    EXPECT_FALSE(display->hasHighlight());
    display->unHighlight();
    EXPECT_EQ(sent.count(), afterPress + 3) << "clearing sends even an empty selection";
    EXPECT_EQ(cleared.count(), clearsBefore + 2);
    EXPECT_EQ(runs(sent.last().at(0).value<std::vector<bool>>()), "");
}

TEST_F(ColourDisplayTest, OtherButtonsSelectNothingAndTheBackgroundMenuChangesTheBackground)
{
    QTest::mousePress(display, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(display, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(selected(), "");

    // Created without a parent, so the test owns the menu and must delete it.
    std::unique_ptr<QMenu> menu(display->createBackgroundMenu(nullptr));
    // Stops the test before the indexed accesses below if an entry is absent.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->text(), "Yellow background");
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    menu->actions().at(2)->trigger();
    EXPECT_EQ(display->background(), ColourDisplay::Blue);
    // A second menu is built to see the check mark follow the new background. The argument is
    // evaluated before reset deletes the old menu, so for a moment both exist.
    menu.reset(display->createBackgroundMenu(nullptr));
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
}

TEST(ColourDisplayPainting, TheSelectionIsDrawnOverItsValuesWithVerticalValuesGrowingUpwards)
{
    ColourDisplay display;
    // At 256 x 256 one pixel stands for one value, so the coordinates below can be read as values.
    display.resize(256, 256);
    const QColor empty(240, 240, 240); // the gray background where no bin is
    // Grabs the widget anew on each call, so a check sees the state at that moment. grab() renders
    // a widget that was never shown.
    const auto painted = [&](int x, int y) { return display.grab().toImage().pixelColor(x, y) != empty; };

    display.setChannels(Vn::colour::lightness, Vn::colour::hue);
    display.colourPicked(QColor(0, 10, 0), Qt::NoModifier); // lightness 5: the cell 0..7
    EXPECT_TRUE(painted(3, 20) && painted(7, 250)) << "a band over the whole height";
    EXPECT_FALSE(painted(8, 20));

    display.setMode(ColourDisplay::ColourMap);
    display.setChannels(Vn::colour::red, Vn::colour::green);
    display.colourPicked(QColor(20, 200, 0), Qt::NoModifier); // the cell 16..23 by 200..207
    EXPECT_TRUE(painted(20, 255 - 203)) << "vertical value v is drawn on row 255 - v";
    // Row 203 belongs to value 52, which is not selected. A map drawn without the flip would be
    // painted here.
    EXPECT_FALSE(painted(20, 203));
    EXPECT_FALSE(painted(12, 255 - 203));
}

TEST(AxisWidget, TheVerticalLabelNamesTheFrequencyOnlyInHistogramMode)
{
    ColourDisplay display;
    AxisWidget vertical;
    // The names are looked up by channel number, so their order must follow the channels:
    // lightness must find "Lightness".
    vertical.setChannelNames({"Hue", "Lightness", "Saturation", "Red", "Green", "Blue"});
    vertical.setChannel(Vn::colour::lightness);
    vertical.setOrientation(Qt::Vertical);
    vertical.setDisplay(&display);
    EXPECT_EQ(vertical.labelText(), "Frequency (Lightness)");
    // Nothing is called on the axis after the mode changes; the text follows the display it was
    // given.
    display.setMode(ColourDisplay::ColourMap);
    EXPECT_EQ(vertical.labelText(), "Lightness");

    // This widget is given neither names nor an orientation, so the checks rely on its defaults
    // until setChannelNames below.
    AxisWidget horizontal;
    horizontal.setDisplay(&display);
    horizontal.setChannel(Vn::colour::lightness);
    display.setMode(ColourDisplay::Histogram);
    EXPECT_EQ(horizontal.labelText(), "Lightness");
    // Channel 7 lies past the six names and gives an empty label.
    horizontal.setChannel(7);
    EXPECT_EQ(horizontal.labelText(), "");

    // The hint fits the longest name, turned for a vertical label.
    horizontal.setChannelNames({"Hue", "Saturation"});
    // The width comes from the longest name in the list and not from the current channel, which is
    // still 7 and has no name.
    const QSize across = horizontal.sizeHint();
    EXPECT_EQ(across.width(), horizontal.fontMetrics().boundingRect("Saturation").width() + 10);
    horizontal.setOrientation(Qt::Vertical);
    EXPECT_EQ(horizontal.sizeHint(), across.transposed());
}

} // namespace
