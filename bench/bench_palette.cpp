// Time and peak memory of the palette blending pipeline on a 4-megapixel hair region: a
// photograph whose whole area is one region, split by a wiggly boundary into Keep and Delete
// with a 40-pixel Blend band between them. Palette levels span the whole area for both
// sides, so this is the pipeline's largest working set.
//
// Usage: bench_palette [image] [8|16]   (default: the LadyBird photograph, 8-bit)
// Qt before Blitz++, whose CT macro breaks Qt's headers.
#include <QImage>

#include "engine/base/PixelStatus.h"
#include "engine/blending/palette/ChoicesBlend.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvane::matting;

namespace {

using Clock = std::chrono::steady_clock;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Notes when the pipeline passes each stage boundary of its progress range.
struct StageClock : orvane::utility::IiUI {
    Clock::time_point start = Clock::now();
    std::vector<std::pair<float, double>> marks; // boundary, seconds when first passed
    std::vector<float> boundaries{0.1f, 0.2f, 0.85f, 0.9f, 0.98f};

    void setProgress(float position, const char*) override
    {
        while (marks.size() < boundaries.size() && position >= boundaries[marks.size()] - 1e-6f)
            marks.emplace_back(boundaries[marks.size()], std::chrono::duration<double>(Clock::now() - start).count());
    }
};

StatusArray hairStatus(int rows, int columns)
{
    StatusArray status(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double f = c - columns / 2.0 + 120.0 * std::sin(r / 97.0) + 25.0 * std::sin(r / 7.0 + c / 11.0);
            const int cls = f < -20.0 ? LmKeep : f > 20.0 ? LmDelete : LmBlend;
            status(r, c) = std::uint8_t(LmWorkMarkB | cls);
        }
    return status;
}

template <typename Format>
int run(const QImage& image)
{
    using Pixel = typename Format::Pixel;
    const int rows = image.height(), columns = image.width();
    blitz::Array<Pixel, 2> source(rows, columns), output(rows, columns);
    const int scale = Format::fullScale / 255;
    for (int r = 0; r < rows; ++r) {
        const uchar* line = image.constScanLine(r);
        for (int c = 0; c < columns; ++c)
            source(r, c) = Pixel(line[4 * c] * scale, line[4 * c + 1] * scale, line[4 * c + 2] * scale,
                                 Format::fullScale);
    }
    output = source;
    const StatusArray status = hairStatus(rows, columns);
    const double before = peakMegabytes();

    StageClock clock;
    std::string failure;
    const int result = choicesBlend<Format>(output, source, status, IndexRect(0, 0, rows - 1, columns - 1),
                                            PaletteBlendParams{1.0f, 1.0f, 0.5f, 0.5f}, ProgressSpan(&clock, 0.0f),
                                            &failure);
    const double total = std::chrono::duration<double>(Clock::now() - clock.start).count();

    std::printf("%d x %d, %d-bit samples (full scale %d): result %d %s\n", columns, rows, int(8 * sizeof(typename Format::Sample)),
                Format::fullScale, result, failure.c_str());
    const char* stages[] = {"keep palette", "delete palette", "solve", "smoothing", "output"};
    double previous = 0.0;
    for (std::size_t k = 0; k < clock.marks.size(); ++k) {
        std::printf("  %-15s %8.2f s\n", stages[k], clock.marks[k].second - previous);
        previous = clock.marks[k].second;
    }
    std::printf("  total           %8.2f s\n", total);
    std::printf("peak resident memory: %.0f MB before the call, %.0f MB after\n", before, peakMegabytes());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const bool sixteen = argc > 2 && std::string(argv[2]) == "16";
    QImage image(QString::fromStdString(path));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    return sixteen ? run<PaletteFormat16>(image) : run<PaletteFormat8>(image);
}
