// The middle one of five values, by selection rather than sorting.
#pragma once

#include <algorithm>
#include <utility>

// The third smallest of a..e, in six comparisons.
template <typename T>
constexpr T medianOfFive(T a, T b, T c, T d, T e)
{
    // Order the pairs (a, b) and (c, d); the smaller of their two minima is below three
    // values and cannot be the median, so it is replaced by e and the search repeats on four.
    if (b < a)
        std::swap(a, b);
    if (d < c)
        std::swap(c, d);
    if (c < a) {
        std::swap(a, c);
        std::swap(b, d);
    }
    // a is out; the median is the second smallest of b, c, d, e with c <= d.
    a = e;
    if (b < a)
        std::swap(a, b);
    if (c < a) {
        std::swap(a, c);
        std::swap(b, d);
    }
    // a is the smallest of the four; the answer is the smaller of b and c.
    return std::min(b, c);
}
