#include "engine/analysis/classification/Partition.h"

#include <stdexcept>

#include "engine/analysis/classification/ChainedHashTable.h"
#include "engine/base/IndexRect.h"
#include "engine/state/ClassificationState.h"

namespace classification {
namespace {

struct LabelPair {
    std::int32_t segment;
    std::int32_t colourClass;

    bool operator==(const LabelPair&) const = default;
};

// The segment in the low 32 bits, the class in the high 32 bits.
struct LabelPairHash {
    std::uint64_t operator()(const LabelPair& p) const
    {
        return std::uint64_t(std::uint32_t(p.segment)) | std::uint64_t(std::uint32_t(p.colourClass)) << 32;
    }
    static bool equal(const LabelPair& a, const LabelPair& b) { return a == b; }
};

using LabelPairTable = ChainedHashTable<LabelPair, std::int32_t, LabelPairHash>;

constexpr std::int32_t kPairReportRows = 256;
constexpr std::int32_t kMajorityReportRows = 512;
constexpr float kClassesEnd = 0.3f;
constexpr float kPairsEnd = 0.7f;

bool covers(const IndexRect& outer, const IndexRect& inner)
{
    return inner.empty() || intersectRect(outer, inner) == inner;
}

float rowFraction(std::int32_t row, const IndexRect& area)
{
    return float(row - area.lboundRow) / float(area.rows());
}

// Gives `classLabels` the extents of the image grown by two (keeping storage that already has
// them) and makes `classLabelView` its view over the image.
void fitClassLabels(ClassificationState& state, const IndexRect& image)
{
    if (domainOf(state.classLabelView) == image)
        return;
    if (image.empty()) {
        state.classLabelView.reference(blitz::Array<std::int32_t, 2>());
        return;
    }
    const IndexRect grown = dilateRect(image, IndexRect(0, 0, 2, 2));
    const blitz::TinyVector<int, 2> extent(int(grown.rows()), int(grown.columns()));
    if (state.classLabels.extent(0) != extent[0] || state.classLabels.extent(1) != extent[1])
        state.classLabels.resize(extent);
    state.classLabels.reindexSelf(blitz::TinyVector<int, 2>(grown.lboundRow, grown.lboundColumn));
    state.classLabelView.reference(viewOf(state.classLabels, image));
}

} // namespace

void countLabelPairs(std::vector<std::int32_t>& result, std::int32_t segmentCount,
                     const blitz::Array<std::int32_t, 2>& segmentLabels, const blitz::Array<std::int32_t, 2>& classLabels,
                     ProgressSpan span)
{
    const IndexRect area = domainOf(segmentLabels);
    if (!covers(domainOf(classLabels), area))
        throw std::invalid_argument("class labels do not cover the segment labels");
    const auto segments = static_cast<std::size_t>(std::max(segmentCount, 0));
    result.assign(segments, 0);
    std::vector<std::int32_t> best(segments, 0);
    LabelPairTable pairs;
    std::int32_t lastPair = LabelPairTable::kMissing;

    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r) {
        if (r % kPairReportRows == 0)
            span.set(rowFraction(r, area), "");
        for (std::int32_t c = area.lboundColumn; c <= area.uboundColumn; ++c) {
            const std::int32_t segment = segmentLabels(r, c);
            if (segment < 0)
                continue;
            if (segment >= segmentCount)
                throw std::out_of_range("segment label at or above the segment count");
            const LabelPair pair{segment, classLabels(r, c)};
            // Runs of one pair are common, so the last pair's bin is tried first.
            if (lastPair == LabelPairTable::kMissing || !(pairs.element(std::size_t(lastPair)).key == pair))
                lastPair = pairs.findOrInsert(pair);
            const std::int32_t count = ++pairs.element(std::size_t(lastPair)).value;
            if (count > best[std::size_t(segment)]) {
                best[std::size_t(segment)] = count;
                result[std::size_t(segment)] = pair.colourClass;
            }
        }
    }
}

void partitionClasses(ClassificationState& state, ProgressSpan span)
{
    const IndexRect image = domainOf(state.imageView);
    fitClassLabels(state, image);
    const int level = std::max(state.partitionLevel, 0);
    state.classCount = state.globalClassification.partition(state.classLabelView, level, span.sub(kClassesEnd));
    if (state.params.imageTol <= 1.0f)
        return;

    if (domainOf(state.segmentLabelView) != image)
        throw std::invalid_argument("segment labels do not match the image");
    std::vector<std::int32_t> majority;
    countLabelPairs(majority, state.segmentCount, state.segmentLabelView, state.classLabelView, span.sub(kPairsEnd));
    ProgressSpan rest = span.sub(1.0f);
    for (std::int32_t r = image.lboundRow; r <= image.uboundRow; ++r) {
        if (r % kMajorityReportRows == 0)
            rest.set(rowFraction(r, image), "");
        for (std::int32_t c = image.lboundColumn; c <= image.uboundColumn; ++c) {
            const std::int32_t segment = state.segmentLabelView(r, c);
            if (segment >= 0)
                state.classLabelView(r, c) = majority[std::size_t(segment)];
        }
    }
}

} // namespace classification
