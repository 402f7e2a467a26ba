#include "model/GmValue.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// A stored element as QVariant reads numbers and numeric texts, without the overflow of
// toInt: floating values are rounded, anything that is no number gives 0.
qint64 storedInteger(const QVariant& element)
{
    const int type = element.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double value = element.toDouble();
        if (std::isnan(value))
            return 0;
        return std::llround(std::clamp(value, -1e15, 1e15));
    }
    bool isNumber = false;
    const qint64 value = element.toLongLong(&isNumber);
    return isNumber ? value : 0;
}

// The stored list; anything that is no list reads as an empty one (QVariant would turn a
// text into a list of its characters).
QVariantList storedList(const QVariant& stored)
{
    const int type = stored.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList ? stored.toList() : QVariantList();
}

} // namespace

// The stored form is for integer values; GmValue<int> is the one instance.
template <class T>
GmValue<T>::GmValue(const QVariant& stored, T initial, T lowest, T highest) : GmValue(initial)
{
    const QVariantList list = storedList(stored);
    T* const states[] = {&current, &applied, &defaultValue, &saved};
    for (qsizetype i = 0; i < 4; ++i) {
        const qint64 value = i < list.size() ? storedInteger(list.at(i)) : qint64(initial);
        *states[i] = T(std::clamp<qint64>(value, lowest, highest));
    }
}

template <class T>
QVariant GmValue<T>::toVariant() const
{
    return QVariantList{QVariant::fromValue(current), QVariant::fromValue(applied), QVariant::fromValue(defaultValue),
                        QVariant::fromValue(saved)};
}

template class GmValue<int>;
