// The images the benchmarks of the analysis read: a photograph, or seeded noise, their worst
// case, where nearly every pixel has a colour of its own. Include before any Blitz++ header
// (see PhotoImage.h).
#pragma once

#include <QImage>

#include "engine/base/ProcessorCount.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

// A 2560 x 1600 RGBA image of seeded noise, the same at every call.
inline QImage noiseImage()
{
    QImage image(2560, 1600, QImage::Format_RGBA8888);
    std::mt19937 random(7);
    for (int r = 0; r < image.height(); ++r) {
        auto* line = image.scanLine(r);
        for (int c = 0; c < image.width(); ++c) {
            const std::uint32_t bits = random();
            for (int k = 0; k < 3; ++k)
                line[4 * c + k] = std::uint8_t(bits >> (8 * k));
            line[4 * c + 3] = 255;
        }
    }
    return image;
}

// The RGBA image a benchmark's first argument names, a photograph's path or "noise" (LadyBird
// without arguments), after a line with its size and the processor count; a null image after
// a message when it cannot be read.
inline QImage analysisInput(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const QImage image =
        path == "noise" ? noiseImage() : QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
    else
        std::printf("%s: %d x %d, %d processors\n", path.c_str(), image.width(), image.height(),
                    orvane::utility::activeProcessorCount());
    return image;
}
