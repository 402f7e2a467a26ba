// The cut-out preview tool: the rectangle it submits, when it is enabled, Escape, and the
// preview of a patch with the snapshot it leaves.
#include "TargetsOnCanvas.h"
#include "ToolCanvas.h"
#include "support/CommandLog.h"
#include "support/TestToolContext.h"

#include "model/PolyRegion.h"
#include "model/Rectangle.h"
#include "model/commands/EditingCommands.h"
#include "ui/tools/ArrowTool.h"
#include "ui/tools/TestRenderTool.h"

#include <QSignalSpy>

namespace {

constexpr double kZoom = 10.0; // canvas pixels land on tenths of image pixels

// The 60 x 40 picture at zoom 10 with the application's hooks (a patch's preview reaches the
// tool through them).
class PreviewCanvas : public ToolCanvas {
protected:
    PreviewCanvas()
        : ToolCanvas(filled(QSize(60, 40)), kZoom)
    {
    }

    // Keep in the columns left of `keepUntil`, Delete elsewhere.
    void setStatuses(int keepUntil, uchar elsewhere = LmStatusDelete)
    {
        // In an Indexed8 image each pixel is one byte, so the status value itself is stored as the
        // index. With keepUntil 30, columns 0 to 29 get Keep and columns 30 to 59 get `elsewhere`;
        // with 0, no column gets Keep.
        QImage statuses(60, 40, QImage::Format_Indexed8);
        statuses.setColorCount(256);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                statuses.scanLine(y)[x] = x < keepUntil ? uchar(LmStatusKeep) : elsewhere;
        // The statuses travel as a command, so the drain is what puts them in place before the
        // caller looks at the model. A failed ASSERT here leaves just this helper, not the test
        // that called it.
        thread->submitCommand(new LmCmdSetStatus(model(), statuses));
        ASSERT_TRUE(drain());
    }
    // Reads the alpha of the composed output: 0 where a pixel has been cut out, 255 where it is
    // still fully there.
    static int outputAlpha(int x, int y) { return qAlpha(model()->outputQImage().pixel(x, y)); }
};

TEST_F(PreviewCanvas, IsEnabledWithAnAnalysisAndKeepOrDeleteStatuses)
{
    TestRenderTool tool{testToolContext()};
    EXPECT_FALSE(tool.isEnabled()) << "no analysis";
    setStatuses(30);
    EXPECT_FALSE(tool.isEnabled()) << "still no analysis";
    ASSERT_TRUE(analyse());
    // Fills the whole picture with Blend, so an analysis exists and the missing Keep or Delete is
    // the one thing left to disable the tool.
    setStatuses(0, LmStatusBlend);
    EXPECT_FALSE(tool.isEnabled()) << "neither Keep nor Delete";
    // Delete alone, without a single Keep pixel, is enough to enable the tool.
    setStatuses(0);
    EXPECT_TRUE(tool.isEnabled());
}

TEST_F(PreviewCanvas, ADraggedRectangleIsCutOutOverTheWholeWorkingPixelsItTouches)
{
    ASSERT_TRUE(analyse());
    setStatuses(5);
    TestRenderTool tool{testToolContext()};
    // This tool has to exist although the test never installs it: the second Escape at the end
    // makes it current.
    ArrowTool select{testToolContext()};
    ASSERT_TRUE(tool.installSlot());
    CommandLog log(*thread);

    drag({{10.2, 3.7}, {20.6, 9.1}});
    ASSERT_TRUE(drain());
    ASSERT_NE(model()->testRenderRect(), nullptr);
    // The near edges round down and the far edges round up: x runs from 10.2 to 20.6 and becomes
    // 10 to 21, width 11; y runs from 3.7 to 9.1 and becomes 3 to 10, height 7.
    EXPECT_EQ(TestRenderTool::workspaceRectangle(model()->testRenderRect()->boundingRect()), QRectF(10, 3, 11, 7));
    EXPECT_EQ(log.entries.count("GenerateMask"), 1);
    // The samples include the first and last pixels of the rectangle, (10, 3) and (20, 9). The
    // ones outside lie one pixel beyond an edge and have Delete status too, as columns from 5 on
    // do, so their alpha of 255 shows that the rectangle limits the cut-out.
    for (QPoint inside : {QPoint(10, 3), QPoint(20, 9), QPoint(15, 6)})
        EXPECT_EQ(outputAlpha(inside.x(), inside.y()), 0) << inside.x() << "," << inside.y();
    for (QPoint outside : {QPoint(9, 3), QPoint(21, 3), QPoint(10, 2), QPoint(10, 10)})
        EXPECT_EQ(outputAlpha(outside.x(), outside.y()), 255) << outside.x() << "," << outside.y();

    click({40, 30}); // no drag: nothing, and the rectangle stays
    drag({{-8, -8}, {-2, -3}}); // wholly outside the image
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries.count("GenerateMask"), 1);

    // Escape works in two stages: the first removes the rectangle and keeps the tool, the second,
    // with no rectangle left, leaves the tool.
    tool.escape();
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    EXPECT_EQ(GmTool::currentTool(), &tool);
    tool.escape();
    EXPECT_EQ(GmTool::currentTool(), &select);
}

TEST_F(PreviewCanvas, LeavingTheToolDropsThePreviewRectangle)
{
    ASSERT_TRUE(analyse());
    setStatuses(5);
    TestRenderTool tool{testToolContext()};
    ArrowTool select{testToolContext()};
    ASSERT_TRUE(tool.installSlot());
    drag({{10, 10}, {20, 20}});
    ASSERT_NE(model()->testRenderRect(), nullptr);
    ASSERT_TRUE(select.installSlot());
    // The rectangle is gone as soon as the other tool is installed, before the work submitted by
    // the drag has been waited for.
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    ASSERT_TRUE(drain());
}

TEST_F(PreviewCanvas, APatchPreviewAnnouncesItselfBeforeItSubmitsAndLeavesACurrentSnapshot)
{
    ASSERT_TRUE(analyse());
    setStatuses(25);
    TestRenderTool tool{testToolContext()};
    // The patches share the square from (25, 15) to (30, 20), which lets the test see what
    // previewing the first does to the snapshot of the second.
    RectRegion* patch = placePatch({20, 10, 10, 10}, kZoom);
    RectRegion* overlapping = placePatch({25, 15, 10, 10}, kZoom);
    // Starting the patches may leave work in the thread. It has to finish first, or the idle check
    // in the handler below would prove nothing, and the log would not begin with the preview.
    ASSERT_TRUE(drain());
    CommandLog log(*thread);
    QList<bool> idleWhenAnnounced;
    QObject context;
    // The handler records whether the thread is idle at the moment of the signal; true means that
    // the preview had not submitted its command yet. `context` is declared after the list the
    // handler writes to, so the connection ends before the list does.
    QObject::connect(model(), &GmModel::patchPreviewAvailable, &context,
                     [&](const GmRegion*) { idleWhenAnnounced << thread->isIdle(); });

    patch->previewCutout();
    ASSERT_EQ(idleWhenAnnounced, QList<bool>{true});
    ASSERT_NE(model()->testRenderRect(), nullptr);
    EXPECT_EQ(model()->testRenderRect()->boundingRect(), QRectF(20, 10, 10, 10));
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries.count("GenerateMask"), 1);

    PixelState* snapshot = patch->shape()->pixelState();
    EXPECT_TRUE(snapshot->isValid());
    EXPECT_FALSE(snapshot->differs(*model()->statusImage()));
    const QImage* other = overlapping->shape()->pixelState()->image();
    ASSERT_NE(other, nullptr);
    // The snapshot image covers its patch and carries its place in the picture as its offset, so
    // the picture point (27, 17) must be shifted before it is used as a pixel index. Column 27
    // lies right of the Keep limit of 25, hence Delete.
    const QPoint shared = QPoint(27, 17) - other->offset();
    EXPECT_EQ(other->pixelIndex(shared), LmStatusDelete) << "the overlap took the captured class";

    // Columns 25 to 29 turn from Delete to Keep. They lie inside the patch, which spans 20 to 30,
    // so its snapshot no longer matches.
    setStatuses(30); // Keep now reaches into the patch
    EXPECT_TRUE(snapshot->differs(*model()->statusImage()));

    // A patch of no area is announced but not cut out.
    auto* point = new PolyRegion(QPointF(40, 30));
    GmModel::addRegion(point);
    point->previewCutout();
    ASSERT_TRUE(drain());
    EXPECT_EQ(idleWhenAnnounced.size(), 2);
    EXPECT_EQ(log.entries.count("GenerateMask"), 1);
}

} // namespace
