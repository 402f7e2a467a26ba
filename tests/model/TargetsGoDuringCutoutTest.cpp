// Patches, forced edges and the image itself go while a whole-image cut-out of a 4-megapixel
// photograph runs: nothing the engine reads may go with them (the sanitizer pass watches).
#include "support/RectPatches.h"
#include "support/DocumentFixture.h"

#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/commands/LmCmdGenerateMask.h"

#include <functional>

namespace {

class TargetsGoDuringCutout : public DocumentFixture {
protected:
    // A cut-out needs an analysed image with both Keep and Delete areas; the last check confirms
    // this, so that the commands submitted later have real work to do.
    void SetUp() override
    {
        ASSERT_TRUE(openFile(TW_DATA_DIR "/photos/LadyBird.jpg"));
        ASSERT_TRUE(analyse());
        // Keep on the left half, Delete on the right: something to cut out.
        const QSize working = model()->sourceImage()->workspaceImage().size();
        // The pixel bytes are the status values themselves, not colours, and are written straight
        // into the scan lines.
        QImage statuses(working, QImage::Format_Indexed8);
        statuses.setColorCount(256);
        for (int y = 0; y < working.height(); ++y)
            for (int x = 0; x < working.width(); ++x)
                statuses.scanLine(y)[x] = x < working.width() / 2 ? LmStatusKeep : LmStatusDelete;
        model()->statusArray()->restoreStatuses(statuses);
        ASSERT_TRUE(drain());
        ASSERT_TRUE(model()->hasSegmentationAndMasks());
    }

    // Draining here finishes the patch's own commands, so they do not mix with the cut-out started
    // later.
    RectRegion* begunPatch(const QRectF& rect)
    {
        RectRegion* patch = finishedRectPatch(rect);
        EXPECT_TRUE(drain());
        return patch;
    }
    ForcedEdge* markedEdge(const QPointF& from, const QPointF& to)
    {
        // The edge gets its second point and joins the document before it is begun in the engine.
        auto* edge = new ForcedEdge(from, 6);
        edge->polygon().addVertex(to);
        model()->addForcedEdge(edge);
        edge->beginInEngine();
        EXPECT_TRUE(drain());
        return edge;
    }

    // Submits a whole-image cut-out and calls `meanwhile` as soon as its engine work runs.
    void whileACutoutRuns(const std::function<void()>& meanwhile)
    {
        // Only the first cut-out triggers the callback, as the changes it makes may start others.
        // The local context ends the connection on return, so a later call does not run an earlier
        // callback.
        bool called = false;
        QObject context;
        QObject::connect(thread.get(), &LorimatThread::commandStarted, &context, [&](LorimatCommand* command) {
            if (!called && qobject_cast<LmCmdGenerateMask*>(command)) {
                called = true;
                meanwhile();
            }
        });
        thread->submitCommand(new LmCmdGenerateMask(model()));
        ASSERT_TRUE(drain());
        // Without this check a cut-out that never started would let the test pass with nothing
        // exercised.
        EXPECT_TRUE(called);
    }
};

TEST_F(TargetsGoDuringCutout, DeletingAPatchAnEdgeAllTargetsOrTheImageIsSafe)
{
    RectRegion* patch = begunPatch({300, 200, 900, 700});
    begunPatch({1400, 300, 600, 800});
    ForcedEdge* edge = markedEdge({1280, 0}, {1200, 1600});
    markedEdge({100, 1500}, {2400, 1400});
    // deleteActiveRegionSlot works on the active patch, so this choice decides which of the two
    // goes.
    patch->activate();

    // One patch and one edge go while the engine works, and the remaining edge is applied again on
    // top. One of each must be left.
    whileACutoutRuns([&] {
        model()->deleteActiveRegionSlot();
        model()->removeForcedEdge(edge);
        ForcedEdge::reapplyAll();
    });
    EXPECT_EQ(model()->regions().size(), 1);
    EXPECT_EQ(model()->forcedEdges().size(), 1);

    whileACutoutRuns([&] { model()->deleteAllTargets(); });
    EXPECT_TRUE(model()->regions().isEmpty());
    EXPECT_TRUE(model()->forcedEdges().isEmpty());

    // The step before removed all targets, so new ones are made for closing the image to take
    // away.
    begunPatch({300, 200, 900, 700});
    markedEdge({1280, 0}, {1200, 1600});
    whileACutoutRuns([&] { model()->closeImage(); });
    EXPECT_EQ(model()->sourceImage(), nullptr);
    EXPECT_TRUE(model()->regions().isEmpty());
}

} // namespace
