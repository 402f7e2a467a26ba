// The three patch tools on the canvas: what a drag, clicks or a stroke make, what is removed
// again, the engine sub-session of a finished patch, and the tools without an image.
#include "ToolCanvas.h"
#include "support/CommandLog.h"
#include "support/TestToolContext.h"

#include "model/BrushRegion.h"
#include "model/GmBrushing.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "ui/tools/RegionBrushTool.h"
#include "ui/tools/RegionPolyTool.h"
#include "ui/tools/RegionRectTool.h"

#include <QSignalSpy>
#include <QSpinBox>

namespace {

// The 60 x 40 picture at zoom 2 with the patch tools, which follow the document's
// announcements of removed patches.
class PatchToolCanvas : public ToolCanvas {
protected:
    // A reference to the model's own list, so each call sees the patches as they are at that
    // moment.
    const QList<GmRegion*>& regions() const { return model()->regions(); }

    RegionRectTool rectTool{testToolContext()};
    RegionPolyTool polyTool{testToolContext()};
    RegionBrushTool brushTool{testToolContext()};
};

TEST_F(PatchToolCanvas, ARectangleDragMakesAPatchWhileAClickEmptyDragOrEscapeMakesNone)
{
    ASSERT_TRUE(rectTool.installSlot());
    QSignalSpy created(&rectTool, &GmTool::userCreatedRegion);

    click({10, 10});
    EXPECT_TRUE(regions().isEmpty());

    // x stays at 10, so the rectangle never gains a width: the patch is listed while the drag runs
    // and taken out again by the release.
    press({10, 10});
    move({10, 30});
    EXPECT_EQ(regions().size(), 1) << "listed from the first move";
    move({10, 35});
    release({10, 35});
    EXPECT_TRUE(regions().isEmpty()) << "no width";

    press({10, 10});
    move({20, 20});
    move({30, 25});
    rectTool.escape();
    EXPECT_TRUE(regions().isEmpty());
    // The left button is still down after the escape, so these events check that the rest of a
    // cancelled drag does not start another patch.
    move({35, 30});
    release({35, 30});
    EXPECT_TRUE(regions().isEmpty());
    EXPECT_EQ(created.count(), 0);

    // Commands left from the dropped patches finish before the log starts, so that the count below
    // belongs to the next drag alone.
    ASSERT_TRUE(drain());
    CommandLog log(*thread);
    press({10, 10});
    move({20, 15});
    move({40, 30});
    release({40, 30});
    ASSERT_EQ(regions().size(), 1);
    // The cast gives null for any other kind of patch, which is why it is asserted before the
    // patch is used.
    auto* patch = dynamic_cast<RectRegion*>(regions().first());
    ASSERT_NE(patch, nullptr);
    // From the press at (10, 10) to the release at (40, 30): 30 wide and 20 high.
    EXPECT_EQ(patch->rectangle().boundingRect(), QRectF(10, 10, 30, 20));
    EXPECT_EQ(model()->activeRegion(), patch);
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.at(0).at(0).value<GmRegion*>(), patch);
    ASSERT_TRUE(drain());
    // Commands run on another thread, so the log is read after a drain. Two moves and a release
    // still begin just one sub-session.
    EXPECT_EQ(log.entries.count("BeginSubSession"), 1);
}

TEST_F(PatchToolCanvas, TheRectangleAndPolygonToolsWorkOnTheCutoutTab)
{
    // The tab is chosen before the tools are installed, so the checks show that installing them
    // does not switch the view away from it.
    view->cutoutAction()->trigger();
    ASSERT_TRUE(rectTool.installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Cutout);
    press({5, 5});
    move({10, 10});
    move({20, 15});
    release({20, 15});

    ASSERT_TRUE(polyTool.installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Cutout);
    click({30, 5});
    click({50, 5});
    doubleClick({40, 30});

    // The list keeps the order of making: the rectangle first, then the polygon.
    ASSERT_EQ(regions().size(), 2);
    EXPECT_NE(dynamic_cast<RectRegion*>(regions().at(0)), nullptr);
    EXPECT_NE(dynamic_cast<PolyRegion*>(regions().at(1)), nullptr);
}

TEST_F(PatchToolCanvas, APolygonOfThreeVerticesBecomesAPatchAndFewerAreRemoved)
{
    ASSERT_TRUE(polyTool.installSlot());
    QSignalSpy created(&polyTool, &GmTool::userCreatedRegion);

    // The first click already creates the patch being drawn, so creating() has something to return
    // and its style is that of an unfinished shape.
    click({5, 5});
    EXPECT_EQ(polyTool.targetDrawStyle(polyTool.creating()), ShapeCreating);
    click({30, 5});
    doubleClick({20, 25});
    ASSERT_EQ(regions().size(), 1);
    auto* patch = dynamic_cast<PolyRegion*>(regions().first());
    ASSERT_NE(patch, nullptr);
    // The finished polygon holds the three placed vertices without a repeat of the first at its
    // end; that it is closed is told by isClosed() instead.
    EXPECT_EQ(patch->polygon().qpoly(), QPolygonF({{5, 5}, {30, 5}, {20, 25}}));
    EXPECT_TRUE(patch->polygon().isClosed());
    EXPECT_EQ(model()->activeRegion(), patch);
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.at(0).at(0).value<GmRegion*>(), patch);

    // One click and a double click elsewhere place two vertices. The unfinished patch is taken out
    // again, so the first polygon stays the only one and no second signal is sent.
    click({40, 20});
    doubleClick({50, 30});
    EXPECT_EQ(regions().size(), 1) << "two vertices make no patch";
    EXPECT_EQ(created.count(), 1);
}

TEST_F(PatchToolCanvas, ThePolygonBeingDrawnStopsWhenTheDocumentRemovesItsPatch)
{
    ASSERT_TRUE(polyTool.installSlot());
    click({5, 5});
    click({30, 5});
    PolyRegion* drawn = polyTool.creating();
    ASSERT_NE(drawn, nullptr);
    // The document removes the patch behind the tool's back. The tool must let go of its pointer
    // at the announcement, because the patch itself is deleted later.
    model()->deleteAllTargets();
    EXPECT_FALSE(polyTool.drawing());
    // A move would normally drag the polygon's loose end; here it must not reach the removed
    // patch.
    move({40, 30});
    ASSERT_TRUE(drain()); // the removed patch is deleted once its sub-session has ended

    // A full polygon afterwards proves that the tool is ready to start afresh: it has exactly
    // three vertices, none left over from the one that was removed.
    click({10, 10});
    click({40, 10});
    doubleClick({25, 30});
    ASSERT_EQ(regions().size(), 1);
    EXPECT_EQ(dynamic_cast<PolyRegion*>(regions().first())->polygon().qpoly().size(), 3);
}

TEST_F(PatchToolCanvas, ABrushStrokeMakesABrushedPatchThatBeginsItsSubSessionWithTheStroke)
{
    ASSERT_TRUE(brushTool.installSlot());
    // The size is set through the class, not on this one tool, so a test that depends on it sets
    // it itself.
    BrushingTool::setBrushSize(9);
    auto* strength = brushTool.optionsPage()->findChild<QSpinBox*>(QStringLiteral("ToolOptions/Common/Strength"));
    ASSERT_NE(strength, nullptr);
    EXPECT_FALSE(strength->isEnabled());
    QSignalSpy created(&brushTool, &GmTool::userCreatedRegion);
    ASSERT_TRUE(drain());
    // The log spans both strokes below. Its single BeginSubSession therefore also shows that the
    // cancelled stroke began none.
    CommandLog log(*thread);

    press({10, 10});
    move({20, 12});
    move({30, 14});
    // Escape comes while the button is down; it must take away both the listed patch and the
    // stroke being painted, and the later release must not bring either back.
    brushTool.escape();
    release({30, 14});
    EXPECT_TRUE(regions().isEmpty());
    EXPECT_TRUE(model()->brushings().isEmpty());

    press({10, 10});
    move({20, 12});
    move({30, 14});
    release({30, 14});
    ASSERT_EQ(regions().size(), 1);
    auto* patch = dynamic_cast<BrushRegion*>(regions().first());
    ASSERT_NE(patch, nullptr);
    EXPECT_TRUE(patch->isBrushRegion());
    // The bounds must hold both ends of the stroke, while the shape is asked for a point in the
    // middle, (20, 12), which the stroke passed through.
    const QRectF painted = patch->brushing().boundingRect();
    EXPECT_TRUE(painted.contains(QPointF(10, 10)) && painted.contains(QPointF(30, 14)));
    EXPECT_TRUE(patch->shape()->contains(QPointF(20, 12)));
    EXPECT_EQ(model()->activeRegion(), patch);
    EXPECT_EQ(created.count(), 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries.count("BeginSubSession"), 1);
    EXPECT_TRUE(model()->brushings().isEmpty()) << "the command owned the stroke and deleted it";
}

// Without an image the patch tools stay enabled but make nothing and repaint nothing.
class PatchToolsWithoutImage : public DocumentFixture {
protected:
    // Hands an event straight to the tool, with no canvas between. The mouse state is tracked
    // first, so that the handler already finds the new state. As Qt does, a move names no button
    // of its own, and held gives the buttons down after the event, which is why a release is
    // passed NoButton.
    void deliver(GmTool& tool, QEvent::Type type, QPointF point, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, button, held, Qt::NoModifier);
        tool.trackMouseState(&event);
        const ImagePointF at(point);
        if (type == QEvent::MouseButtonPress)
            tool.mousePress(&event, at);
        else if (type == QEvent::MouseMove)
            tool.mouseMove(&event, at);
        else if (type == QEvent::MouseButtonDblClick)
            tool.mouseDoubleClick(&event, at);
        else
            tool.mouseRelease(&event, at);
    }
    // One sequence that would give each tool something to make if there were an image: the drag
    // from (5, 5) to (25, 20) suits the rectangle and the brush, and the presses at (5, 5), (40,
    // 5) and (30, 30) are enough for a polygon.
    void dragAndDoubleClick(GmTool& tool)
    {
        deliver(tool, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        deliver(tool, QEvent::MouseMove, {15, 10}, Qt::LeftButton);
        deliver(tool, QEvent::MouseMove, {25, 20}, Qt::LeftButton);
        deliver(tool, QEvent::MouseButtonRelease, {25, 20}, Qt::NoButton);
        deliver(tool, QEvent::MouseButtonPress, {40, 5}, Qt::LeftButton);
        deliver(tool, QEvent::MouseButtonRelease, {40, 5}, Qt::NoButton);
        deliver(tool, QEvent::MouseButtonDblClick, {30, 30}, Qt::LeftButton);
        deliver(tool, QEvent::MouseButtonRelease, {30, 30}, Qt::NoButton);
    }
};

TEST_F(PatchToolsWithoutImage, EveryPatchToolIsEnabledAndMakesNothing)
{
    RegionRectTool rectTool{testToolContext()};
    RegionPolyTool polyTool{testToolContext()};
    RegionBrushTool brushTool{testToolContext()};
    // One spy covers all three tools, so a repaint asked for by any of them fails the final check.
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one.
    for (GmTool* tool : {static_cast<GmTool*>(&rectTool), static_cast<GmTool*>(&polyTool),
                         static_cast<GmTool*>(&brushTool)}) {
        SCOPED_TRACE(tool->name().toStdString());
        EXPECT_TRUE(tool->isEnabled());
        ASSERT_TRUE(tool->installSlot());
        dragAndDoubleClick(*tool);
        tool->escape();
        EXPECT_TRUE(model()->regions().isEmpty());
        EXPECT_TRUE(model()->brushings().isEmpty());
    }
    EXPECT_EQ(dirty.count(), 0);
}

} // namespace
