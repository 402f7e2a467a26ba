#include "engine/blending/palette/ColourMedian.h"

#include <algorithm>
#include <limits>

#include "engine/base/RancourFilter.h"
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

// The fifth smallest of nine values, by a selection network of 19 exchanges.
template <typename T>
T medianOfNine(std::array<T, 9> v)
{
    static constexpr int kExchanges[19][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                              {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                              {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2}};
    for (const auto& e : kExchanges) {
        T& low = v[std::size_t(e[0])];
        T& high = v[std::size_t(e[1])];
        const T smaller = std::min(low, high); // without branches: the values are unpredictable
        high = std::max(low, high);
        low = smaller;
    }
    return v[4];
}

// Rows of the rectangle per work item: enough items for every processor to stay busy.
constexpr int kMedianBands = 64;

} // namespace

template <typename T>
ColourMedian<T>::ColourMedian(const IndexRect& rect)
    : rect_(rect), padded_(colourImageOver<T>(grownByOne(rect))), window_(blitz::Range(-1, 1), blitz::Range(-1, 1))
{
    window_ = 1;
    if constexpr (kByHistogram)
        filtered_.reference(colourImageOver<T>(grownByOne(rect)));
}

template <typename T>
void ColourMedian<T>::smooth(const ColourImage<T>& image, ProgressSpan& span, const std::array<float, 4>& reports)
{
    viewOf(padded_, rect_) = viewOf(image, rect_);
    replicateBorder(padded_, rect_);
    for (int k = 0; k < 3; ++k) {
        if constexpr (kByHistogram)
            rancourFilter<T>(filtered_[k], padded_[k], window_, 0.5f, 0, std::numeric_limits<T>::max(),
                             ProgressSpan());
        else
            selectMedians(image, k);
        span.set(reports[std::size_t(k)]);
    }
    if constexpr (kByHistogram)
        viewOf(image, rect_) = viewOf(filtered_, rect_);
    span.set(reports[3]);
}

template <typename T>
void ColourMedian<T>::selectMedians(const ColourImage<T>& image, int k) const
{
    using Pixel = blitz::TinyVector<T, 3>;
    ColourImage<T> target = image; // shares the caller's pixels
    const EvenRuns bands(int(rect_.rows()), kMedianBands);
    runPaletteItems(bands.runs, [&](int band) {
        const int columns = int(rect_.columns());
        for (int i = rect_.lboundRow + bands.first(band); i < rect_.lboundRow + bands.first(band + 1); ++i) {
            // Rows of the padded image are contiguous: three row pointers walk the window.
            const Pixel* above = &padded_(i - 1, rect_.lboundColumn - 1);
            const Pixel* row = &padded_(i, rect_.lboundColumn - 1);
            const Pixel* below = &padded_(i + 1, rect_.lboundColumn - 1);
            for (int x = 0; x < columns; ++x)
                target(i, rect_.lboundColumn + x)[k] =
                    medianOfNine<T>({above[x][k], above[x + 1][k], above[x + 2][k], row[x][k], row[x + 1][k],
                                     row[x + 2][k], below[x][k], below[x + 1][k], below[x + 2][k]});
        }
    });
}

template class ColourMedian<std::uint8_t>;
template class ColourMedian<std::uint16_t>;

} // namespace orvane::matting
