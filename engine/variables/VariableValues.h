// The value classes of the engine's named tuning variables.
//
// A variable stores one value, presents it as a fraction of its range (the form in which
// it is published), can be set from such a fraction, yields the effective value the
// engine works with, renders itself as a short text and remembers the effective value of
// its last snapshot so that its table can tell what changed since.
#pragma once

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

namespace lorimat {

class Variables;

// Truncates toward zero; a NaN gives 0 and values beyond the int range saturate, so that
// no float ever reaches an undefined conversion.
int truncateToInt(double x);

class VariableBase {
public:
    virtual ~VariableBase() = default;
    // The value as a fraction of the range; not clamped.
    virtual float getNormalised() const = 0;
    // Sets the value from a fraction; a fraction outside 0..1 gives a value outside the range.
    virtual void setNormalised(float n) = 0;
    virtual std::string valueText() const = 0;
    // Records the effective value.
    virtual void snapshot() = 0;
    // The effective value differs from the one recorded by the last snapshot.
    virtual bool changed() const = 0;
    // Writes the snapshot value, ", " and the effective value in the stream's number format.
    virtual std::ostream& print(std::ostream& out) const = 0;

    // The table that registered the variable; the dependent variables read it.
    Variables* owner = nullptr;
};

template <class T>
class VariableBaseT : public VariableBase {
public:
    virtual T get() const = 0;

    std::string valueText() const override;
    void snapshot() override { snapshotValue = get(); }
    bool changed() const override;
    std::ostream& print(std::ostream& out) const override { return out << snapshotValue << ", " << get(); }

protected:
    T snapshotValue{};
};

// int renders in decimal; float in general notation with six significant digits ("2.02792").
template <>
std::string VariableBaseT<int>::valueText() const;
template <>
std::string VariableBaseT<float>::valueText() const;

// A stored value S with the effective type T; an int value kept as float is truncated.
template <class T, class S>
class Variable : public VariableBaseT<T> {
public:
    T get() const override;

    S value{};
};

// Linear mapping between min and max. Integer variables round the fraction half up.
template <class T, class S>
class VarScaled : public Variable<T, S> {
public:
    VarScaled(S lower, S upper) : min(lower), max(upper) {}

    float getNormalised() const override;
    void setNormalised(float n) override;

    S min;
    S max;
};

// Logarithmic mapping: min and max hold the natural logarithms of the bounds.
template <class T, class S>
class VarLogScale : public VarScaled<T, S> {
public:
    VarLogScale(double lower, double upper);

    float getNormalised() const override;
    void setNormalised(float n) override;
};

// An integer choice whose values carry names; renders as "1=medium".
class MeaningMap : public VarScaled<int, int> {
public:
    // Names are given in the order of their values, starting at 0.
    MeaningMap(int lower, int upper, std::initializer_list<const char*> names);

    void addMeaning(const char* name);
    std::string valueText() const override;

    std::map<int, std::string> meanings;
};

extern template class VariableBaseT<int>;
extern template class VariableBaseT<float>;
extern template class Variable<int, int>;
extern template class Variable<int, float>;
extern template class Variable<float, float>;
extern template class VarScaled<int, int>;
extern template class VarScaled<int, float>;
extern template class VarScaled<float, float>;
extern template class VarLogScale<int, float>;
extern template class VarLogScale<float, float>;

} // namespace lorimat
