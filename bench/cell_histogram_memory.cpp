// Memory and time of the cell histograms and their modes over a real photograph, for all six
// analysis channels at a given cell size (default 1, the worst case), with checksums of the
// histograms and modes that must not change when the passes are made faster.
// Usage: cell_histogram_memory [image] [cell size] [colour bits]
// Qt before Blitz++: Blitz defines a macro CT that breaks Qt's headers.
#include <QImage>

#include "bench/CellChecksums.h"
#include "engine/analysis/classification/CellHistogramPass.h"
#include "engine/analysis/classification/WatershedFirst.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace classification;

namespace {
double megabytes(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }
long peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : TW_DATA_DIR "/photos/LadyBird.jpg";
    const int cellSize = argc > 2 ? std::atoi(argv[2]) : 1;
    const int colourBits = argc > 3 ? std::atoi(argv[3]) : 4;
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    const IndexRect rect(0, 0, image.height() - 1, image.width() - 1);
    // Six channels as the analysis image has them: the three colour channels at 7 bits, twice.
    std::vector<blitz::Array<std::uint8_t, 2>> channels;
    for (int k = 0; k < 3; ++k) {
        blitz::Array<std::uint8_t, 2> c(image.height(), image.width());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                c(y, x) = std::uint8_t(((row[x] >> (8 * k)) & 0xff) >> 1);
        }
        channels.push_back(c);
    }

    CellHistogramGrid grid;
    grid.cells.resize(blitz::Range(rect.lboundRow / cellSize, rect.uboundRow / cellSize),
                      blitz::Range(rect.lboundColumn / cellSize, rect.uboundColumn / cellSize));
    std::vector<HistogramMode> modes[kAnalysisChannels];
    const CellHistogramSettings settings{colourBits, 0, cellSize, 1, 4};

    const auto start = std::chrono::steady_clock::now();
    for (int c = kAnalysisChannels - 1; c >= 0; --c)
        buildChannelHistograms(grid, c, channels[std::size_t(c % 3)], rect, settings, ProgressSpan());
    const auto built = std::chrono::steady_clock::now();
    for (int c = 0; c < kAnalysisChannels; ++c)
        watershedFirst(true, 1.05f, 1.05f, grid.channel(c), modes[c], ProgressSpan());
    const auto searched = std::chrono::steady_clock::now();

    Checksum histogramSum, modeSum;
    for (int c = 0; c < kAnalysisChannels; ++c) {
        addHistograms(histogramSum, grid.channel(c));
        addModes(modeSum, grid.channel(c), modes[c]);
    }
    std::size_t binBytes = 0, modeBytes = 0, modeCount = 0;
    for (int c = 0; c < kAnalysisChannels; ++c) {
        binBytes += grid.pools[std::size_t(c)].bytesHeld();
        modeBytes += modes[c].capacity() * sizeof(HistogramMode);
        modeCount += modes[c].size();
    }
    const std::size_t recordBytes = std::size_t(grid.cells.numElements()) * sizeof(ChannelHistograms);
    std::printf("%s: %dx%d, cell size %d, colour bits %d, %ld cells\n", path, image.width(), image.height(), cellSize,
                colourBits, long(grid.cells.numElements()));
    std::printf("histogram records %.0f MB, bins %.0f MB, modes %.0f MB (%.2f per histogram)\n",
                megabytes(recordBytes), megabytes(binBytes), megabytes(modeBytes),
                double(modeCount) / double(grid.cells.numElements() * kAnalysisChannels));
    std::printf("cell histograms %.2f s, mode search %.2f s, peak RSS %ld MB\n",
                std::chrono::duration<double>(built - start).count(),
                std::chrono::duration<double>(searched - built).count(), peakRssMegabytes());
    std::printf("checksums: histograms %016llx, modes %016llx\n", static_cast<unsigned long long>(histogramSum.value()),
                static_cast<unsigned long long>(modeSum.value()));
    return 0;
}
