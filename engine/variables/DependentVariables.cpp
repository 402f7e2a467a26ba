#include "engine/variables/DependentVariables.h"

#include "engine/variables/Variables.h"

#include <cmath>

namespace lorimat {
namespace {

int colourBitsFor(int value, int contrast)
{
    long long d = static_cast<long long>(value) - contrast + 1;
    if (d > 7)
        return 8;
    if (d < 1)
        return 0;
    return static_cast<int>(d);
}

// The edge width scaled by the stored factor; kept in single precision like the stored
// values, while the texture power is taken in double precision by the callers.
float scaledEdgeWidth(const Variables& table, float factor)
{
    return static_cast<float>(table.inFocusEdgeWidth.get()) * factor;
}

} // namespace

int VarSmoothing::get() const
{
    if (value < 1.0f)
        return 0;
    float a = scaledEdgeWidth(*owner, value);
    double p = std::pow(2.0, owner->textureFilter.get() - 0.5);
    int r = truncateToInt(std::ceil(p * a) - 1.0);
    return r < 2 ? 1 : r;
}

std::string VarSmoothing::valueText() const
{
    int v = get();
    return v == 0 ? "Off" : std::to_string(static_cast<long long>(v) + 1);
}

float VarRfSpacing::get() const
{
    float a = scaledEdgeWidth(*owner, value);
    double p = std::pow(2.0, owner->textureFilter.get() * 0.5);
    int r = truncateToInt(std::ceil(p * a));
    return r < 3 ? 2.0f : static_cast<float>(r);
}

int VarColourBits::get() const
{
    return colourBitsFor(value, owner->edgeContrast.get());
}

int VarMaxColourBits::get() const
{
    return colourBitsFor(value, owner->edgeContrast.get());
}

} // namespace lorimat
