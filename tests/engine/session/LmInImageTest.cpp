/*
 * Checks images whose pixel rows the code allocates itself: bytes per pixel, row padding,
 * ownership, and registration with the engine. The fixture opens an engine before a test and
 * finishes it afterwards, which also releases an owning image still registered then. An alias
 * registers too, but shares the rows of its source and leaves them alone when it goes.
 */
#include "engine/api/EntryFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace {

struct ImageFixture : ::testing::Test {
    void SetUp() override { engine = LmInit(); }
    void TearDown() override { EXPECT_EQ(LmFinish(engine), LmOk); }
    LmEngine* engine = nullptr;
};

} // namespace

TEST(PixelFormat, BytesPerPixel)
{
    EXPECT_EQ(bytesPerPixel(LmFormatStatus), 1);
    EXPECT_EQ(bytesPerPixel(LmFormatRgba8), 4);
    EXPECT_EQ(bytesPerPixel(LmFormatRgba16), 8);
    EXPECT_EQ(bytesPerPixel(LmFormatRgba16Half), 8);
    EXPECT_EQ(bytesPerPixel(4), 0);
    EXPECT_EQ(bytesPerPixel(-1), 0);
}

TEST_F(ImageFixture, OwningImageAlignsRowsAndAliasesShareIt)
{
    auto* image = new LmInImage(engine, 5, 3, LmFormatRgba8, 16); // freed by LmFinish
    EXPECT_TRUE(image->owns);
    // A row needs 5 * 4 = 20 bytes, and rounding up to the alignment of 16 gives 32.
    EXPECT_EQ(image->stride, 32);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image->data) % 16, 0u);
    EXPECT_EQ(engine->images.count(image), 1u);
    static_cast<std::uint8_t*>(image->data)[2 * 32 + 19] = 42; // the last pixel byte

    {
        const LmInImage alias(*image);
        EXPECT_FALSE(alias.owns);
        EXPECT_EQ(alias.data, image->data);
        EXPECT_EQ(alias.stride, image->stride);
        EXPECT_EQ(engine->images.size(), 2u);
        EXPECT_EQ(checkImage(&alias), LmOk);
    }
    EXPECT_EQ(engine->images.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t*>(image->data)[2 * 32 + 19], 42) << "an alias frees nothing";
}

TEST(LmInImage, AllocateGivesADescriptionItsOwnAlignedRows)
{
    LmInImage image(LmImage{5, 3, 5, LmFormatStatus, nullptr}, 4);
    EXPECT_FALSE(image.owns);
    image.allocate();
    EXPECT_TRUE(image.owns);
    // The 5 bytes of a row round up to 8, which replaces the stride of 5 in the description.
    EXPECT_EQ(image.stride, 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.data) % 4, 0u);
    static_cast<std::uint8_t*>(image.data)[2 * 8 + 4] = 1;
}

TEST_F(ImageFixture, GeometryBeyondTheRecordLeavesNothingRegistered)
{
    EXPECT_THROW(LmInImage(engine, INT_MAX, 1, LmFormatRgba8, 0), std::length_error);
    // One byte per pixel still fits, but rounding 2147483646 up to a multiple of 4 gives
    // 2147483648, one past INT_MAX.
    EXPECT_THROW(LmInImage(engine, INT_MAX - 1, 1, LmFormatStatus, 4), std::length_error);
    EXPECT_THROW(LmInImage(engine, 4, -1, LmFormatStatus, 4), std::length_error);
    EXPECT_THROW(LmInImage(engine, -4, 1, LmFormatStatus, 4), std::length_error);
    EXPECT_TRUE(engine->images.empty());
}

TEST_F(ImageFixture, WrappedArrayIndexesRowsAndColumnsInPlace)
{
    // The unique_ptr deletes the image before TearDown runs, so its destructor has to unregister
    // it, or LmFinish would free it a second time.
    std::unique_ptr<LmInImage> image(new LmInImage(engine, 5, 3, LmFormatStatus, 4));
    blitz::Array<std::uint8_t, 2> view = wrapImageArray(*image);
    EXPECT_EQ(view.lbound(0), 0);
    EXPECT_EQ(view.lbound(1), 0);
    EXPECT_EQ(view.extent(0), 3);
    EXPECT_EQ(view.extent(1), 5);
    view = 0;
    view(2, 4) = 7;
    EXPECT_EQ(static_cast<std::uint8_t*>(image->data)[2 * image->stride + 4], 7);
    EXPECT_EQ(static_cast<std::uint8_t*>(image->data)[0], 0);
}
