// Variables whose effective value is computed from other variables of their table.
// They read their owner on every call and cache nothing, so they only work as members
// of a lorimat::Variables table.
#pragma once

#include "engine/variables/VariableValues.h"

namespace lorimat {

// Filter disc size from the edge width, the texture filter and the stored factor;
// 0 (rendered "Off") below a factor of 1.
class VarSmoothing : public VarLogScale<int, float> {
public:
    using VarLogScale::VarLogScale;
    int get() const override;
    std::string valueText() const override;
};

// Analysis cell spacing from the edge width, the texture filter and the stored factor;
// at least 2.
class VarRfSpacing : public VarLogScale<float, float> {
public:
    using VarLogScale::VarLogScale;
    float get() const override;
};

// Colour bits lowered by the edge contrast, within 0..8.
class VarColourBits : public VarScaled<int, int> {
public:
    using VarScaled::VarScaled;
    int get() const override;
};

// The same formula as VarColourBits; it clamps to 8 although its range reaches further.
class VarMaxColourBits : public VarScaled<int, int> {
public:
    using VarScaled::VarScaled;
    int get() const override;
};

} // namespace lorimat
