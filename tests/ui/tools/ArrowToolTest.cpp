// The Select Tool on the canvas: what a press finds and activates, the cursors, handle drags,
// the zoom request of a double click, the feather width of forced edges, leaving the tool,
// and the tools' default Escape.
#include "TargetsOnCanvas.h"
#include "ToolCanvas.h"
#include "support/CommandLog.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "model/Rectangle.h"
#include "ui/common/ParameterStack.h"
#include "ui/tools/ArrowTool.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

constexpr double kZoom = 1.0;
const QString featherRow = QStringLiteral("Feather Width");

qsizetype selections(const CommandLog& log)
{
    return log.entries.filter(QRegularExpression(QStringLiteral("^Select "))).size();
}

// A 320 x 360 picture at zoom 1 with the Select Tool current.
class SelectToolCanvas : public ToolCanvas {
protected:
    SelectToolCanvas()
        : ToolCanvas(filled(QSize(320, 360)), kZoom)
    {
        tool.installSlot();
    }

    static RectRegion* addPatch(const QRectF& rect) { return placePatch(rect, kZoom); }
    static ForcedEdge* addEdge(const QList<QPointF>& points, int width = 3) { return placeForcedEdge(points, width, kZoom); }
    static QRectF boundsOf(ArrowTarget* target) { return target->shape()->boundingRect(); }

    ArrowTool tool{testToolContext()};
};

TEST_F(SelectToolCanvas, PressesPreferTheActiveTargetAndPreciseHandlesOverInteriors)
{
    RectRegion* outer = addPatch({20, 20, 100, 80});
    RectRegion* inner = addPatch({40, 40, 30, 20});
    outer->activate();

    click({55, 50}); // inside the inner patch, which lies inside the active one
    EXPECT_EQ(model()->activeRegion(), outer);
    click({40, 40}); // the inner patch's corner
    EXPECT_EQ(model()->activeRegion(), inner);

    RectRegion* first = addPatch({150, 20, 40, 40});
    RectRegion* second = addPatch({170, 30, 40, 40});
    click({300, 340}); // empty canvas
    EXPECT_EQ(model()->activeRegion(), nullptr);
    click({180, 45}); // inside both inactive patches: the later one
    EXPECT_EQ(model()->activeRegion(), second);

    // On the outline of a patch and on a forced edge at once: patches come first.
    ForcedEdge* edge = addEdge({{140, 100}, {160, 100}});
    addPatch({150, 90, 30, 30});
    click({150, 100});
    EXPECT_NE(model()->activeRegion(), nullptr);
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);
    click({143, 100}); // the edge alone
    EXPECT_EQ(model()->activeForcedEdge(), edge);
    EXPECT_EQ(model()->activeRegion(), nullptr);

    // The context menu's activation uses the same search, and a miss clears both.
    tool.activateArrowTargetAtSlot(ImagePointF(160, 20));
    EXPECT_EQ(model()->activeRegion(), first);
    tool.activateArrowTargetAtSlot(ImagePointF(300, 340));
    EXPECT_EQ(model()->activeRegion(), nullptr);
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);
}

TEST_F(SelectToolCanvas, CursorsFollowTheHandleUnderThePointerAndTheHandClosesWhilePressed)
{
    RectRegion* active = addPatch({20, 20, 100, 80});
    addPatch({150, 20, 40, 40});
    active->activate();
    QSignalSpy changed(model(), &GmModel::cursorChanged);

    const struct {
        QPointF point;
        Qt::CursorShape cursor;
    } hovers[] = {
        {{20, 20}, Qt::SizeFDiagCursor},   {{120, 20}, Qt::SizeBDiagCursor}, {{70, 60}, Qt::OpenHandCursor},
        {{160, 40}, Qt::PointingHandCursor}, {{300, 340}, Qt::ArrowCursor},
    };
    for (const auto& hover : hovers) {
        SCOPED_TRACE(hover.cursor);
        move(hover.point);
        EXPECT_EQ(tool.cursor().shape(), hover.cursor);
    }
    EXPECT_EQ(changed.count(), 5);
    move({300, 300}); // the same cursor again: not announced
    EXPECT_EQ(changed.count(), 5);

    press({70, 60});
    EXPECT_EQ(tool.cursor().shape(), Qt::ClosedHandCursor);
    release({70, 60});
    EXPECT_EQ(tool.cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(SelectToolCanvas, DraggingMovesTheGrabbedTargetOnlyWhileItIsActive)
{
    RectRegion* patch = addPatch({20, 20, 40, 30});
    RectRegion* other = addPatch({200, 20, 40, 30});
    ASSERT_TRUE(drain());
    CommandLog log(*thread);

    drag({{30, 30}, {40, 35}});
    EXPECT_EQ(boundsOf(patch), QRectF(30, 25, 40, 30));
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries.count("BeginSubSession"), 1) << "the moved patch enters the engine again";

    // Something else activates another patch during a drag: neither shape takes the handle.
    press({30, 25}); // a corner of the moved patch
    other->activate();
    move({10, 10});
    move({5, 5});
    release({5, 5});
    EXPECT_EQ(boundsOf(patch), QRectF(30, 25, 40, 30));
    EXPECT_EQ(boundsOf(other), QRectF(200, 20, 40, 30));
    EXPECT_FALSE(tool.dragging());

    // A move with no button held ends a drag whose release was lost.
    press({210, 30});
    ASSERT_TRUE(tool.dragging());
    QMouseEvent lost(QEvent::MouseMove, QPointF(), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    tool.mouseMove(&lost, ImagePointF(220, 30));
    EXPECT_FALSE(tool.dragging());
    EXPECT_EQ(boundsOf(other), QRectF(200, 20, 40, 30));
}

TEST_F(SelectToolCanvas, DoubleClickAsksToZoomToTheActiveTargetGrownByFivePercentEachSide)
{
    addPatch({200, 300, 100, 50});
    QSignalSpy zoomTo(&tool, &ArrowTool::zoomToRectSignal);
    doubleClick({250, 320});
    ASSERT_EQ(zoomTo.count(), 1);
    EXPECT_EQ(QRectF(zoomTo.at(0).at(0).value<ImageRectF>()), QRectF(195, 297.5, 110, 55));

    doubleClick({20, 20}); // beside every target: the press has cleared the active one
    EXPECT_EQ(zoomTo.count(), 1);
}

TEST_F(SelectToolCanvas, TheFeatherPageShowsAndSetsTheActiveForcedEdgesWidth)
{
    ForcedEdge* edge = addEdge({{20, 200}, {80, 200}}, 5);
    ForcedEdge* unusual = addEdge({{20, 260}, {80, 260}}, 0); // as a project may store it
    QWidget* page = tool.featherPage();
    EXPECT_TRUE(page->isHidden());
    EXPECT_FALSE(page->isEnabled());

    click({50, 200});
    ASSERT_EQ(model()->activeForcedEdge(), edge);
    EXPECT_FALSE(page->isHidden());
    EXPECT_TRUE(page->isEnabled());
    int shown = 0;
    ASSERT_TRUE(tool.featherStack()->value(featherRow, shown));
    EXPECT_EQ(shown, 5);
    tool.featherStack()->setValue(featherRow, 9);
    EXPECT_EQ(edge->width(), 9);

    click({50, 260}); // showing a width outside the row's range does not change it
    EXPECT_EQ(unusual->width(), 0);

    click({300, 340});
    EXPECT_TRUE(page->isHidden());
    EXPECT_FALSE(page->isEnabled());
    tool.featherStack()->setValue(featherRow, 4);
    EXPECT_EQ(edge->width(), 9);
    EXPECT_EQ(unusual->width(), 0);
}

TEST_F(SelectToolCanvas, LeavingAfterReshapingAForcedEdgeMarksTheEdgesAgainOnce)
{
    ForcedEdge::reapplyAllIfEdited(); // nothing left over from other tests
    addEdge({{20, 200}, {80, 200}});
    addPatch({150, 150, 40, 40});
    ASSERT_TRUE(drain());
    QStringList calls;
    RecordingTool other(QStringLiteral("Other"), &calls);
    CommandLog log(*thread);

    drag({{160, 160}, {170, 170}}); // only a patch
    other.installSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(selections(log), 0);

    tool.installSlot();
    drag({{80, 200}, {90, 210}}); // the edge's end vertex
    other.installSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(selections(log), 2) << "the clearing select and the one edge";

    tool.installSlot();
    other.installSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(selections(log), 2);
}

TEST_F(SelectToolCanvas, EscapeDropsThePreviewThenThePatchThenTheForcedEdgeThenSelectsTheSelectTool)
{
    QStringList calls;
    RecordingTool other(QStringLiteral("Other"), &calls);
    other.installSlot();
    RectRegion* patch = addPatch({20, 20, 40, 40});
    ForcedEdge* edge = addEdge({{20, 200}, {80, 200}});
    GmModelTestAccess::setActiveTarget(patch, edge);
    model()->setTestRenderRect(ImageRectF(5, 5, 10, 10));

    other.escape();
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    EXPECT_EQ(model()->activeRegion(), patch);
    other.escape();
    EXPECT_EQ(model()->activeRegion(), nullptr);
    EXPECT_EQ(model()->activeForcedEdge(), edge);
    other.escape();
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);
    EXPECT_EQ(GmTool::currentTool(), &other);
    other.escape();
    EXPECT_EQ(GmTool::currentTool(), &tool);
}

} // namespace
