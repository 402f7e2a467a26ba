// The output pixel of the palette method: from the keep and delete shares of its workspace
// neighbourhood and the smoothed foreground and background colours, the pixel's colour with
// the background share removed and its alpha.
#pragma once

#include <algorithm>
#include <cmath>

#include <blitz/tinyvec2.h>

namespace orvane::matting {

// Colour pairs closer than kConfidenceStart 8-bit steps give no unmixing; from there
// confidence grows linearly to full at twice that distance.
inline constexpr float kConfidenceStart = 11.312f;
inline constexpr float kConfidenceSlope = 0.0884017f; // 1 / 11.312

// A pixel whose Keep (or Delete) share exceeds this is taken as pure Keep (or Delete).
inline bool isPureShare(float share) { return double(share) > 0.99; }

// `keep` and `remove` are the bilinear shares of Keep and Delete pixels around the pixel.
// Mostly Keep: the source colour, opaque. Mostly Delete: all zero. Otherwise the mixed
// foreground F and background B, the background share g of the source colour C along
// B - F (damped when F and B are close), colour C - g (B - F) and alpha falling smoothly
// from full at g = 0 to 0 at g = 1.
template <typename Format>
void unmixPalettePixel(typename Format::Pixel& out, const typename Format::Pixel& source, float keep, float remove,
                       const blitz::TinyVector<typename Format::Sample, 3>& foreground,
                       const blitz::TinyVector<typename Format::Sample, 3>& background)
{
    using Sample = typename Format::Sample;
    if (isPureShare(keep)) {
        out = source;
        out[3] = Sample(Format::fullScale);
        return;
    }
    if (isPureShare(remove)) {
        out = Sample(0);
        return;
    }
    float c[3], f[3], d[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = float(source[k]);
        f[k] = keep * c[k] + (1.0f - keep) * float(foreground[k]);
        const float b = remove * c[k] + (1.0f - remove) * float(background[k]);
        d[k] = b - f[k];
    }
    const float s = float(double(d[0] * d[0]) + double(d[1] * d[1]) + double(d[2] * d[2]));
    constexpr float start = float(kConfidenceStart * Format::kSampleScale);
    constexpr float slope = float(kConfidenceSlope / Format::kSampleScale);
    const float confidence = std::clamp((std::sqrt(s) - start) * slope, 0.0f, 1.0f);
    float g = 0.0f;
    if (confidence != 0.0f) {
        const float along = (c[0] - f[0]) * d[0] + (c[1] - f[1]) * d[1] + (c[2] - f[2]) * d[2];
        g = confidence * std::clamp(along / s, 0.0f, 1.0f);
    }
    for (int k = 0; k < 3; ++k)
        out[k] = Sample(std::clamp(int(std::trunc(c[k] - g * d[k])), 0, Format::fullScale));
    const float smooth = g * g * g * (g * (6.0f * g - 15.0f) + 10.0f);
    out[3] = Sample(int(std::trunc(Format::kAlphaFactor * (1.0f - (g + smooth) / 2.0f))));
}

} // namespace orvane::matting
