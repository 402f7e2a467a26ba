// Analyse Image on a real photograph, and a Local brush stroke that follows what it found.
#include "bench/matting/MattingData.h"

#include "engine/api/LmEngine.h"
#include "engine/session/ImageSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(AnalysePhotograph, FindsSegmentsAndTheLocalBrushFollowsThem)
{
    const QImage full = matting::loadPhotograph(TW_DATA_DIR "/matting/input/GT05.png");
    ASSERT_FALSE(full.isNull());
    // The calls below declare the pixels as 8-bit RGBA, so any other layout would be misread.
    ASSERT_EQ(matting::engineFormatOf(full), LmFormatRgba8);
    // A crop keeps the run short in the sanitizer build.
    QImage photo = full.copy(200, 150, 320, 240);
    const int width = photo.width();
    const int height = photo.height();
    const int stride = int(photo.bytesPerLine());

    LmEngine* engine = LmInit();
    LmImage* status = LmNewStatusImage(engine, width, height, stride, LmFormatRgba8, photo.constBits());
    // The session gets a raw pointer into photo, so photo must keep its buffer until the engine is
    // finished.
    LmSession* session =
        LmBeginSession(engine, width, height, stride, LmFormatRgba8, photo.bits(), nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);

    ASSERT_EQ(LmAnalyseImage(session, nullptr, nullptr), LmOk);
    EXPECT_EQ(session->analysed, 1);
    ASSERT_GT(session->outlineCount, 0);
    for (int i = 0; i < session->outlineCount; ++i) {
        const LmOutline& outline = session->outlines[i];
        // Points are stored as x, y pairs, so an outline of count points holds 2 * count floats.
        // The limits include width and height themselves, one past the last pixel index.
        ASSERT_GE(outline.count, 2);
        for (int k = 0; k < outline.count; ++k) {
            ASSERT_GE(outline.points[2 * k], 0.0f);
            ASSERT_LE(outline.points[2 * k], float(width));
            ASSERT_GE(outline.points[2 * k + 1], 0.0f);
            ASSERT_LE(outline.points[2 * k + 1], float(height));
        }
    }

    // A small Local stroke selects whole areas of the labels under it, so the selection's
    // border runs only between different labels.
    std::vector<std::uint8_t> strokeBytes(16, 1);
    // Its top left corner is at (160, 120) in the 320 x 240 crop, and the 16 mask bytes form 4
    // rows with a stride of 4.
    const LmPlacedImage stroke{width / 2, height / 2, 4, 4, 4, LmFormatStatus, strokeBytes.data()};
    ASSERT_EQ(LmSelect(session, status, &stroke, LmStatusKeep, 0x0f, 1, 1.0f, nullptr, nullptr), LmOk);
    const auto* statuses = static_cast<const std::uint8_t*>(status->data);
    // Statuses take one byte per pixel and have a stride of their own, not the photograph's. The
    // comparison is with the whole byte, so a Keep carrying a flag would not count as selected.
    const auto selected = [&](int r, int c) { return statuses[r * status->stride + c] == LmStatusKeep; };
    // The labels are not part of the public session, so they are read from the engine's internal
    // state.
    const ClassificationState& state = imageSessionOf(sessionOf(session)).state;
    int count = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            count += selected(r, c) ? 1 : 0;
            // Looking only right and down visits each neighbouring pair once, and the bound is
            // tested first so that the last column reads nothing past its row.
            if (c + 1 < width && selected(r, c) != selected(r, c + 1)) {
                ASSERT_NE(state.classLabelView(r, c), state.classLabelView(r, c + 1)) << r << "," << c;
            }
            if (r + 1 < height && selected(r, c) != selected(r + 1, c)) {
                ASSERT_NE(state.classLabelView(r, c), state.classLabelView(r + 1, c)) << r << "," << c;
            }
        }
    // More than the 16 pixels of the stroke itself, yet not the whole crop, where there would be
    // no border to check.
    EXPECT_GT(count, 16);
    EXPECT_LT(count, width * height);

    EXPECT_EQ(LmFinish(engine), LmOk);
}

} // namespace
