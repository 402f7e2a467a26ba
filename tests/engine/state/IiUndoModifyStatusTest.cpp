#include <gtest/gtest.h>

#include <vector>

#include "StateFixtures.h"
#include "engine/state/ClassificationState.h"
#include "engine/state/IiUndoModifyStatus.h"

namespace {

using classification::IiUndoModifyStatus;
using classification::XorRun;

constexpr XorRun run(std::uint32_t length, std::uint8_t mask) { return (length << 8) | mask; }

// A rule that writes every non-zero pending value whole.
std::uint8_t writeWhole(std::uint8_t s, std::uint8_t p) { return p != 0 ? p : s; }

class IiUndoModifyStatusTest : public ::testing::Test {
protected:
    blitz::Array<ImagePixel8, 2> image = makeImage(IndexRect(0, 0, 0, 0));
    ClassificationState state{image, nullptr, true};
};

// Runs follow storage order and carry on across row ends; the rectangle keeps the views'
// image coordinates.
TEST_F(IiUndoModifyStatusTest, RunsCrossRowEnds)
{
    const IndexRect r(4, 7, 5, 9);
    const StatusArray status = makeStatus(r, {0x01, 0x01, 0x01, //
                                              0x01, 0x01, 0x22});
    const StatusArray pending = makeStatus(r, {0x00, 0x01, 0x04, //
                                               0x04, 0x04, 0x22});
    const IiUndoModifyStatus step(pending, status, writeWhole);
    EXPECT_EQ(step.rect(), r);
    EXPECT_EQ(step.runs(), (std::vector<XorRun>{run(2, 0x00), run(3, 0x05), run(1, 0x00)}));
}

TEST_F(IiUndoModifyStatusTest, ARectangleWithoutChangeIsOneRunOfMaskZero)
{
    const IndexRect r(0, 0, 2, 3);
    StatusArray status(3, 4);
    status = 0x02;
    StatusArray pending(3, 4);
    pending = 0x00;
    const IiUndoModifyStatus step(pending, status, writeWhole);
    EXPECT_EQ(step.runs(), (std::vector<XorRun>{run(12, 0x00)}));
}

// A run longer than the 24-bit length field is written as several words, and replaying
// them restores every pixel.
TEST_F(IiUndoModifyStatusTest, ALongRunIsSplitAndReplayedWhole)
{
    const int side = 4097; // 16,785,409 pixels: more than one run can hold
    const std::uint32_t pixels = std::uint32_t(side) * side;
    StatusArray status(side, side);
    status = 0x01;
    StatusArray pending(side, side);
    pending = 0x02;
    pending(side - 1, side - 1) = 0; // the last pixel stays

    IiUndoModifyStatus step(pending, status, writeWhole);
    EXPECT_EQ(step.runs(), (std::vector<XorRun>{run(classification::kMaxRunLength, 0x03),
                                                run(pixels - 1 - classification::kMaxRunLength, 0x03),
                                                run(1, 0x00)}));

    status = blitz::where(0 != pending, pending, status);
    step.undo(state);
    EXPECT_TRUE(blitz::all(0x01 == status));
    EXPECT_EQ(state.reportedRect, IndexRect(0, 0, side - 1, side - 1));
    step.redo(state);
    EXPECT_EQ(int(blitz::count(0x02 == status)), int(pixels) - 1);
    EXPECT_EQ(status(side - 1, side - 1), 0x01);
}

} // namespace
