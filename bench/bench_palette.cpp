// Time and peak memory of the palette blending pipeline on a 4-megapixel hair region: a
// photograph whose whole area is one region, split by a wiggly boundary into Keep and Delete
// with a 40-pixel Blend band between them. Palette levels span the whole area for both
// sides, so this is the pipeline's largest working set.
//
// Usage: bench_palette [image|-] [8|16] [threads]
//   (default: the LadyBird photograph, 8-bit, one thread per processor). The output checksum
//   proves that a change to the pipeline leaves its result alone.
// Qt before Blitz++, whose CT macro breaks Qt's headers.
#include <QImage>

#include "engine/base/PixelStatus.h"
#include "engine/base/ProcessorCount.h"
#include "engine/blending/palette/ChoicesBlend.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// FNV-1a over the output samples in row order.
template <typename Pixel>
std::uint64_t checksum(const blitz::Array<Pixel, 2>& image)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int r = image.lbound(0); r <= image.ubound(0); ++r)
        for (int c = image.lbound(1); c <= image.ubound(1); ++c)
            for (int k = 0; k < 4; ++k) {
                hash ^= std::uint64_t(image(r, c)[k]);
                hash *= 1099511628211ull;
            }
    return hash;
}

StatusArray hairStatus(int rows, int columns)
{
    StatusArray status(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double f = c - columns / 2.0 + 120.0 * std::sin(r / 97.0) + 25.0 * std::sin(r / 7.0 + c / 11.0);
            const int cls = f < -20.0 ? LmStatusKeep : f > 20.0 ? LmStatusDelete : LmStatusBlend;
            status(r, c) = std::uint8_t(LmStatusWorkMarkB | cls);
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
    std::printf("output checksum: %016llx\n", static_cast<unsigned long long>(checksum(output)));
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 && std::string(argv[1]) != "-" ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const bool sixteen = argc > 2 && std::string(argv[2]) == "16";
    std::unique_ptr<orvane::utility::ForcedProcessorCount> threads;
    if (argc > 3) {
        threads = std::make_unique<orvane::utility::ForcedProcessorCount>(std::stoi(argv[3]));
        std::printf("threads: %s\n", argv[3]);
    }
    QImage image(QString::fromStdString(path));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    return sixteen ? run<PaletteFormat16>(image) : run<PaletteFormat8>(image);
}
