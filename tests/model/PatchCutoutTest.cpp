// Patches and forced edges on an analysed photograph: a patch's own analysis, its cut-out
// preview and the marks of a still-valid preview, and a forced edge stopping a Local stroke.
#include "AnalysedPhotograph.h"
#include "support/CommandLog.h"
#include "support/RectPatches.h"
#include "Strokes.h"
#include "support/MessageCapture.h"

#include "model/ForcedEdge.h"
#include "model/RectRegion.h"
#include "model/Shape.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "model/commands/LmCmdSelect.h"

#include <memory>

namespace {

// Puts patches and a forced edge on an analysed photograph, runs their commands on the command
// thread and checks the sessions and pixel statuses they leave. The helpers set statuses, begin a
// patch and wait for it, or reach straight into the engine's status buffer. Because that access
// bypasses the command thread, the tests drain the thread before they read or write a status.
// TearDown deletes all targets and drains again, so the commands that end their sessions finish
// before the next test.
class PatchesOnAPhotograph : public AnalysedPhotograph {
protected:
    void TearDown() override
    {
        model()->deleteAllTargets();
        EXPECT_TRUE(drain());
    }

    static RectRegion* begun(const QRectF& rect)
    {
        RectRegion* patch = finishedRectPatch(rect);
        EXPECT_TRUE(drain());
        return patch;
    }
    // Keep where the trimap is foreground, Delete where it is background.
    static void trimapStatuses()
    {
        setStatuses(statusesWhere([](int value) {
            return value == 255 ? LmStatusKeep : value == 0 ? LmStatusDelete : LmStatusUnassigned;
        }));
    }
    // The status byte in the engine's own buffer.
    static uchar& engineStatus(int x, int y)
    {
        // Rows lie stride bytes apart, which can be more than the width, so the offset is y *
        // stride + x with one byte per pixel. The returned reference is live: writing through it
        // changes what the next command sees.
        LmImage* statuses = model()->statusImageHandle();
        return static_cast<uchar*>(statuses->data)[y * statuses->stride + x];
    }
    static void clearWorkMarks()
    {
        const QImage* statuses = model()->statusImage();
        for (int y = 0; y < statuses->height(); ++y)
            for (int x = 0; x < statuses->width(); ++x)
                engineStatus(x, y) &= uchar(~LmStatusWorkMarkA);
    }
    static int countWhere(const std::function<bool(int x, int y)>& wanted)
    {
        const QImage* statuses = model()->statusImage();
        int count = 0;
        for (int y = 0; y < statuses->height(); ++y)
            for (int x = 0; x < statuses->width(); ++x)
                count += wanted(x, y);
        return count;
    }
};

TEST_F(PatchesOnAPhotograph, APatchsFirstAnalysisBeginsItsOwnSubSessionAndTheNextReusesIt)
{
    const QString begunLine = "LmBeginSubSession (for analysis) finished";
    RectRegion* patch = begun({100, 100, 200, 150});
    patch->segmentation().setOwnAnalysis(true);
    // Capturing starts after the patch has begun, so the count covers the two analyses alone.
    const MessageCapture messages;

    patch->segmentation().startAnalysis();
    ASSERT_TRUE(drain());
    const LmSession* analysed = patch->segmentation().result();
    ASSERT_NE(analysed, nullptr);
    EXPECT_TRUE(analysed->analysed);
    // The analysis works in a session of its own, apart from the one the patch began with.
    EXPECT_NE(analysed, patch->segmentation().session());
    EXPECT_EQ(messages.messages().filter(begunLine).size(), 1);

    patch->segmentation().startAnalysis();
    ASSERT_TRUE(drain());
    EXPECT_EQ(patch->segmentation().result(), analysed);
    EXPECT_EQ(messages.messages().filter(begunLine).size(), 1);
}

TEST_F(PatchesOnAPhotograph, AnAnalysisSubSessionWhosePatchWentIsEnded)
{
    RectRegion* patch = rectPatch({100, 100, 200, 150});
    patch->segmentation().setOwnAnalysis(true);
    CommandLog log(thread());
    QObject context;
    // The context object lives on the test's thread, so the slot runs there, while drain()
    // processes events, and not on the command thread.
    QObject::connect(&thread(), &LorimatThread::commandStarted, &context, [&](LorimatCommand* command) {
        if (CommandLog::describe(command) == "AnalyseImage")
            delete patch; // while the analysis runs
    });

    patch->segmentation().startAnalysis();
    ASSERT_TRUE(drain());
    // No patch is left to take over the session the analysis began, so an EndSession has to follow
    // or that session would stay open.
    EXPECT_EQ(log.entries, (QStringList{"AnalyseImage", "EndSession"}));
}

TEST_F(PatchesOnAPhotograph, APreviewRecordsItsPatchWhichTheNextCutoutMarksUntilAStatusUnderItChanges)
{
    trimapStatuses();
    RectRegion* patch = begun({300, 150, 120, 100});
    {
        RectRegion* gone = rectPatch({10, 10, 50, 50});
        // The command is built while the patch is alive and prepared only after the delete, so it
        // has to notice the loss itself and refuse.
        LmCmdGenerateMask orphan(model(), gone);
        delete gone;
        EXPECT_FALSE(orphan.prepare()) << "a preview whose patch went before it was launched";
    }

    auto* preview = new LmCmdGenerateMask(model(), patch);
    thread().submitCommand(preview);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(patch->shape()->pixelState()->isValid());

    const QPoint inside(360, 200), outside(100, 100);
    // Prepares a cut-out of the whole image without running it. The marks are written during
    // prepare(), so two sample pixels show whether the patch's area was marked.
    const auto marksOfTheNextCutout = [&] {
        LmCmdGenerateMask next(model());
        EXPECT_TRUE(next.prepare());
        const std::pair marks{bool(engineStatus(inside.x(), inside.y()) & LmStatusWorkMarkA),
                              bool(engineStatus(outside.x(), outside.y()) & LmStatusWorkMarkA)};
        clearWorkMarks(); // as the engine would, had the command run
        return marks;
    };
    EXPECT_EQ(marksOfTheNextCutout(), std::pair(true, false));

    // A Blend stroke under the patch makes the preview stale.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) {
                                               // Sixteen pixels, x 360 to 363 and y 200 to 203,
                                               // well inside the patch, which spans x 300 to 420
                                               // and y 150 to 250.
                                               return QRect(inside, QSize(4, 4)).contains(x, y);
                                           }),
                                           0x0f, LmStatusBlend, 0, 0, 1));
    ASSERT_TRUE(drain());
    EXPECT_EQ(marksOfTheNextCutout(), std::pair(false, false));
}

TEST_F(PatchesOnAPhotograph, AForcedEdgeStopsTheFloodOfALocalStroke)
{
    // The first point whose Local stroke floods well to its right.
    const auto localKeepAt = [&](QPoint at) {
        thread().submitCommand(new LmCmdSelect(model(), strokeWhere([at](int x, int y) {
                                                   return QRect(at, QSize(3, 3)).contains(x, y);
                                               }),
                                               LmStatusUnassigned, LmStatusKeep, 1, 0, 1));
        EXPECT_TRUE(drain());
    };
    const auto keptRightOf = [&](int column) {
        // Masking with 0x0f leaves the class of the status, so flags such as the forced edge do
        // not hide a Keep.
        return countWhere([column](int x, int y) { return x > column && (statusAt(x, y) & 0x0f) == LmStatusKeep; });
    };
    QPoint start;
    for (const QPoint candidate : {QPoint(400, 250), QPoint(200, 100), QPoint(600, 400), QPoint(100, 400),
                                   QPoint(700, 100), QPoint(400, 50), QPoint(50, 50)}) {
        localKeepAt(candidate);
        // The stroke covers three columns, so for a candidate at x 400 it ends at 402 and a Keep
        // beyond 412 can only come from the flood. The edge will later stand at 408, well within
        // that reach.
        const bool floods = keptRightOf(candidate.x() + 12) > 0;
        SetUp(); // all Unassigned again
        if (floods) {
            start = candidate;
            break;
        }
    }
    // None of the candidates is (0, 0), so a null point means that no trial flooded.
    ASSERT_FALSE(start.isNull()) << "no Local stroke floods to its right on this photograph";

    const int column = start.x() + 8;
    auto* edge = new ForcedEdge(QPointF(column + 0.5, -4), 3);
    // Both ends have the same x, at the centre of the column's pixels, so the edge is vertical. It
    // starts above the image to leave no gap at the top.
    edge->polygon().addVertex(QPointF(column + 0.5, 510));
    model()->addForcedEdge(edge);
    edge->beginInEngine();
    ASSERT_TRUE(drain());
    ASSERT_TRUE(statusAt(column, start.y()) & LmStatusForcedEdge);
    localKeepAt(start);
    // The stroke alone makes nine pixels Keep. More than nine shows that it still flooded, so the
    // zero below is the work of the edge and not of a stroke that failed to spread.
    EXPECT_GT(countWhere([](int x, int y) { return (statusAt(x, y) & 0x0f) == LmStatusKeep; }), 9);
    EXPECT_EQ(keptRightOf(column), 0);
}

} // namespace
