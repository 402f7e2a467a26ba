/*
 * Converts variables between the stored value, the effective value that get() returns, and a
 * fraction of their range. The stored type may be finer than the effective one, so a float can sit
 * behind an int and is truncated on reading. Linear variables interpolate between min and max,
 * logarithmic ones between the logs of their bounds.
 */
#include "engine/variables/VariableValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace lorimat {

// Casting a NaN or an out-of-range double to int is undefined behaviour, so those inputs are given
// fixed results before the cast.
int truncateToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483648.0)
        return std::numeric_limits<int>::max();
    // The bound is one below the smallest int because truncation goes towards zero: -2147483648.5
    // still fits.
    if (x <= -2147483649.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

template <>
std::string VariableBaseT<int>::valueText() const
{
    return std::to_string(get());
}

template <>
std::string VariableBaseT<float>::valueText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(get()));
    return text;
}

template <class T>
bool VariableBaseT<T>::changed() const
{
    if constexpr (std::is_floating_point_v<T>)
        return std::islessgreater(get(), snapshotValue); // a NaN never counts as a change
    else
        return get() != snapshotValue;
}

template <class T, class S>
T Variable<T, S>::get() const
{
    // A stored 3.9 reads as 3, while the stored value keeps its fraction.
    if constexpr (std::is_integral_v<T> && std::is_floating_point_v<S>)
        return truncateToInt(value);
    else
        return value;
}

template <class T, class S>
float VarScaled<T, S>::getNormalised() const
{
    // In a range of 1 to 5, a value of 2 gives 0.25; the result is not clamped, so a value outside
    // the range gives a fraction outside 0 to 1.
    return static_cast<float>(this->value - min) / static_cast<float>(max - min);
}

template <class T, class S>
void VarScaled<T, S>::setNormalised(float n)
{
    if constexpr (std::is_integral_v<S>) {
        // Round half up; the steps pass through single precision as the stored fractions do.
        long double steps = std::floor(static_cast<long double>(max - min) * n + 0.5L);
        // For a range of 1 to 4 and n = 0.5, 1.5 steps round up to 2 and the value is 3.
        this->value = truncateToInt(double(min) + double(static_cast<float>(steps)));
    } else if constexpr (std::is_integral_v<T>) {
        // Rounded to whole steps above min, because get() truncates and would otherwise lose up to
        // a whole step.
        this->value = min + std::floor((max - min) * n + 0.5f);
    } else {
        this->value = min + (max - min) * n;
    }
}

// The inherited min and max hold natural logs of the bounds, so both bounds must be positive. The
// value itself stays on the plain scale.
template <class T, class S>
VarLogScale<T, S>::VarLogScale(double lower, double upper)
    : VarScaled<T, S>(static_cast<S>(std::log(static_cast<long double>(lower))),
                      static_cast<S>(std::log(static_cast<long double>(upper))))
{
}

template <class T, class S>
float VarLogScale<T, S>::getNormalised() const
{
    // Between 1 and 100, a value of 10 gives 0.5.
    return static_cast<float>((std::log(double(this->value)) - this->min) / (this->max - this->min));
}

template <class T, class S>
void VarLogScale<T, S>::setNormalised(float n)
{
    long double lower = this->min;
    long double upper = this->max;
    // Inverts getNormalised: halfway between 1 and 100 is 10, the geometric mean.
    this->value = static_cast<S>(std::exp(lower + (upper - lower) * n));
}

MeaningMap::MeaningMap(int lower, int upper, std::initializer_list<const char*> names)
    : VarScaled<int, int>(lower, upper)
{
    for (const char* name : names)
        addMeaning(name);
}

void MeaningMap::addMeaning(const char* name)
{
    // Names are numbered from 0 in the order added, whatever the lower bound is, so with a lower
    // bound of 1 the first name is never reached by an in-range value.
    int next = static_cast<int>(meanings.size());
    meanings.emplace(next, name);
}

std::string MeaningMap::valueText() const
{
    int v = get();
    std::string text = std::to_string(v);
    // A value without a name is shown as the bare number.
    if (auto found = meanings.find(v); found != meanings.end())
        text += "=" + found->second;
    return text;
}

// The template bodies live in this source file, so a new type pair needs its own line here or its
// users fail to link. These lines must stay below the valueText specialisations, which have to be
// declared before instantiation.
template class VariableBaseT<int>;
template class VariableBaseT<float>;
template class Variable<int, int>;
template class Variable<int, float>;
template class Variable<float, float>;
template class VarScaled<int, int>;
template class VarScaled<int, float>;
template class VarScaled<float, float>;
template class VarLogScale<int, float>;
template class VarLogScale<float, float>;

} // namespace lorimat
