// Drawing a polygon click by click.
#include "ToolCanvas.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "model/Polygon.h"
#include "ui/tools/PolygonTool.h"

#include <QBitmap>

#include <memory>

namespace {

// A polygon tool that keeps what it drew: a finished polygon without its repeated last
// vertex, and how often drawing was aborted.
class ScriptedPolygonTool : public PolygonTool {
public:
    // The base needs a name, icon and texts, but the tests here do not look at them.
    ScriptedPolygonTool()
        : PolygonTool(testToolContext(), "Polygon", "Polygon", QIcon(), QString(), QString())
    {
    }
    bool isEnabled() const override { return true; }

    std::unique_ptr<tw::Polygon> drawn;
    QList<QPolygonF> finished;
    int aborted = 0;

protected:
    // Replaces any polygon left from before, which matters after abort(), where the old one is
    // still held.
    void startPolygon(const QPointF& first) override { drawn = std::make_unique<tw::Polygon>(first, tw::Polygon::Closed); }
    tw::Polygon* polygon() override { return drawn.get(); }
    void finishPolygon() override
    {
        // A closed polygon repeats its first vertex at the end; it is removed so that finished
        // holds just the clicked points, such as p0, p1, p2.
        drawn->removeClosingVertex();
        finished.append(drawn->qpoly());
        drawn.reset();
    }
    void abortPolygon() override
    {
        ++aborted;
        drawn.reset();
    }
};

class PolygonToolTest : public ToolCanvas {
protected:
    PolygonToolTest() { EXPECT_TRUE(tool.installSlot()); }

    // Gives an empty polygon when nothing is held, so that a check fails with a readable
    // difference instead of reading through null.
    QPolygonF vertices() const { return tool.drawn ? tool.drawn->qpoly() : QPolygonF(); }

    ScriptedPolygonTool tool;
};

// p0, p1 and p2 are corners to click; m is a spot to which the mouse moves without clicking.
const QPointF p0(10, 10), p1(40, 12), p2(30, 35), m(22, 28);

TEST_F(PolygonToolTest, ClicksPlaceVerticesAndADoubleClickFinishes)
{
    move(p0);
    EXPECT_FALSE(tool.drawing()) << "moves alone start nothing";
    click(p0);
    EXPECT_TRUE(tool.drawing());
    EXPECT_EQ(vertices(), QPolygonF({p0, p0})) << "the second vertex is the rubber band";
    move(m);
    EXPECT_EQ(vertices(), QPolygonF({p0, m}));
    move(p1);
    click(p1);
    // The first click fixed p1 and left a new loose vertex on the same spot, giving p0, p1, p1.
    // The repeated click would make a fourth vertex if it were not ignored.
    click(p1);
    EXPECT_EQ(vertices(), QPolygonF({p0, p1, p1})) << "a second click on one spot adds no vertex";
    move(p2);
    doubleClick(p2);
    EXPECT_FALSE(tool.drawing());
    // The double click on p2 ends with p2 once: neither the clicks it consists of nor the loose
    // vertex leaves a duplicate.
    EXPECT_EQ(tool.finished, QList<QPolygonF>({{p0, p1, p2}}));
    EXPECT_EQ(tool.aborted, 0);
}

TEST_F(PolygonToolTest, EscapeUndoesTheLastClickUntilTwoVerticesRemainThenAborts)
{
    click(p0);
    move(p1);
    click(p1);
    move(p2);
    click(p2);
    move(m);
    ASSERT_EQ(vertices(), QPolygonF({p0, p1, p2, m}));
    // Takes out p2, the last clicked vertex, and not m, which is only the mouse position: p0, p1,
    // p2, m becomes p0, p1, m.
    tool.escape();
    EXPECT_EQ(vertices(), QPolygonF({p0, p1, m}));
    tool.escape();
    EXPECT_EQ(vertices(), QPolygonF({p0, m})) << "the rubber band stays at the mouse";
    EXPECT_TRUE(tool.drawing());
    // With p0 and the loose vertex left there is no click to undo except the first, so the whole
    // drawing is aborted, and the mouse state goes back to Released.
    tool.escape();
    EXPECT_FALSE(tool.drawing());
    EXPECT_EQ(tool.aborted, 1);
    EXPECT_EQ(tool.mouseState(), GmTool::Released);
    tool.escape();
    EXPECT_EQ(tool.aborted, 1) << "idle, escape is the tool base's";
}

TEST_F(PolygonToolTest, SwitchingToAnotherToolAbortsTheDrawing)
{
    QStringList log;
    RecordingTool other("Other", &log);
    click(p0);
    move(p1);
    // Installing the other tool is enough: the switch itself aborts the drawing through
    // abortPolygon, with no escape before it.
    ASSERT_TRUE(other.installSlot());
    EXPECT_FALSE(tool.drawing());
    EXPECT_EQ(tool.aborted, 1);
    EXPECT_TRUE(tool.finished.isEmpty());
}

TEST_F(PolygonToolTest, RightButtonsDoNothing)
{
    click(p0, Qt::RightButton);
    doubleClick(p0, Qt::RightButton);
    EXPECT_FALSE(tool.drawing());
    EXPECT_FALSE(tool.drawn);

    // The same right clicks are tried again during a drawing. The loose vertex stays at p1, where
    // the move left it, and nothing is fixed or finished.
    click(p0);
    move(p1);
    click(p1, Qt::RightButton);
    doubleClick(p1, Qt::RightButton);
    EXPECT_TRUE(tool.drawing());
    EXPECT_EQ(vertices(), QPolygonF({p0, p1}));
    EXPECT_TRUE(tool.finished.isEmpty());
}

TEST_F(PolygonToolTest, TheAbortSlotStopsWithoutAskingTheSubclassAndAPressStartsAnew)
{
    click(p0);
    move(p1);
    // Drawing stops, but abortPolygon is not called, so the count stays at 0 and the subclass
    // still holds its polygon. That is why the vertices can still be read below.
    tool.abort();
    EXPECT_FALSE(tool.drawing());
    EXPECT_EQ(tool.aborted, 0);
    move(m);
    EXPECT_EQ(vertices(), QPolygonF({p0, p1})) << "nothing follows the mouse any more";
    // The press goes through startPolygon, which replaces the old polygon, so no vertex of it
    // survives.
    click(p2);
    EXPECT_EQ(vertices(), QPolygonF({p2, p2}));
}

TEST_F(PolygonToolTest, ShowsThePolygonCursorPointingAtItsCrossing)
{
    const QCursor cursor = canvas()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 16));
    EXPECT_FALSE(cursor.bitmap().isNull());
    EXPECT_FALSE(cursor.mask().isNull());
}

} // namespace
