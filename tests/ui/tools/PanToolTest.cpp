/*
 * Sends presses, moves and releases through the canvas to a hand tool and reads the result from
 * its pan signal, its cursor's hot spot and its record of the tool under it. A recording brush is
 * installed first where a test needs a tool to lie underneath. The order of installSlot calls
 * matters, since each install decides what the next tool finds as current.
 */
#include "ToolCanvas.h"
#include "support/TestToolContext.h"

#include "support/RecordingTool.h"
#include "ui/tools/PanTool.h"
#include "ui/tools/ZoomTool.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class PanToolTest : public ToolCanvas {
protected:
    QStringList log;
    RecordingTool brush{"Brush", &log};
    PanTool hand{testToolContext()};
};

TEST_F(PanToolTest, ADragPansByThePointersMovementReversed)
{
    ASSERT_TRUE(brush.installSlot());
    ASSERT_TRUE(hand.installSlot());
    QSignalSpy pans(&hand, &PanTool::tellPan);
    // QSignalSpy can record only argument types known to Qt's meta-type system, so the cursor
    // pointer is registered before the spy is made.
    qRegisterMetaType<const QCursor*>();
    QSignalSpy cursors(model(), &GmModel::cursorChanged);

    // At zoom 2, (2.5, -1.5) image pixels are (5, -3) screen pixels.
    press({20, 20});
    EXPECT_EQ(hand.cursor().hotSpot(), QPoint(8, 9)); // the grabbing hand
    move({22.5, 18.5});
    release({22.5, 18.5});

    // The release pans too, by (0, 0), because the pointer has not moved since the last move.
    ASSERT_EQ(pans.count(), 2);
    EXPECT_EQ(pans.at(0).at(0).toPoint(), QPoint(-5, 3));
    EXPECT_EQ(pans.at(1).at(0).toPoint(), QPoint(0, 0));
    EXPECT_EQ(cursors.count(), 2);
    EXPECT_EQ(hand.cursor().hotSpot(), QPoint(7, 7)); // open again
}

TEST_F(PanToolTest, OtherButtonsAndMovesWithoutTheLeftButtonDoNotPan)
{
    ASSERT_TRUE(hand.installSlot());
    QSignalSpy pans(&hand, &PanTool::tellPan);
    press({20, 20}, Qt::RightButton);
    release({25, 25}, Qt::RightButton);
    move({30, 30});
    EXPECT_EQ(pans.count(), 0);
    EXPECT_EQ(hand.cursor().hotSpot(), QPoint(7, 7));
}

TEST_F(PanToolTest, KeepsTheToolItWasInstalledOverAndDrawsPatchesAsThatOne)
{
    ZoomTool zoom{testToolContext()};
    ASSERT_TRUE(brush.installSlot());
    ASSERT_TRUE(zoom.installSlot());
    EXPECT_EQ(zoom.underlyingTool(), &brush);
    ASSERT_TRUE(hand.installSlot());
    // Entered from the Zoom Tool, the Hand Tool keeps the tool under it.
    EXPECT_EQ(hand.underlyingTool(), &brush);
    // Going back from the hand must yield the brush again; otherwise the two view tools would name
    // each other as the tool underneath.
    ASSERT_TRUE(zoom.installSlot());
    EXPECT_EQ(zoom.underlyingTool(), &brush);
    EXPECT_EQ(hand.viewTabs(), 7);
    EXPECT_FALSE(hand.pressClearsPreview());
    EXPECT_FALSE(hand.clearsColourHighlight());
}

} // namespace
