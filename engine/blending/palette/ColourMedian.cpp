#include "engine/blending/palette/ColourMedian.h"

#include <algorithm>

#include "engine/blending/palette/PaletteWorkers.h"

namespace orvane::matting {

namespace {

// Enough bands of rows to keep every processor busy.
constexpr int kMedianBands = 64;

template <typename T>
T medianOfThree(T a, T b, T c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Orders three values so that low <= middle <= high.
template <typename T>
void sortColumn(T& low, T& middle, T& high)
{
    const T a = std::min(low, middle), b = std::max(low, middle);
    const T c = std::min(b, high);
    high = std::max(b, high);
    low = std::min(a, c);
    middle = std::max(a, c);
}

} // namespace

template <typename T>
ColourMedian<T>::ColourMedian(const IndexRect& rect)
    : rect_(rect), padded_(std::size_t(rect.rows() + 2) * std::size_t(rect.columns() + 2))
{
}

template <typename T>
void ColourMedian<T>::smooth(const ColourImage<T>& image, ProgressSpan& span, const std::array<float, 4>& reports)
{
    const int rows = int(rect_.rows()), columns = int(rect_.columns());
    const std::size_t width = std::size_t(columns + 2);
    auto& target = const_cast<ColourImage<T>&>(image);
    const EvenRuns bands(rows, kMedianBands);
    for (int k = 0; k < 3; ++k) {
        // The channel with the edge pixels repeated one pixel beyond the rectangle.
        for (int r = -1; r <= rows; ++r) {
            const int y = rect_.lboundRow + std::clamp(r, 0, rows - 1);
            T* line = &padded_[std::size_t(r + 1) * width];
            for (int c = -1; c <= columns; ++c)
                line[c + 1] = image(y, rect_.lboundColumn + std::clamp(c, 0, columns - 1))[k];
        }
        runPaletteItems(bands.runs, [&](int band) {
            std::vector<T> low(width), middle(width), high(width);
            for (int r = bands.first(band); r < bands.first(band + 1); ++r) {
                const T* above = &padded_[std::size_t(r) * width];
                const T* here = above + width;
                const T* below = here + width;
                for (std::size_t c = 0; c < width; ++c) {
                    low[c] = above[c];
                    middle[c] = here[c];
                    high[c] = below[c];
                    sortColumn(low[c], middle[c], high[c]);
                }
                // The median of a 3 x 3 window from its sorted columns: the median of the
                // largest column minimum, the median of the column medians and the smallest
                // column maximum.
                for (int c = 0; c < columns; ++c) {
                    const T lows = std::max({low[std::size_t(c)], low[std::size_t(c) + 1], low[std::size_t(c) + 2]});
                    const T highs =
                        std::min({high[std::size_t(c)], high[std::size_t(c) + 1], high[std::size_t(c) + 2]});
                    const T middles = medianOfThree(middle[std::size_t(c)], middle[std::size_t(c) + 1],
                                                    middle[std::size_t(c) + 2]);
                    target(rect_.lboundRow + r, rect_.lboundColumn + c)[k] = medianOfThree(lows, middles, highs);
                }
            }
        });
        span.set(reports[std::size_t(k)]);
    }
    span.set(reports[3]);
}

template class ColourMedian<std::uint8_t>;
template class ColourMedian<std::uint16_t>;

} // namespace orvane::matting
