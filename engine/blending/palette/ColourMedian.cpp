#include "engine/blending/palette/ColourMedian.h"

#include <algorithm>
#include <cstddef>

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
void sortThree(T& low, T& middle, T& high)
{
    const T a = std::min(low, middle), b = std::max(low, middle);
    const T c = std::min(b, high);
    high = std::max(b, high);
    low = std::min(a, c);
    middle = std::max(a, c);
}

// The median of the 3 x 3 window whose rows start at the three pointers, from its sorted
// columns: the median of the largest column minimum, the median of the column medians and
// the smallest column maximum.
template <typename T>
T medianOfNine(const T* above, const T* here, const T* below)
{
    T low[3], middle[3], high[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = above[i];
        middle[i] = here[i];
        high[i] = below[i];
        sortThree(low[i], middle[i], high[i]);
    }
    const T lows = std::max(std::max(low[0], low[1]), low[2]);
    const T highs = std::min(std::min(high[0], high[1]), high[2]);
    return medianOfThree(lows, medianOfThree(middle[0], middle[1], middle[2]), highs);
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
            // Unit-stride rows and local copies of every bound, so the compiler can take many
            // columns at once: stores of byte samples could otherwise alias the bounds.
            const std::size_t paddedColumns = width, innerColumns = std::size_t(columns);
            const std::ptrdiff_t stride = target.stride(1);
            std::vector<T> row(innerColumns);
            T* const medians = row.data();
            for (int r = bands.first(band); r < bands.first(band + 1); ++r) {
                const T* above = padded_.data() + std::size_t(r) * paddedColumns;
                const T* here = above + paddedColumns;
                const T* below = here + paddedColumns;
                for (std::size_t c = 0; c < innerColumns; ++c)
                    medians[c] = medianOfNine(above + c, here + c, below + c);
                blitz::TinyVector<T, 3>* pixel = &target(rect_.lboundRow + r, rect_.lboundColumn);
                for (std::size_t c = 0; c < innerColumns; ++c, pixel += stride)
                    (*pixel)[k] = medians[c];
            }
        });
        span.set(reports[std::size_t(k)]);
    }
    span.set(reports[3]);
}

template class ColourMedian<std::uint8_t>;
template class ColourMedian<std::uint16_t>;

} // namespace orvane::matting
