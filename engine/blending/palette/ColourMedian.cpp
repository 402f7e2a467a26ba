#include "engine/blending/palette/ColourMedian.h"

#include <algorithm>
#include <vector>

#include "engine/base/ReplicateBorder.h"
#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

IndexRect grownByOne(const IndexRect& r)
{
    return IndexRect(r.lboundRow - 1, r.lboundColumn - 1, r.uboundRow + 1, r.uboundColumn + 1);
}

template <typename T>
ColourImage<T> colourImageOver(const IndexRect& r)
{
    return ColourImage<T>(blitz::Range(r.lboundRow, r.uboundRow), blitz::Range(r.lboundColumn, r.uboundColumn));
}

// The middle one of three values, without branches: the values are unpredictable.
template <typename T>
T middleOfThree(T a, T b, T c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Rows of the rectangle per work item: enough items for every processor to stay busy.
constexpr int kMedianBands = 64;

} // namespace

template <typename T>
ColourMedian<T>::ColourMedian(const IndexRect& rect)
    : rect_(rect), padded_(colourImageOver<T>(grownByOne(rect)))
{
}

template <typename T>
void ColourMedian<T>::smooth(const ColourImage<T>& image, ProgressSpan& span, const std::array<float, 4>& reports)
{
    viewOf(padded_, rect_) = viewOf(image, rect_);
    replicateBorder(padded_, rect_);
    for (int k = 0; k < 3; ++k) {
        selectMedians(image, k, span.sub(reports[std::size_t(k)]));
        span.set(reports[std::size_t(k)]);
    }
    span.set(reports[3]);
}

// The median of nine values is the middle one of the largest of their columns' smallest
// values, the middle one of the columns' middle values and the smallest of the columns'
// largest values. Each column is sorted once for the three windows that hold it, and the
// rows of sorted values are combined in contiguous runs that the compiler can vectorise.
template <typename T>
void ColourMedian<T>::selectMedians(const ColourImage<T>& image, int k, ProgressSpan span) const
{
    using Pixel = blitz::TinyVector<T, 3>;
    ColourImage<T> target = image; // shares the caller's pixels
    const EvenRuns bands(int(rect_.rows()), kMedianBands);
    runPaletteItems(bands.runs, [&](int band) {
        const int columns = int(rect_.columns());
        std::vector<T> low(std::size_t(columns) + 2), middle(low.size()), high(low.size()), median(low.size() - 2);
        for (int i = rect_.lboundRow + bands.first(band); i < rect_.lboundRow + bands.first(band + 1); ++i) {
            // Rows of the padded image are contiguous: three row pointers walk the window.
            const Pixel* above = &padded_(i - 1, rect_.lboundColumn - 1);
            const Pixel* row = &padded_(i, rect_.lboundColumn - 1);
            const Pixel* below = &padded_(i + 1, rect_.lboundColumn - 1);
            for (std::size_t x = 0; x < low.size(); ++x) {
                const T a = above[x][k], b = row[x][k], c = below[x][k];
                low[x] = std::min(std::min(a, b), c);
                middle[x] = middleOfThree(a, b, c);
                high[x] = std::max(std::max(a, b), c);
            }
            for (std::size_t x = 0; x < median.size(); ++x)
                median[x] = middleOfThree(std::max(std::max(low[x], low[x + 1]), low[x + 2]),
                                          middleOfThree(middle[x], middle[x + 1], middle[x + 2]),
                                          std::min(std::min(high[x], high[x + 1]), high[x + 2]));
            Pixel* out = &target(i, rect_.lboundColumn);
            for (std::size_t x = 0; x < median.size(); ++x)
                out[x * std::size_t(target.stride(1))][k] = median[x];
        }
    }, span);
}

template class ColourMedian<std::uint8_t>;
template class ColourMedian<std::uint16_t>;

} // namespace orvane::matting
