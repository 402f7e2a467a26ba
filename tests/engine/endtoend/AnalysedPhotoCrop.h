// A crop of one of the matting photographs in an analysed session, with the same crop of its
// ground-truth matte, for tests that edit statuses on a real image through the public entry
// points only and judge the result against the matte.
#pragma once

#include "bench/matting/MattingData.h"
#include "engine/api/LmEngine.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace matting {

class AnalysedPhotoCrop : public testing::Test {
protected:
    // Loads `name` (e.g. "GT15.png") and its matte, crops both to `area` (small crops keep
    // the sanitizer build quick), and analyses the crop in a new session.
    void open(const std::string& name, const QRect& area)
    {
        const QImage photograph = loadPhotograph(std::string(TW_DATA_DIR "/matting/input/") + name);
        const QImage matte = QImage(QString::fromStdString(std::string(TW_DATA_DIR "/matting/gt/") + name));
        ASSERT_FALSE(photograph.isNull()) << name;
        ASSERT_FALSE(matte.isNull()) << name;
        ASSERT_EQ(engineFormatOf(photograph), LmFormatRgba8) << name;
        photo_ = photograph.copy(area);
        matte_ = matte.convertToFormat(QImage::Format_Grayscale8).copy(area);
        width = photo_.width();
        height = photo_.height();

        engine_ = LmInit();
        ASSERT_NE(engine_, nullptr);
        const auto stride = int32_t(photo_.bytesPerLine());
        status = LmNewStatusImage(engine_, width, height, stride, LmFormatRgba8, photo_.constBits());
        ASSERT_NE(status, nullptr);
        // The session only reads its pixels; bits() would detach a copy for nothing.
        session = LmBeginSession(engine_, width, height, stride, LmFormatRgba8,
                                 const_cast<uchar*>(photo_.constBits()), nullptr, nullptr, nullptr);
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(LmAnalyseImage(session, nullptr, nullptr), LmOk);
    }

    void TearDown() override
    {
        if (engine_) {
            EXPECT_EQ(LmFinish(engine_), LmOk);
        }
    }

    // A square brush dab of side `size` with its top left corner at (x, y), as a mask.
    int select(int x, int y, int size, uint8_t newStatus, int32_t mode, float strength)
    {
        std::vector<uint8_t> mask(std::size_t(size) * std::size_t(size), 1);
        const LmPlacedImage stroke{x, y, size, size, size, LmFormatStatus, mask.data()};
        return LmSelect(session, status, &stroke, newStatus, LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend, mode,
                        strength, nullptr, nullptr);
    }

    // The class of every pixel (flags dropped), row by row.
    std::vector<uint8_t> classes() const
    {
        std::vector<uint8_t> out(std::size_t(width) * std::size_t(height));
        const auto* bytes = static_cast<const uint8_t*>(status->data);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                out[std::size_t(row * width + column)] = bytes[row * status->stride + column] & 0x0f;
        return out;
    }

    // The ground-truth alpha, 0 .. 255.
    int truth(int row, int column) const { return matte_.constScanLine(row)[column]; }

    int width = 0;
    int height = 0;
    LmImage* status = nullptr;
    LmSession* session = nullptr;

private:
    QImage photo_;
    QImage matte_;
    LmEngine* engine_ = nullptr;
};

} // namespace matting
