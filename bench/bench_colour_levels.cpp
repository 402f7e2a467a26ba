// Times the colour classification of the analysis on 4-megapixel images, with one worker thread
// and with one per processor: building and classifying the seven colour histogram levels (and,
// alone, the finest level's neighbour lists, and its flood in thread CPU time), one colour
// partition with per-segment majorities (segments are 8 x 8 blocks), and one gradient flood
// (over a gradient image made from the analysis image's local contrast). Each figure comes with
// a checksum of what the stage produced, so a faster version can be shown to give the same
// result. Usage: bench_colour_levels [input ...], each input a photograph, "smooth" (a smooth
// synthetic image) or "distinct" (nearly every pixel a different colour); all of these and the
// shared photographs when none is given.
#include "bench/PhotoImage.h"
#include "bench/ProcessorTime.h"

#include "engine/analysis/classification/ChannelFilter.h"
#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/analysis/classification/LevelFlooding.h"
#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/analysis/watershed/GradientWatershed.h"
#include "engine/base/IndexRect.h"
#include "engine/base/ProcessorCount.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1600;
constexpr int kColumns = 2560;
constexpr int kBlock = 8;
constexpr std::int32_t kGradientOffset = 2;
const classification::ChannelFilterParams kFilter{6, 7, 1.0f / 6};

struct Input {
    std::string name;
    blitz::Array<AnalysisPixel, 2> features;
};

// FNV-1a over 64-bit words, order-dependent.
struct Checksum {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(std::uint64_t word)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 0x100000001b3ull;
        }
    }
};

std::uint64_t mixed(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

double secondsOf(const auto& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

blitz::Array<ImagePixel8, 2> smoothSyntheticImage()
{
    blitz::Array<ImagePixel8, 2> image(kRows, kColumns);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            for (int k = 0; k < 3; ++k) {
                const double wave = 70 * std::sin(r / (23.0 + 11 * k)) * std::cos(c / (31.0 + 7 * k));
                const double edge = ((r / 97 + c / 131 + k) % 3) * 25;
                image(r, c)[k] = std::uint8_t(std::clamp(int(110 + wave + edge) + noise(random), 0, 255));
            }
            image(r, c)[3] = 255;
        }
    return image;
}

// Random bytes straight into the analysis image: almost every pixel has a value of its own.
blitz::Array<AnalysisPixel, 2> distinctColourFeatures()
{
    blitz::Array<AnalysisPixel, 2> features(kRows, kColumns);
    std::mt19937 random(2);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            for (int k = 0; k < kAnalysisChannels; ++k)
                features(r, c)[k] = std::uint8_t(random());
    return features;
}

// Independent of the order the tables keep their bins in.
std::uint64_t levelsChecksum(const classification::GlobalClassification& gc)
{
    Checksum sum;
    for (int k = 0; k < classification::kColourLevels; ++k) {
        std::uint64_t bins = 0;
        for (const auto& bin : gc.level(k).elements()) {
            std::uint64_t key = 0;
            for (std::uint8_t byte : bin.key)
                key = key << 8 | byte;
            bins += mixed(key ^ mixed(std::uint64_t(bin.value.count) << 32 | std::uint32_t(bin.value.label)));
        }
        sum.add(bins);
        sum.add(std::uint64_t(gc.level(k).size()));
        sum.add(std::uint64_t(std::uint32_t(gc.classCount(k))));
    }
    return sum.value;
}

std::uint64_t labelsChecksum(const blitz::Array<std::int32_t, 2>& labels, std::int32_t count)
{
    Checksum sum;
    sum.add(std::uint64_t(std::uint32_t(count)));
    for (int r = labels.lbound(0); r <= labels.ubound(0); ++r)
        for (int c = labels.lbound(1); c <= labels.ubound(1); ++c)
            sum.add(std::uint64_t(std::uint32_t(labels(r, c))));
    return sum.value;
}

// High where the analysis image is flat, low across its edges; the lower byte a little below.
blitz::Array<GradientRecord, 2> gradientOf(const blitz::Array<AnalysisPixel, 2>& features)
{
    const IndexRect r = domainOf(features);
    const IndexRect grown = dilateRect(r, IndexRect(0, 0, 2, 2));
    blitz::Array<GradientRecord, 2> gradient(blitz::Range(grown.lboundRow, grown.uboundRow),
                                             blitz::Range(grown.lboundColumn, grown.uboundColumn));
    gradient = GradientRecord(0, 0, 0);
    for (int y = r.lboundRow; y <= r.uboundRow; ++y)
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
            int contrast = 0;
            const AnalysisPixel& p = features(y, x);
            const AnalysisPixel& right = features(y, std::min(x + 1, r.uboundColumn));
            const AnalysisPixel& down = features(std::min(y + 1, r.uboundRow), x);
            for (int k = 0; k < kAnalysisChannels; ++k)
                contrast += std::abs(p[k] - right[k]) + std::abs(p[k] - down[k]);
            const int score = 255 - std::min(contrast, 255);
            gradient(y, x) = GradientRecord(std::uint8_t(score), std::uint8_t(std::max(score - 8, 0)), 2);
        }
    return gradient;
}

// The CPU time the calling thread spends in `run`: what a busy machine changes least.
double threadSecondsOf(const auto& run)
{
    const double start = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
    run();
    return processorSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

// The finest level's flood alone, which runs on one thread while the coarser levels are flooded
// beside it: the least thread CPU time of three runs, and a checksum of the classes in bin order.
void timeFinestFlood(const classification::GlobalClassification& gc)
{
    classification::LevelTable table = gc.level(0);
    const classification::BinNeighbours neighbours(table);
    double least = 1e30;
    std::uint64_t checksum = 0;
    std::int32_t classes = 0;
    for (int run = 0; run < 3; ++run) {
        for (std::size_t b = 0; b < table.size(); ++b)
            table.element(b).value.label = kUnlabelled;
        classification::LevelLabels labels;
        classification::HistogramWatershedWork work{table, labels, {}};
        least = std::min(least, threadSecondsOf([&] { watershedInner(work, neighbours, ProgressSpan()); }));
        Checksum sum;
        for (std::size_t b = 0; b < table.size(); ++b)
            sum.add(std::uint64_t(std::uint32_t(table.element(b).value.label)));
        checksum = sum.value;
        classes = labels.next;
    }
    std::printf("  %-18s %7.3f s thread CPU time (least of 3), %d classes, checksum %016llx\n", "level-0 flood", least,
                classes, static_cast<unsigned long long>(checksum));
}

struct Timing {
    double one = 0;
    double all = 0;
    std::uint64_t checksum = 0;
    bool sameResult = true;
};

// Runs `stage` once with one processor and twice with all of them; `stage` returns its checksum.
template <typename Stage>
Timing timeStage(const Stage& stage)
{
    Timing t;
    {
        orvane::utility::ForcedProcessorCount forced(1);
        t.one = secondsOf([&] { t.checksum = stage(); });
    }
    t.all = 1e30;
    for (int run = 0; run < 2; ++run) {
        std::uint64_t checksum = 0;
        t.all = std::min(t.all, secondsOf([&] { checksum = stage(); }));
        t.sameResult = t.sameResult && checksum == t.checksum;
    }
    return t;
}

void print(const char* stage, const Timing& t, int processors)
{
    std::printf("  %-18s 1 thread %7.3f s, %d threads %7.3f s, checksum %016llx%s\n", stage, t.one, processors, t.all,
                static_cast<unsigned long long>(t.checksum), t.sameResult ? "" : "  (DIFFERS BETWEEN RUNS)");
}

// The finest level's neighbour lists, made before its flood can start; the checksum covers every
// bin's list in order.
Timing timeFinestNeighbours(const classification::LevelTable& table)
{
    return timeStage([&] {
        const classification::BinNeighbours neighbours(table);
        Checksum sum;
        for (std::size_t b = 0; b < table.size(); ++b) {
            sum.add(b);
            neighbours.forEach(std::int32_t(b), [&](std::int32_t n) { sum.add(std::uint64_t(std::uint32_t(n))); });
        }
        return sum.value;
    });
}

void measure(const Input& input, int processors)
{
    const IndexRect area = domainOf(input.features);
    blitz::Array<ImagePixel8, 2> image(blitz::Range(area.lboundRow, area.uboundRow),
                                       blitz::Range(area.lboundColumn, area.uboundColumn));
    ClassificationState state(image, nullptr, true);
    classification::GlobalClassification& gc = classification::colourLevelsOf(state);

    const Timing levels = timeStage([&] {
        gc.resetLevels(input.features);
        gc.run(ProgressSpan());
        return levelsChecksum(gc);
    });
    std::printf("%s: %d x %d, level sizes", input.name.c_str(), int(area.columns()), int(area.rows()));
    for (int k = 0; k < classification::kColourLevels; ++k)
        std::printf(" %zu", gc.level(k).size());
    std::printf(", classes at level 0: %d\n", gc.classCount(0));
    print("build + classify", levels, processors);
    print("level-0 neighbours", timeFinestNeighbours(gc.level(0)), processors);
    timeFinestFlood(gc);

    state.params.imageTol = 1.5f;
    state.partitionLevel = 0;
    state.segmentLabels.resize(area.rows(), area.columns());
    state.segmentLabels.reindexSelf(blitz::TinyVector<int, 2>(area.lboundRow, area.lboundColumn));
    const int blocksPerRow = (area.columns() + kBlock - 1) / kBlock;
    for (int r = area.lboundRow; r <= area.uboundRow; ++r)
        for (int c = area.lboundColumn; c <= area.uboundColumn; ++c)
            state.segmentLabels(r, c) = (r - area.lboundRow) / kBlock * blocksPerRow + (c - area.lboundColumn) / kBlock;
    state.segmentLabelView.reference(state.segmentLabels);
    state.segmentCount = blocksPerRow * ((area.rows() + kBlock - 1) / kBlock);
    const Timing partition = timeStage([&] {
        classification::partitionClasses(state, ProgressSpan());
        return labelsChecksum(state.classLabelView, state.classCount);
    });
    print("partition", partition, processors);

    const blitz::Array<GradientRecord, 2> gradient = gradientOf(input.features);
    const IndexRect framed = dilateRect(area, IndexRect(0, 0, 1, 1));
    blitz::Array<std::int32_t, 2> labelStorage(blitz::Range(framed.lboundRow, framed.uboundRow),
                                               blitz::Range(framed.lboundColumn, framed.uboundColumn));
    const Timing flood = timeStage([&] {
        PixelLabels labels;
        labels.labels.reference(labelStorage);
        labels.labels = kUnlabelled;
        labels.take();
        fillOutsideRect(labels.labels, area, 0);
        GradientWatershedWork work(gradient, labels, kGradientOffset);
        watershedInner(work, ProgressSpan());
        return labelsChecksum(labels.labels, labels.next);
    });
    print("gradient flood", flood, processors);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        names.emplace_back(argv[i]);
    if (names.empty())
        names = {"smooth", "distinct", std::string(TW_DATA_DIR) + "/photos/LadyBird.jpg",
                 std::string(TW_DATA_DIR) + "/photos/TwoWings.jpg", std::string(TW_DATA_DIR) + "/photos/Wood.jpg"};

    const int processors = orvane::utility::activeProcessorCount();
    std::printf("%d processors; analysis images filtered with disc size %d, %d bits\n", processors, kFilter.discSize,
                kFilter.maxBits);
    for (const std::string& name : names) {
        if (name == "smooth") {
            measure({"smooth synthetic", classification::filterChannels(smoothSyntheticImage(), kFilter)}, processors);
        } else if (name == "distinct") {
            measure({"distinct colours", distinctColourFeatures()}, processors);
        } else {
            const auto image = readPhoto(QString::fromStdString(name));
            if (image.numElements() == 0) {
                std::fprintf(stderr, "cannot read %s\n", name.c_str());
                return 1;
            }
            measure({name.substr(name.find_last_of('/') + 1), classification::filterChannels(image, kFilter)}, processors);
        }
    }
    return 0;
}
