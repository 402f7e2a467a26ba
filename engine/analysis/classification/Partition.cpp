/*
 * Fits the class label array to the image, has the colour levels write a class per pixel into it,
 * then, above an image tolerance of 1, overwrites those classes segment by segment from a majority
 * table. The view must be fitted first, since both later steps write or read through it. The class
 * count comes from the first step alone, so a class can end up with no pixels.
 */
#include "engine/analysis/classification/Partition.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/analysis/classification/GlobalClassification.h"
#include "engine/base/IndexRect.h"
#include "engine/base/PageBlitzArray.h"
#include "engine/base/RowBands.h"
#include "engine/state/ClassificationState.h"

namespace classification {
namespace {

constexpr std::int32_t kMajorityReportRows = 512;
constexpr int kMajorityBandRows = 64;
constexpr float kClassesEnd = 0.3f;
constexpr float kPairsEnd = 0.7f;

float rowFraction(std::int32_t row, const IndexRect& area)
{
    // Row 512 of an area with rows 0 to 1023 gives 0.5; the area must have rows.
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
    // Only extents are compared, so an image of equal size at another origin keeps the storage and
    // is merely reindexed below.
    if (state.classLabels.extent(0) != extent[0] || state.classLabels.extent(1) != extent[1]) {
        state.classLabels.resize(extent);
        adviseDense(state.classLabels);
    }
    state.classLabels.reindexSelf(blitz::TinyVector<int, 2>(grown.lboundRow, grown.lboundColumn));
    state.classLabelView.reference(viewOf(state.classLabels, image));
}

} // namespace

void partitionClasses(ClassificationState& state, ProgressSpan span)
{
    const IndexRect image = domainOf(state.imageView);
    fitClassLabels(state, image);
    const int level = std::max(state.partitionLevel, 0);
    state.classCount = colourLevelsOf(state).partition(state.classLabelView, level, span.sub(kClassesEnd));
    if (state.params.imageTol <= 1.0f)
        return;

    // By now the per-pixel classes and their count are already written, and they stay so if this
    // throws.
    if (domainOf(state.segmentLabelView) != image)
        throw std::invalid_argument("segment labels do not match the image");
    std::vector<std::int32_t> majority;
    countLabelPairs(majority, state.segmentCount, state.segmentLabelView, state.classLabelView, span.sub(kPairsEnd));
    ProgressSpan rest = span.sub(1.0f);
    for (std::int32_t r = image.lboundRow; r <= image.uboundRow; ++r)
        if (r % kMajorityReportRows == 0)
            rest.set(rowFraction(r, image), "");
    // Blitz's dataZero points at index (0, 0), even where that lies outside the array, so absolute
    // rows and columns can be multiplied by the strides directly.
    const std::int32_t* segmentZero = state.segmentLabelView.dataZero();
    std::int32_t* classZero = state.classLabelView.dataZero();
    const auto segmentStride = state.segmentLabelView.stride();
    const auto classStride = state.classLabelView.stride();
    forEachRowBand(image.lboundRow, image.uboundRow, kMajorityBandRows, [&](int, int first, int last) {
        for (std::int32_t r = first; r <= last; ++r)
            for (std::int32_t c = image.lboundColumn; c <= image.uboundColumn; ++c) {
                const std::int32_t segment = segmentZero[r * segmentStride[0] + c * segmentStride[1]];
                // A pixel with a negative segment label keeps its own class, as it has no entry in
                // the table.
                if (segment >= 0)
                    classZero[r * classStride[0] + c * classStride[1]] = majority[std::size_t(segment)];
            }
    });
}

} // namespace classification
