#include "engine/analysis/classification/GlobalClassification.h"

#include <stdexcept>
#include <vector>

#include "engine/analysis/classification/KeyGrouping.h"
#include "engine/analysis/classification/LevelFlooding.h"
#include "engine/base/IndexRect.h"
#include "engine/base/RowBands.h"
#include "engine/base/WorkerThreads.h"
#include "engine/state/ClassificationState.h"

namespace classification {
namespace {

constexpr const char* kHistogramCheckpoint = "include/classification/GlobalClassification: 208:\n(before [histogram]): ";
constexpr const char* kSubsampleInternalCheckpoint =
    "include/classification/GlobalClassification: 232:\n(before [histogram subsample internal]): ";
constexpr const char* kSubsampleCheckpoint =
    "include/classification/GlobalClassification: 234:\n(before [histogram subsample]): ";
constexpr const char* kPartitionCheckpoint = "include/classification/GlobalClassification: 168:\n(before [partition]): ";

constexpr std::int32_t kHistogramReportRows = 2048;
constexpr std::int32_t kPartitionReportRows = 1024;
constexpr int kPartitionBandRows = 64;
constexpr std::size_t kSubsampleReportBins = 65535;
constexpr float kBuildingEnd = 0.2f;

float rowFraction(std::int32_t row, const IndexRect& area)
{
    return float(row - area.lboundRow) / float(area.rows());
}

} // namespace

GlobalClassification& colourLevelsOf(ClassificationState& state)
{
    if (!state.globalClassification)
        state.globalClassification = std::make_shared<GlobalClassification>();
    return *state.globalClassification;
}

GlobalClassification::GlobalClassification()
{
    clearLevels();
}

void GlobalClassification::clearLevels()
{
    for (LevelTable& table : levels_)
        table.clear();
    pixelBins_ = PageArray<std::int32_t>();
    for (PageArray<std::int32_t>& bins : coarserBins_)
        bins = PageArray<std::int32_t>();
    classCounts_.fill(-1);
    labelSources_.fill(LevelLabels{});
}

void GlobalClassification::resetLevels(const blitz::Array<AnalysisPixel, 2>& featureImage)
{
    featureImage_.reference(const_cast<blitz::Array<AnalysisPixel, 2>&>(featureImage));
    clearLevels();
}

void GlobalClassification::run(ProgressSpan span)
{
    bool classified = true;
    for (std::int32_t count : classCounts_)
        classified = classified && count != -1;
    if (classified)
        return;

    // An interrupted build may have left counts behind; a build always starts from nothing.
    clearLevels();
    // Each level's span covers half of what is left up to the end of the building.
    float end = 0.5f * span.current() + 0.5f * kBuildingEnd;
    histogram(levels_[0], span.sub(end));
    std::array<std::int32_t, kColourLevels> counts{};
    floodFrom(0, span, end, counts);
    classCounts_ = counts;
}

namespace {

// A key as one number, byte 0 the most significant.
std::uint64_t packedKey(const FeatureKey& key)
{
    std::uint64_t packed = 0;
    for (std::uint8_t byte : key)
        packed = packed << 8 | byte;
    return packed;
}

FeatureKey unpackedKey(std::uint64_t packed)
{
    FeatureKey key;
    for (std::size_t k = key.size(); k-- > 0; packed >>= 8)
        key[k] = std::uint8_t(packed & 0xff);
    return key;
}

// The table holding the groups as bins, numbered as the groups are.
void assignBins(LevelTable& table, const KeyGroups& groups)
{
    constexpr std::size_t kChunkBins = std::size_t(1) << 16;
    std::vector<LevelTable::Element> bins(groups.keys.size());
    forEachIndexChunk(bins.size(), kChunkBins, [&](int, std::size_t first, std::size_t end) {
        for (std::size_t b = first; b < end; ++b)
            bins[b] = {unpackedKey(groups.keys[b]), HistogramBin{-1, groups.weights[b]}, LevelTable::kMissing};
    });
    table.assignDistinct(std::move(bins));
}

} // namespace

// The pixels of an image in row order, as one array: the image itself when it is laid out so,
// else a copy.
blitz::Array<AnalysisPixel, 2> rowOrderPixels(const blitz::Array<AnalysisPixel, 2>& image)
{
    if (image.stride(1) == 1 && image.stride(0) == image.extent(1))
        return image;
    return image.copy();
}

// The bins are numbered by the first pixel of their value in row order, as a table counting the
// pixels one by one would number them. The checkpoints are all reported before the counting,
// which runs on worker threads.
void GlobalClassification::histogram(LevelTable& table, ProgressSpan span)
{
    const IndexRect area = domainOf(featureImage_);
    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r)
        if (r % kHistogramReportRows == 0)
            span.set(rowFraction(r, area), kHistogramCheckpoint);
    const blitz::Array<AnalysisPixel, 2> pixels = rowOrderPixels(featureImage_);
    const AnalysisPixel* first = pixels.dataFirst();
    KeyGroups groups = groupByFirstOccurrence(
        area.empty() ? 0 : std::size_t(area.rows()) * std::size_t(area.columns()),
        [first](std::size_t i) { return packedKey(featureKeyOf(first[i], 0)); }, [](std::size_t) { return 1u; });
    assignBins(table, groups);
    pixelBins_ = std::move(groups.groupOf);
}

// The coarser bins are numbered by the first finer bin that halves into them, as adding the
// finer bins one by one would number them.
void GlobalClassification::histogramSubsample(const LevelTable& finer, LevelTable& coarser,
                                              PageArray<std::int32_t>& coarserBins, ProgressSpan span)
{
    for (std::size_t visit = 0; visit < finer.size(); visit += kSubsampleReportBins)
        span.set(float(double(visit) / double(finer.size())), kSubsampleInternalCheckpoint);
    KeyGroups groups = groupByFirstOccurrence(
        finer.size(), [&finer](std::size_t b) { return packedKey(finer.element(b).key) >> 1 & 0x7f7f7f7f7f7full; },
        [&finer](std::size_t b) { return finer.element(b).value.count; });
    assignBins(coarser, groups);
    coarserBins = std::move(groups.groupOf);
    span.set(1.0f, kSubsampleCheckpoint);
}

// A level's flood takes longer than building the next level and the coarser ones from it, so
// it starts as soon as the level's neighbour lists are made (on all processors), on a worker of
// its own, while beside it the next level is built (reporting from that worker), listed and
// flooded in the same way. A flood writes only its own table's labels and its label source,
// which the building does not read, and starts no threads of its own. The class counts are kept
// back until every level is classified.
void GlobalClassification::floodFrom(int level, ProgressSpan& span, float& end,
                                     std::array<std::int32_t, kColourLevels>& counts)
{
    const auto d = static_cast<std::size_t>(level);
    const BinNeighbours neighbours(levels_[d]);
    if (level + 1 == kColourLevels) {
        counts[d] = floodLevel(level, neighbours);
        return;
    }
    runNumberedWorkItems(1, WorkerCount::onePerProcessor, [&](int item) {
        if (item == 1) {
            counts[d] = floodLevel(level, neighbours);
            return;
        }
        end = 0.5f * end + 0.5f * kBuildingEnd;
        histogramSubsample(levels_[d], levels_[d + 1], coarserBins_[d], span.sub(end));
        floodFrom(level + 1, span, end, counts);
    });
}

std::int32_t GlobalClassification::floodLevel(int level, const BinNeighbours& neighbours)
{
    const auto d = static_cast<std::size_t>(level);
    HistogramWatershedWork work{levels_[d], labelSources_[d], {}};
    watershedInner(work, neighbours, ProgressSpan());
    return labelSources_[d].next;
}

std::int32_t GlobalClassification::partition(const blitz::Array<std::int32_t, 2>& classLabels, int level,
                                             ProgressSpan span) const
{
    if (level < 0 || level >= kColourLevels)
        throw std::out_of_range("colour level outside 0..6");
    const LevelTable& table = levels_[static_cast<std::size_t>(level)];
    const std::int32_t count = classCounts_[static_cast<std::size_t>(level)];
    if (count < 0)
        throw std::logic_error("colour level not classified");
    const IndexRect area = domainOf(featureImage_);
    if (!area.empty() && intersectRect(domainOf(classLabels), area) != area)
        throw std::invalid_argument("class labels do not cover the feature image");

    // The class of every level-0 bin at `level`, through the chain of coarser bins.
    std::vector<std::int32_t> classes(table.size());
    for (std::size_t b = 0; b < table.size(); ++b)
        classes[b] = table.element(b).value.label;
    for (int k = level - 1; k >= 0; --k) {
        const PageArray<std::int32_t>& coarser = coarserBins_[std::size_t(k)];
        std::vector<std::int32_t> finer(coarser.size());
        for (std::size_t b = 0; b < coarser.size(); ++b)
            finer[b] = classes[std::size_t(coarser[b])];
        classes.swap(finer);
    }

    // The checkpoints are all reported before the labelling, which runs on worker threads.
    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r)
        if (r % kPartitionReportRows == 0)
            span.set(rowFraction(r, area), kPartitionCheckpoint);
    std::int32_t* labels = const_cast<std::int32_t*>(classLabels.dataZero());
    const auto columns = std::size_t(area.columns());
    forEachRowBand(area.lboundRow, area.uboundRow, kPartitionBandRows, [&](int, int first, int last) {
        const std::int32_t* bins = pixelBins_.data() + std::size_t(first - area.lboundRow) * columns;
        for (std::int32_t r = first; r <= last; ++r) {
            std::int32_t* row = labels + r * classLabels.stride(0);
            for (std::int32_t c = area.lboundColumn; c <= area.uboundColumn; ++c)
                row[c * classLabels.stride(1)] = classes[std::size_t(*bins++)];
        }
    });
    return count;
}

} // namespace classification
