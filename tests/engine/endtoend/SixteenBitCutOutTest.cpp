// A photograph handed over in 16-bit samples, at the full scale (each 8-bit sample x 257)
// and at the half scale (white 0x8000), cuts out as its 8-bit copy does: every method gives
// every unknown pixel nearly the same alpha, and the error against the ground truth stays
// within a few percent of the 8-bit cut-out's (8-bit alphas are truncated to 1/255 steps,
// 16-bit ones to far finer ones).
#include "bench/matting/CutOutRoad.h"
#include "bench/matting/MattingData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The alpha of a cut-out as a 16-bit grey image, to measure other cut-outs against.
QImage alphaAsMatte(const QImage& cutOut, int32_t format)
{
    QImage matte(cutOut.size(), QImage::Format_Grayscale16);
    for (int row = 0; row < cutOut.height(); ++row) {
        auto* line = reinterpret_cast<uint16_t*>(matte.scanLine(row));
        for (int column = 0; column < cutOut.width(); ++column)
            line[column] = uint16_t(std::lround(matting::alphaFraction(cutOut, format, row, column) * 65535.0));
    }
    return matte;
}

struct SampleCopy {
    const char* name;
    int32_t format;
    QImage (*make)(const QImage& photograph8);
};

TEST(SixteenBitCutOut, EveryMethodGivesTheAlphaOfTheEightBitCutOut)
{
    const SampleCopy copies[] = {
        {"8-bit", LmFormatRgba8, [](const QImage& p) { return p; }},
        {"16-bit", LmFormatRgba16, [](const QImage& p) { return p.convertToFormat(QImage::Format_RGBA64); }},
        {"16-bit half scale", LmFormatRgba16Half, matting::halfScaleCopy},
    };
    const matting::BlendMethod methods[] = {matting::BlendMethod::Octaves, matting::BlendMethod::Membrane,
                                            matting::BlendMethod::Palette};
    const std::string data = TW_DATA_DIR "/matting/";
    // A plain, a furry and a hairy outline, and the furry one in grey.
    const std::pair<const char*, bool> pictures[] = {{"GT01", false}, {"GT05", false}, {"GT15", false}, {"GT05", true}};
    for (const auto& [image, grey] : pictures) {
        QImage photograph = matting::loadPhotograph(data + "input/" + image + ".png");
        if (grey)
            photograph = photograph.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGBA8888);
        const QImage trimap = matting::loadTrimap(data + "trimap1/" + image + ".png");
        const QImage truth = matting::loadMatte(data + "gt/" + image + ".png");
        ASSERT_FALSE(photograph.isNull() || trimap.isNull() || truth.isNull()) << image;
        // One analysed session cuts out every copy with every method.
        std::vector<matting::CutOutJob> jobs;
        for (const matting::BlendMethod method : methods)
            for (const SampleCopy& copy : copies)
                jobs.push_back({copy.make(photograph), copy.format, method});
        std::string failure;
        const std::vector<QImage> cutOuts = matting::cutOuts(jobs, trimap, failure);
        ASSERT_EQ(failure, "") << image;
        ASSERT_EQ(cutOuts.size(), jobs.size());

        for (std::size_t first = 0; first < jobs.size(); first += std::size(copies)) {
            const QImage& eightBit = cutOuts[first];
            const QImage eightBitAlpha = alphaAsMatte(eightBit, LmFormatRgba8);
            const double eightBitSad = matting::cutOutError(eightBit, LmFormatRgba8, trimap, truth).sad;
            for (std::size_t c = 1; c < std::size(copies); ++c) {
                const matting::CutOutJob& job = jobs[first + c];
                const QImage& wide = cutOuts[first + c];
                SCOPED_TRACE(std::string(image) + (grey ? " grey, " : ", ") +
                             (job.method == matting::BlendMethod::Octaves    ? "octaves, "
                              : job.method == matting::BlendMethod::Membrane ? "membrane, "
                                                                             : "palette, ") +
                             copies[c].name);
                const matting::AlphaError apart = matting::alphaError(trimap, eightBitAlpha, [&](int row, int column) {
                    return matting::alphaFraction(wide, job.format, row, column);
                });
                EXPECT_LT(apart.meanAbsolute, 0.004);
                EXPECT_NEAR(matting::cutOutError(wide, job.format, trimap, truth).sad, eightBitSad, 0.03 * eightBitSad);
            }
        }
    }
}

} // namespace
