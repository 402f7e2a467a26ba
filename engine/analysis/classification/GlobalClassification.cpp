#include "engine/analysis/classification/GlobalClassification.h"

#include <stdexcept>

#include "engine/analysis/classification/LevelFlooding.h"
#include "engine/analysis/classification/WorkerThreads.h"
#include "engine/base/IndexRect.h"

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
constexpr std::size_t kSubsampleReportBins = 65535;
constexpr float kBuildingEnd = 0.2f;

float rowFraction(std::int32_t row, const IndexRect& area)
{
    return float(row - area.lboundRow) / float(area.rows());
}

} // namespace

GlobalClassification::GlobalClassification()
{
    clearLevels();
}

void GlobalClassification::clearLevels()
{
    for (LevelTable& table : levels_)
        table.clear();
    classCounts_.fill(-1);
    labelSources_.fill(LevelLabels{});
}

void GlobalClassification::resetLevels(const blitz::Array<AnalysisPixel, 2>& featureImage)
{
    featureImage_.reference(const_cast<blitz::Array<AnalysisPixel, 2>&>(featureImage));
    clearLevels();
}

void GlobalClassification::destroyLevels()
{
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
    for (int k = 1; k < kColourLevels; ++k) {
        end = 0.5f * end + 0.5f * kBuildingEnd;
        histogramSubsample(levels_[k - 1], levels_[k], span.sub(end));
    }
    floodLevels();
}

void GlobalClassification::histogram(LevelTable& table, ProgressSpan span) const
{
    const IndexRect area = domainOf(featureImage_);
    const AnalysisPixel* zero = featureImage_.dataZero();
    const std::ptrdiff_t rowStride = featureImage_.stride(0);
    const std::ptrdiff_t columnStride = featureImage_.stride(1);
    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r) {
        if (r % kHistogramReportRows == 0)
            span.set(rowFraction(r, area), kHistogramCheckpoint);
        const AnalysisPixel* row = zero + r * rowStride;
        for (std::int32_t c = area.lboundColumn; c <= area.uboundColumn; ++c)
            ++table.element(std::size_t(table.findOrInsert(featureKeyOf(row[c * columnStride], 0)))).value.count;
    }
}

void GlobalClassification::histogramSubsample(const LevelTable& finer, LevelTable& coarser, ProgressSpan span)
{
    for (std::size_t visit = 0; visit < finer.size(); ++visit) {
        if (visit % kSubsampleReportBins == 0)
            span.set(float(double(visit) / double(finer.size())), kSubsampleInternalCheckpoint);
        const LevelTable::Element& bin = finer.element(visit);
        FeatureKey halved;
        for (std::size_t k = 0; k < halved.size(); ++k)
            halved[k] = std::uint8_t(bin.key[k] >> 1);
        coarser.element(std::size_t(coarser.findOrInsert(halved))).value.count += bin.value.count;
    }
    span.set(1.0f, kSubsampleCheckpoint);
}

// One level per work item, coarsest (smallest) first; each worker owns its level's table, label
// source and class count.
void GlobalClassification::floodLevels()
{
    runNumberedWorkItems(kColourLevels - 1, WorkerCount::onePerProcessor, [this](int level) {
        const auto d = static_cast<std::size_t>(level);
        HistogramWatershedWork work{levels_[d], labelSources_[d], {}};
        watershedInner(work, ProgressSpan());
        classCounts_[d] = labelSources_[d].next;
    });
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

    const AnalysisPixel* features = featureImage_.dataZero();
    std::int32_t* labels = const_cast<std::int32_t*>(classLabels.dataZero());
    // Neighbouring pixels mostly share their value, so the last lookup is kept.
    bool haveLast = false;
    FeatureKey lastKey{};
    std::int32_t lastLabel = -1;
    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r) {
        if (r % kPartitionReportRows == 0)
            span.set(rowFraction(r, area), kPartitionCheckpoint);
        for (std::int32_t c = area.lboundColumn; c <= area.uboundColumn; ++c) {
            const FeatureKey key = featureKeyOf(features[r * featureImage_.stride(0) + c * featureImage_.stride(1)], level);
            if (!haveLast || key != lastKey) {
                const std::int32_t bin = table.find(key);
                if (bin == LevelTable::kMissing)
                    throw std::logic_error("feature value missing from its colour level");
                haveLast = true;
                lastKey = key;
                lastLabel = table.element(std::size_t(bin)).value.label;
            }
            labels[r * classLabels.stride(0) + c * classLabels.stride(1)] = lastLabel;
        }
    }
    return count;
}

} // namespace classification
