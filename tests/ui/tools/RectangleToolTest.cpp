// Dragging out a rectangle.
#include "ToolCanvas.h"
#include "support/TestToolContext.h"

#include "model/Rectangle.h"
#include "ui/tools/RectangleTool.h"

#include <memory>

namespace {

// A rectangle tool that logs its begin and end calls, each end with the mouse state before it.
class ScriptedRectangleTool : public RectangleTool {
public:
    ScriptedRectangleTool()
        : RectangleTool(testToolContext(), "Rectangle", "Rectangle", QIcon(), QString(), QString())
    {
    }
    // Naming the base explicitly calls its version directly; an unqualified call would come back
    // here without end.
    void install(GmTool* previous) override { GmTool::install(previous); }
    void uninstall(GmTool* next) override { GmTool::uninstall(next); }

    std::unique_ptr<Rectangle> dragged;
    QStringList log;

protected:
    void beginRect(const QPointF& anchor) override
    {
        dragged = std::make_unique<Rectangle>(anchor, 0);
        log.append(QStringLiteral("begin %1,%2").arg(anchor.x()).arg(anchor.y()));
    }
    void endRect(const QPointF& point) override
    {
        // The state is logged as its number. In these tests 2 follows a drag and 1 a press without
        // a move, which tells the two kinds of end apart.
        log.append(QStringLiteral("end %1,%2 after %3").arg(point.x()).arg(point.y()).arg(previousMouseState()));
    }
    Rectangle* rectangle() override { return dragged.get(); }
};

class RectangleToolTest : public ToolCanvas {
protected:
    RectangleToolTest() { EXPECT_TRUE(tool.installSlot()); }

    ScriptedRectangleTool tool;
};

TEST_F(RectangleToolTest, TheFirstMoveOfADragBeginsAtThePressAndTheReleaseEnds)
{
    EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
    press({10, 10});
    // The beginning is anchored at the press, (10, 10), not at the point of this first move, so no
    // part of the drag is lost.
    move({20, 20});
    EXPECT_EQ(tool.log, QStringList({"begin 10,10"}));
    EXPECT_EQ(tool.dragged->rect(), QRectF(10, 10, 0, 0)) << "the first move only begins";
    // x = 70 lies beyond the 60 pixel wide image, so the width stops at 60 - 10 = 50, while the
    // height is 25 - 10 = 15. The end call below still receives the unclipped 70.
    move({70, 25});
    EXPECT_EQ(tool.dragged->rect(), QRectF(10, 10, 50, 15)) << "dragged, and clipped to the image";
    release({70, 25});
    EXPECT_EQ(tool.log, QStringList({"begin 10,10", "end 70,25 after 2"}));
}

TEST_F(RectangleToolTest, AClickWithoutAMoveEndsWithoutABeginning)
{
    // beginRect is never called here, so no rectangle exists when endRect runs; a subclass must be
    // ready for an end without one.
    click({12, 8});
    EXPECT_EQ(tool.log, QStringList({"end 12,8 after 1"}));
    EXPECT_EQ(tool.pressPoint(), QPointF(12, 8));
}

TEST_F(RectangleToolTest, OtherButtonsAndMovesWithoutTheLeftButtonDoNothing)
{
    move({5, 5});
    click({30, 20}, Qt::RightButton);
    press({30, 20}, Qt::RightButton);
    move({40, 25});
    release({40, 25}, Qt::RightButton);
    EXPECT_TRUE(tool.log.isEmpty());
    // The press point is still at its starting value, so a right press is not recorded either.
    EXPECT_EQ(tool.pressPoint(), QPointF(0, 0));
}

} // namespace
