/*
 * Checks the helpers that the photograph tests measure with, mostly on images small enough to work
 * out by hand. One group reduces trimaps to statuses block by block and confirms the grey levels
 * of the stored trimaps. The other computes alpha errors from a cut-out, a trimap and a matte,
 * where the trimap decides which pixels count.
 */
#include "bench/matting/MattingData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Expects width * height values, row by row. They are written through scanLine because QImage pads
// its rows to 4 bytes: a row of 5 takes 8.
QImage trimapOf(int width, int height, const std::vector<uint8_t>& values)
{
    QImage trimap(width, height, QImage::Format_Grayscale8);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            trimap.scanLine(row)[column] = values[std::size_t(row * width + column)];
    return trimap;
}

constexpr uint8_t K = LmStatusKeep, D = LmStatusDelete, B = LmStatusBlend;

struct ReductionCase {
    const char* name;
    int trimapWidth, trimapHeight;
    std::vector<uint8_t> trimap;
    int divisor;
    // One status per block, row by row, with both sides rounded up: width 5 with divisor 2 gives 3
    // blocks.
    std::vector<uint8_t> statuses;
};

TEST(TrimapStatuses, ReduceLikeTheWorkingImageWithoutNarrowingTheBand)
{
    const std::vector<ReductionCase> cases = {
        {"same size", 3, 1, {255, 128, 0}, 1, {K, B, D}},
        // Halved: a block mixing Keep and Delete, or holding any unknown pixel, is Blend.
        {"halved", 4, 2, {255, 255, 255, 0, 255, 255, 0, 0}, 2, {K, B}},
        {"halved, one unknown", 4, 2, {0, 0, 255, 255, 0, 7, 255, 255}, 2, {B, K}},
        // Odd sides: the last block holds the last column or row only.
        {"odd width", 5, 1, {255, 255, 0, 0, 255}, 2, {K, D, K}},
        {"odd width, mixed", 5, 1, {255, 0, 0, 0, 0}, 2, {B, D, D}},
        {"odd height", 1, 3, {0, 0, 255}, 2, {D, K}},
        {"quartered", 5, 4, {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255}, 4, {D, K}},
    };
    for (const ReductionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matting::statusesFromTrimap(trimapOf(c.trimapWidth, c.trimapHeight, c.trimap), c.divisor),
                  c.statuses);
    }
}

TEST(TrimapStatuses, DataSetTrimapsReadAsTheirThreeGreyLevels)
{
    for (const char* name : {"trimap1/GT05.png", "trimap2/GT05.png"}) {
        const QImage trimap = matting::loadTrimap(std::string(TW_DATA_DIR "/matting/") + name);
        ASSERT_FALSE(trimap.isNull()) << name;
        // A set keeps each level once, so a single stray grey, such as one from smoothing or
        // scaling, fails the comparison.
        std::set<int> levels;
        for (int row = 0; row < trimap.height(); ++row)
            for (int column = 0; column < trimap.width(); ++column)
                levels.insert(trimap.constScanLine(row)[column]);
        EXPECT_EQ(levels, (std::set<int>{0, 128, 255})) << name;
    }
}

TEST(AlphaError, CountsOnlyTheUnknownPixels)
{
    // Known pixels are wrong on purpose: they must not count.
    const QImage trimap = trimapOf(4, 1, {0, 128, 128, 255});
    QImage matte(4, 1, QImage::Format_Grayscale16);
    // Full scale is 65535 here and 255 in the cut-out, so both must become fractions before they
    // are compared.
    const uint16_t truth[] = {65535, 65535, 0, 0};
    std::memcpy(matte.scanLine(0), truth, sizeof truth);
    QImage cutOut(4, 1, QImage::Format_RGBA8888);
    // Every fourth byte is alpha: 0, 204, 0 and 255. The two outer pixels are each off by a full
    // 1.
    const uint8_t pixels[] = {9, 9, 9, 0, 9, 9, 9, 204, 9, 9, 9, 0, 9, 9, 9, 255};
    std::memcpy(cutOut.scanLine(0), pixels, sizeof pixels);

    ASSERT_TRUE(matting::comparable(cutOut, trimap, matte));
    const matting::AlphaError error = matting::cutOutError(cutOut, trimap, matte);
    EXPECT_EQ(error.unknownPixels, 2u);
    // The unknown pixels have alpha 204 / 255 = 0.8 against 1, and 0 against 0, so the errors are
    // 0.2 and 0. Their mean is 0.1 and their mean square 0.04 / 2 = 0.02; with the known pixels
    // the mean would be 0.55.
    EXPECT_NEAR(error.meanAbsolute, 0.1, 1e-9);
    EXPECT_NEAR(error.sad, 0.2 / 1000, 1e-12);
    EXPECT_NEAR(error.mse, 0.02, 1e-9);

    const matting::AlphaError half = matting::halfCoverageError(trimap, matte);
    // A constant alpha of 0.5 is equally far from the truths 1 and 0.
    EXPECT_NEAR(half.meanAbsolute, 0.5, 1e-9);

    // 204 widens to 52428, again 0.8 of full scale, so the error must not depend on the sample
    // depth.
    QImage deep = cutOut.convertToFormat(QImage::Format_RGBA64);
    EXPECT_NEAR(matting::cutOutError(deep, trimap, matte).mse, 0.02, 1e-9);
}

} // namespace
