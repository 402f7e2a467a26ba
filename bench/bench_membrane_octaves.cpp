// Times the Membrane and Octaves blend passes and their parts on a photograph (LadyBird,
// 2560 x 1600, unless a path is given) with an elliptical band 40 pixels wide between a Keep
// inside and a Delete outside, as Generate mask hands them the whole image: every stage the
// median of three runs, on the processors the process may use (`taskset -c 0` for one).
// Each stage's checksum (for a pass: of its output and of the statuses it marks) shows
// whether a change left its result bit for bit as it was.
#include "bench/PhotoImage.h"
#include "bench/ProcessorTime.h"

#include "bench/Checksum.h"
#include "engine/base/ProcessorCount.h"
#include "engine/blending/DistanceMap.h"
#include "engine/blending/MembraneOctavesBlend.h"
#include "engine/blending/OctavePyramid.h"
#include "engine/blending/RegionBand.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr float kEdgeSmoothness = 0.5f; // a new document's Membrane setting
constexpr std::uint8_t kBlendRatio = 51; // 255 x a new document's "Intelligent Blending"

// Keep inside the inner ellipse, Delete outside the outer one, Blend between; every pixel in
// the running pass, as Generate mask marks a region over the whole image.
StatusArray ellipseBandStatus(int rows, int columns)
{
    StatusArray status(rows, columns);
    const double centreRow = rows / 2.0, centreColumn = columns / 2.0;
    const auto inside = [&](int r, int c, double radiusRows, double radiusColumns) {
        const double dr = (r + 0.5 - centreRow) / radiusRows, dc = (c + 0.5 - centreColumn) / radiusColumns;
        return dr * dr + dc * dc <= 1.0;
    };
    const double inner = 0.3 * rows, outer = inner + 40.0;
    const double aspect = double(columns) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const StatusByte s = inside(r, c, inner, inner * aspect)   ? LmStatusKeep
                                 : inside(r, c, outer, outer * aspect) ? LmStatusBlend
                                                                       : LmStatusDelete;
            status(r, c) = StatusByte(s | LmStatusWorkMarkB);
        }
    return status;
}

template <typename T>
std::uint64_t checksumOf(const blitz::Array<T, 2>& array)
{
    Checksum sum;
    for (int i = array.lbound(0); i <= array.ubound(0); ++i)
        for (int j = array.lbound(1); j <= array.ubound(1); ++j)
            sum.add(array(i, j));
    return sum.value();
}

using ChecksumOfResult = std::function<std::uint64_t()>;

// Runs `stage` three times and prints the median wall time and the median processor time of
// all threads (which shows what the threads cost together, even on a loaded machine), with
// the checksum of the last run's result. The stage returns what computes that checksum, so
// that the checksum is not timed.
void timeStage(const char* name, const std::function<ChecksumOfResult()>& stage)
{
    std::vector<double> wall, processor;
    ChecksumOfResult checksumOfResult;
    for (int k = 0; k < 3; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const double startProcessor = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        checksumOfResult = stage();
        processor.push_back(processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - startProcessor);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const std::uint64_t checksum = checksumOfResult();
    std::sort(wall.begin(), wall.end());
    std::sort(processor.begin(), processor.end());
    std::printf("  %-22s %8.3f s  (processor %7.3f s)  checksum %016llx\n", name, wall[1], processor[1],
                static_cast<unsigned long long>(checksum));
}

} // namespace

int main(int argc, char** argv)
{
    const QString path = argc > 1 ? QString(argv[1]) : QString(TW_DATA_DIR "/photos/LadyBird.jpg");
    const blitz::Array<ImagePixel8, 2> photo = readPhoto(path);
    if (photo.numElements() == 0) {
        std::fprintf(stderr, "bench_membrane_octaves: cannot read %s\n", qPrintable(path));
        return 1;
    }
    const StatusArray status = ellipseBandStatus(photo.rows(), photo.columns());
    const IndexRect whole = domainOf(status);
    std::printf("%s: %d x %d, band 40 pixels wide, %d threads\n", qPrintable(path), photo.columns(), photo.rows(),
                orvane::utility::activeProcessorCount());

    BlendPassInputs inputs;
    inputs.sessionImage.reference(photo);
    inputs.regionRect = whole;
    inputs.contextRect = whole;
    inputs.blendRatio.resize(status.shape());
    inputs.blendRatio = kBlendRatio;
    inputs.distances.reference(keepDeleteDistances(status));
    inputs.edgeSmoothness = kEdgeSmoothness;

    timeStage("Keep/Delete distances", [&]() -> ChecksumOfResult {
        const blitz::Array<DistancePair, 2> distances = keepDeleteDistances(status);
        return [distances] { return checksumOf(distances); };
    });
    for (const auto& [name, side] : {std::pair{"Keep region band", LmStatusKeep}, {"Delete region band", LmStatusDelete}})
        timeStage(name, [&, side = side]() -> ChecksumOfResult {
            const blitz::Array<Rgb8, 2> band =
                buildRegionBand(photo, status, StatusByte(side), kEdgeSmoothness, ProgressSpan());
            return [band] { return checksumOf(band); };
        });
    timeStage("Octave pyramids", [&]() -> ChecksumOfResult {
        std::array<OctavePyramid, 2> pyramids;
        buildOctavePyramid(status, whole, LmStatusKeep, pyramids[0], photo, ProgressSpan());
        buildOctavePyramid(status, whole, LmStatusDelete, pyramids[1], photo, ProgressSpan());
        return [pyramids] {
            Checksum sum;
            for (const OctavePyramid& pyramid : pyramids)
                for (const OctaveLevel& level : pyramid)
                    sum.add(checksumOf(level));
            return sum.value();
        };
    });
    for (const auto& [name, method] :
         {std::pair{"Membrane pass", BlendMethod::Membrane}, {"Octaves pass", BlendMethod::Octaves}})
        timeStage(name, [&, method = method]() -> ChecksumOfResult {
            // The pass marks the statuses it settles: each run starts from copies of the same
            // statuses and output, as Generate mask's own run does from the caller's.
            BlendPassInputs run = inputs;
            run.status.reference(status.copy());
            const blitz::Array<ImagePixel8, 2> output(photo.copy());
            membraneOctavesBlend<Output8>(output, photo, photo, run, method, ProgressSpan());
            return [output, marked = run.status] {
                Checksum sum;
                sum.add(checksumOf(output));
                sum.add(checksumOf(marked));
                return sum.value();
            };
        });
    return 0;
}
