#include "engine/blending/palette/ColourMedian.h"

#include <limits>

#include "engine/base/RancourFilter.h"
#include "engine/base/ReplicateBorder.h"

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

} // namespace

template <typename T>
ColourMedian<T>::ColourMedian(const IndexRect& rect)
    : rect_(rect), padded_(colourImageOver<T>(grownByOne(rect))), filtered_(colourImageOver<T>(grownByOne(rect))),
      window_(blitz::Range(-1, 1), blitz::Range(-1, 1))
{
    window_ = 1;
}

template <typename T>
void ColourMedian<T>::smooth(const ColourImage<T>& image, ProgressSpan& span, const std::array<float, 4>& reports)
{
    viewOf(padded_, rect_) = viewOf(image, rect_);
    replicateBorder(padded_, rect_);
    for (int k = 0; k < 3; ++k) {
        rancourFilter<T>(filtered_[k], padded_[k], window_, 0.5f, 0, std::numeric_limits<T>::max(), ProgressSpan());
        span.set(reports[std::size_t(k)]);
    }
    viewOf(image, rect_) = viewOf(filtered_, rect_);
    span.set(reports[3]);
}

template class ColourMedian<std::uint8_t>;
template class ColourMedian<std::uint16_t>;

} // namespace orvane::matting
