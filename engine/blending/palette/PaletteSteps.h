// The palette method measures, splits, condenses and solves colours in 8-bit steps, whatever
// the samples' format, so that a picture rounds and breaks ties alike in every format: 8-bit
// samples are held as they are, 16-bit samples as floats in 8-bit steps. A 16-bit sample
// that is the widened value of an 8-bit one (round(v x scale)) is read back as exactly v;
// any other as its quotient by the scale, finer than a step. The condensed colours of the
// palettes are truncated to whole steps, as they are for 8-bit samples.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace orvane::matting {

// What the palettes hold of a sample type.
template <typename Sample>
using PaletteSteps = std::conditional_t<std::is_same_v<Sample, std::uint8_t>, std::uint8_t, float>;

// A sample in 8-bit steps, `scale` samples to the step (1 for 8-bit samples).
inline std::uint8_t stepsOf(std::uint8_t sample, double) { return sample; }
// Rounds by conversion (the values are not negative): every sample of both palettes passes
// here, and a call of the library's rounding would cost more than the rest of the reading.
inline float stepsOf(std::uint16_t sample, double scale)
{
    const double quotient = double(sample) / scale;
    const auto step = std::int32_t(quotient + 0.5);
    if (std::int32_t(step * scale + 0.5) == sample)
        return float(step);
    return float(quotient);
}

// The sample of a colour value given in 8-bit steps: 8-bit values as they are (truncated),
// 16-bit ones at the nearest sample, so that a step widens as an 8-bit sample does.
template <typename Sample>
Sample sampleOfSteps(float steps, double scale)
{
    if constexpr (std::is_same_v<Sample, std::uint8_t>)
        return Sample(steps);
    else
        return Sample(std::min(std::int32_t(double(steps) * scale + 0.5), std::int32_t(65535)));
}

} // namespace orvane::matting
