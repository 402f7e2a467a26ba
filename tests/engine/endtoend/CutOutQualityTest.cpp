// Cuts real photographs out along their hand-made trimaps through the public road and
// compares the alpha with the ground-truth matte over the trimap's unknown pixels.
#include "bench/matting/CutOutRoad.h"
#include "bench/matting/MattingData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct QualityCase {
    const char* image;
    bool sixteenBit;     // the photograph handed over with 16-bit channels
    double boundOfError; // mean |alpha - truth|: about 1.5 times what the engine reaches now
};

TEST(CutOutQuality, OctavesMeetsItsBoundAndBeatsHalfCoverage)
{
    const QualityCase cases[] = {
        {"GT01", false, 0.055},
        {"GT05", false, 0.10},
        {"GT15", false, 0.125},
        {"GT05", true, 0.10},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(std::string(c.image) + (c.sixteenBit ? ", 16-bit" : ", 8-bit"));
        const std::string data = TW_DATA_DIR "/matting/";
        QImage photograph = matting::loadPhotograph(data + "input/" + c.image + ".png");
        const QImage trimap = matting::loadTrimap(data + "trimap1/" + c.image + ".png");
        const QImage matte = matting::loadMatte(data + "gt/" + c.image + ".png");
        ASSERT_FALSE(photograph.isNull() || trimap.isNull() || matte.isNull());
        if (c.sixteenBit)
            photograph = photograph.convertToFormat(QImage::Format_RGBA64);

        const matting::CutOutRun run = matting::cutOut(photograph, trimap, matting::BlendMethod::Octaves);
        ASSERT_EQ(run.failure, "");
        ASSERT_EQ(run.cutOut.format(), photograph.format());
        ASSERT_TRUE(matting::comparable(run.cutOut, trimap, matte));
        const matting::AlphaError error = matting::cutOutError(run.cutOut, trimap, matte);
        ASSERT_GT(error.unknownPixels, 10000u);
        EXPECT_LT(error.meanAbsolute, c.boundOfError);
        EXPECT_LT(error.meanAbsolute, matting::halfCoverageError(trimap, matte).meanAbsolute);
    }
}

} // namespace
