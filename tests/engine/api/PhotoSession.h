// A session fixture over the synthetic photograph of the analysis tests, for the entry-point
// tests that analyse.
#pragma once

#include "tests/engine/analysis/AnalyseImageFixture.h"
#include "tests/engine/api/SessionFixture.h"

#include <cstdint>
#include <vector>

class PhotoSession : public SessionFixture {
public:
    PhotoSession(int height, int width) : SessionFixture(height, width, photograph(height, width)) {}

    ClassificationState& state() { return inner(session).state; }

private:
    static std::vector<std::uint8_t> photograph(int height, int width)
    {
        const blitz::Array<ImagePixel8, 2> image = fixture::twoHalvesAndADisc(IndexRect(0, 0, height - 1, width - 1));
        std::vector<std::uint8_t> pixels;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                for (int k = 0; k < 4; ++k)
                    pixels.push_back(image(r, c)[k]);
        return pixels;
    }
};
