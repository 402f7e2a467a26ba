// Whether the statuses under a patch are still those of its last cut-out preview.
#include "support/BoxPatch.h"
#include "SmallDocument.h"
#include "support/ModelTestSupport.h"

#include "model/BlendOpts.h"

namespace {

class PixelStateTest : public SmallDocument {
protected:
    // The list holds pointers to patches that are locals of the test body and are gone once it
    // returns, so it is emptied here, before the base class destructor runs.
    ~PixelStateTest() override { GmModelTestAccess::regions().clear(); }

    // The status byte at a working-image pixel, written in the engine's own buffer.
    static uchar& status(QPoint at)
    {
        LmImage* statuses = model()->statusImageHandle();
        // Rows lie stride bytes apart, which can be more than the width, so the row step must not
        // be the width. Nothing checks the range: the point has to lie in the working image.
        return static_cast<uchar*>(statuses->data)[at.y() * statuses->stride + at.x()];
    }
    static void fillStatuses(uchar value)
    {
        const QImage* statuses = model()->statusImage();
        for (int y = 0; y < statuses->height(); ++y)
            for (int x = 0; x < statuses->width(); ++x)
                status({x, y}) = value;
    }
    static const QImage& statusImage() { return *model()->statusImage(); }
    // The snapshot's index at a working-image pixel.
    static int indexAt(GmRegion& patch, QPoint at)
    {
        const QImage* mask = patch.maskImage();
        // Mask pixels count from the mask's own corner: with an offset of (8, 8), working pixel
        // (16, 12) is mask pixel (8, 4). The point must lie in the mask.
        return mask->pixelIndex(at - mask->offset());
    }
    // Working pixels inside, in the margin of and far from the patch over (8, 8, 16, 8).
    static QPoint inside() { return QPoint(16, 12) / divisor(); }
    static QPoint far() { return QPoint(40, 28) / divisor(); }
};

TEST_P(PixelStateTest, DiffersUntilCapturedAndThenOnlyWhenAClassUnderThePatchChanges)
{
    BoxPatch patch({8, 8, 16, 8});
    GmModelTestAccess::regions() = {&patch};
    ASSERT_TRUE(patch.maskImage());
    PixelState& state = *patch.shape()->pixelState();
    EXPECT_TRUE(state.differs(statusImage())) << "never captured";
    EXPECT_TRUE(state.blendOptsDiffer(patch.blending().bos_)) << "never captured";

    PixelState::capture(*model(), patch);
    EXPECT_TRUE(state.isValid());
    EXPECT_EQ(indexAt(patch, inside()), LmStatusUnassigned);
    EXPECT_FALSE(state.differs(statusImage()));
    EXPECT_FALSE(state.blendOptsDiffer(patch.blending().bos_));
    // One option changed after the capture is enough to differ, which holds only if the capture
    // kept its own copy of the options.
    patch.blending().bos_.autoBlueWidthF_ = 1.5f;
    EXPECT_TRUE(state.blendOptsDiffer(patch.blending().bos_));

    // Only a change of class counts. Unassigned with a forced-edge or protection bit still matches
    // the snapshot, while Blend with the protection bit differs because of Blend.
    const struct {
        QPoint at;
        uchar value;
        bool differs;
        const char* what;
    } cases[] = {
        {inside(), LmStatusUnassigned | LmStatusForcedEdge, false, "forced-edge bit"},
        {inside(), LmStatusUnassigned | LmStatusProtected, false, "protection bit"},
        {inside(), LmStatusKeep, true, "Keep"},
        {inside(), LmStatusBlend | LmStatusProtected, true, "Blend"},
        {far(), LmStatusDelete, false, "beside the patch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        status(c.at) = c.value;
        EXPECT_EQ(state.differs(statusImage()), c.differs);
        // Back to the captured status, since a Blend left at inside() would make the row beside
        // the patch differ too.
        status(c.at) = LmStatusUnassigned;
    }
    state.clear();
    EXPECT_TRUE(state.differs(statusImage())) << "cleared by a revert";
}

TEST_P(PixelStateTest, CapturingAPatchBringsTheOverlapOfTheOtherPatchesUpToDate)
{
    BoxPatch first({4, 4, 20, 12});
    BoxPatch second({16, 8, 20, 16});
    GmModelTestAccess::regions() = {&first, &second};
    ASSERT_TRUE(first.maskImage());
    ASSERT_TRUE(second.maskImage());
    // The boxes share (16, 8, 8, 8), which holds (20, 12), while (32, 20) lies in the second
    // alone. Divisor 2 turns these into (10, 6) and (16, 10).
    const QPoint overlap = QPoint(20, 12) / divisor();
    const QPoint secondOnly = QPoint(32, 20) / divisor();

    fillStatuses(LmStatusKeep);
    PixelState::capture(*model(), first);
    EXPECT_EQ(indexAt(second, overlap), LmStatusKeep);
    EXPECT_EQ(indexAt(second, secondOnly), 1) << "outside the captured patch";
    // Refreshing the overlap does not count as a capture of the second patch: it stays invalid and
    // has no blend options.
    EXPECT_FALSE(second.shape()->pixelState()->isValid());
    EXPECT_FALSE(second.shape()->pixelState()->blendOpts().isValid());

    // Directly: the first takes the second's indexes where both cover, also while a command
    // still holds the first's pixels (writing then copies them, and the engine record follows).
    QImage* secondMask = second.maskImage();
    secondMask->setPixel(overlap - secondMask->offset(), LmStatusBlend);
    // A QImage copy shares its pixels until one side is written to, so this copy forces
    // copyOverlap to move the first's mask to a new buffer.
    const QImage heldByACommand = *first.maskImage();
    PixelState::copyOverlap(*first.shape()->pixelState(), *second.shape()->pixelState());
    EXPECT_EQ(indexAt(first, overlap), LmStatusBlend);
    EXPECT_EQ(indexAt(first, QPoint(6, 6) / divisor()), LmStatusKeep) << "outside the second";
    EXPECT_EQ(heldByACommand.pixelIndex(overlap - heldByACommand.offset()), LmStatusKeep);
    // constBits() never detaches, so the check cannot itself move the buffer it compares.
    EXPECT_EQ(first.engineShape()->data, first.maskImage()->constBits());
}

TEST_P(PixelStateTest, ASnapshotLeftFromAnotherWorkingImageReadsAndWritesNothingOutsideIt)
{
    BoxPatch patch({0, 0, 48, 32}); // the whole working image
    GmModelTestAccess::regions() = {&patch};
    QImage* mask = patch.maskImage();
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->size(), statusImage().size());
    fillStatuses(LmStatusKeep);

    const QSize size = statusImage().size();
    // At divisor 1 the size is 48 by 32, and the offsets leave an overlap of (24, 16, 24, 16),
    // then (0, 0, 45, 30), then nothing.
    for (const QPoint offset : {QPoint(size.width() / 2, size.height() / 2), QPoint(-3, -2), QPoint(0, size.height())}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x() << ", " << offset.y());
        // Resets what the previous round wrote, so a Keep found below comes from this capture.
        mask->fill(1);
        mask->setOffset(offset);
        PixelState::capture(*model(), patch);
        EXPECT_TRUE(patch.shape()->pixelState()->differs(statusImage())) << "a snapshot that does not fit is never current";
        const QRect overlap = QRect(offset, size) & QRect(QPoint(0, 0), size);
        if (!overlap.isEmpty()) {
            EXPECT_EQ(mask->pixelIndex(overlap.topLeft() - offset), LmStatusKeep);
        }
    }
    patch.shape()->dropPixelState();
    EXPECT_TRUE(patch.shape()->pixelState()->differs(statusImage())) << "a released snapshot has nothing to compare";
}

INSTANTIATE_TEST_SUITE_P(Divisors, PixelStateTest, ::testing::Values(1, 2));

} // namespace
