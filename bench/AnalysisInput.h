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

// A photograph read with Qt as four 8-bit channels. A 16-bit photograph becomes the working
// image the program makes of it: each sample rounded to the nearest byte, in the memory order
// B, G, R, A of the program's images.
inline QImage photographInput(const std::string& path)
{
    const QImage photo(QString::fromStdString(path));
    const bool sixteenBit = photo.depth() == 64;
    return photo.convertToFormat(sixteenBit ? QImage::Format_ARGB32 : QImage::Format_RGBA8888);
}

// The four-channel image a benchmark's first argument names, a photograph's path (8 or 16 bits)
// or "noise" (LadyBird without arguments), after a line with its size and the processor
// count; a null image after a message when it cannot be read.
inline QImage analysisInput(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const QImage image = path == "noise" ? noiseImage() : photographInput(path);
    if (image.isNull())
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
    else
        std::printf("%s: %d x %d, %d processors\n", path.c_str(), image.width(), image.height(),
                    orvane::utility::activeProcessorCount());
    return image;
}
