#include "engine/analysis/classification/Partition.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/base/IndexRect.h"
#include "engine/state/ClassificationState.h"

namespace classification {
namespace {

// Pixel counts of (segment, class) pairs: open addressing over one flat array, keyed by the
// segment in the low 32 bits and the class in the high 32 bits, so a lookup is one probe of
// one cache line in most cases.
class LabelPairCounts {
public:
    LabelPairCounts() { slots_.assign(kInitialSlots, Slot{kEmpty, 0}); }

    // The count of the pair, after adding `pixels` to it.
    std::int32_t add(std::int32_t segment, std::int32_t colourClass, std::int32_t pixels)
    {
        const std::uint64_t key = std::uint64_t(std::uint32_t(segment)) | std::uint64_t(std::uint32_t(colourClass)) << 32;
        for (std::size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.key == key)
                return slot.count += pixels;
            if (slot.key == kEmpty) {
                slot = Slot{key, pixels};
                if (++used_ * 2 > slots_.size())
                    grow();
                return pixels;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key;
        std::int32_t count;
    };
    // Segment labels counted are never negative, so no pair has this key.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    static constexpr std::size_t kInitialSlots = 256;

    std::size_t slotOf(std::uint64_t key) const
    {
        return std::size_t((key * 0x9e3779b97f4a7c15ull) >> (64 - std::countr_zero(slots_.size())));
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2, Slot{kEmpty, 0});
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.key == kEmpty)
                continue;
            std::size_t i = slotOf(slot.key);
            while (slots_[i].key != kEmpty)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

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
    LabelPairCounts pairs;
    const std::int32_t* segmentZero = segmentLabels.dataZero();
    const std::int32_t* classZero = classLabels.dataZero();

    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r) {
        if (r % kPairReportRows == 0)
            span.set(rowFraction(r, area), "");
        const std::int32_t* segmentRow = segmentZero + r * segmentLabels.stride(0);
        const std::int32_t* classRow = classZero + r * classLabels.stride(0);
        // Runs of one pair are common, so a run is counted by one lookup.
        std::int32_t runSegment = -1;
        std::int32_t runClass = 0;
        std::int32_t runLength = 0;
        auto countRun = [&] {
            if (runLength == 0)
                return;
            const std::int32_t count = pairs.add(runSegment, runClass, runLength);
            // The count passed the best somewhere in the run exactly when it ends above it.
            std::int32_t& segmentBest = best[std::size_t(runSegment)];
            if (count > segmentBest) {
                segmentBest = count;
                result[std::size_t(runSegment)] = runClass;
            }
        };
        for (std::int32_t c = area.lboundColumn; c <= area.uboundColumn; ++c) {
            const std::int32_t segment = segmentRow[c * segmentLabels.stride(1)];
            if (segment < 0)
                continue;
            if (segment >= segmentCount)
                throw std::out_of_range("segment label at or above the segment count");
            const std::int32_t colourClass = classRow[c * classLabels.stride(1)];
            if (segment == runSegment && colourClass == runClass) {
                ++runLength;
                continue;
            }
            countRun();
            runSegment = segment;
            runClass = colourClass;
            runLength = 1;
        }
        countRun();
    }
}

void partitionClasses(ClassificationState& state, ProgressSpan span)
{
    const IndexRect image = domainOf(state.imageView);
    fitClassLabels(state, image);
    const int level = std::max(state.partitionLevel, 0);
    state.classCount = colourLevelsOf(state).partition(state.classLabelView, level, span.sub(kClassesEnd));
    if (state.params.imageTol <= 1.0f)
        return;

    if (domainOf(state.segmentLabelView) != image)
        throw std::invalid_argument("segment labels do not match the image");
    std::vector<std::int32_t> majority;
    countLabelPairs(majority, state.segmentCount, state.segmentLabelView, state.classLabelView, span.sub(kPairsEnd));
    ProgressSpan rest = span.sub(1.0f);
    const std::int32_t* segmentZero = state.segmentLabelView.dataZero();
    std::int32_t* classZero = state.classLabelView.dataZero();
    const auto segmentStride = state.segmentLabelView.stride();
    const auto classStride = state.classLabelView.stride();
    for (std::int32_t r = image.lboundRow; r <= image.uboundRow; ++r) {
        if (r % kMajorityReportRows == 0)
            rest.set(rowFraction(r, image), "");
        for (std::int32_t c = image.lboundColumn; c <= image.uboundColumn; ++c) {
            const std::int32_t segment = segmentZero[r * segmentStride[0] + c * segmentStride[1]];
            if (segment >= 0)
                classZero[r * classStride[0] + c * classStride[1]] = majority[std::size_t(segment)];
        }
    }
}

} // namespace classification
