#include "engine/base/ColourSpace.h"

#include "engine/base/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// The components of one conversion, in the units of the scaled 0..1 channels.
struct HlsParts {
    float r, g, b;
    float max, min;
    float lightness;  // 0..1
    float saturation; // 0..1
    float hueFraction; // 0..1
    bool hueFound;
};

// Which routine reports a hue that no test matched: rgbToHls adds its S and L line.
enum class Reporter { Conversion, Channel };

// Truncates toward zero and keeps the low byte; a value no integer holds (only reachable with
// a scale no caller passes) gives 0 rather than undefined behaviour.
uint8_t truncatedByte(float v)
{
    if (!(std::fabs(v) < 2147483648.0f))
        return 0;
    return uint8_t(int32_t(v));
}

// Every HLS value goes through here, so the hue of hueOf, channelValue and rgbToHls is one
// computation with one rounding.
HlsParts hlsParts(uint8_t red, uint8_t green, uint8_t blue, float scale)
{
    HlsParts p{};
    const float inverse = 1.0f / scale;
    p.r = red * inverse;
    p.g = green * inverse;
    p.b = blue * inverse;
    p.max = std::max({p.r, p.g, p.b});
    p.min = std::min({p.r, p.g, p.b});
    const float d = p.max - p.min;
    p.lightness = 0.5f * (p.max + p.min);
    p.hueFound = true;
    if (std::fabs(d) <= std::numeric_limits<float>::epsilon())
        return p; // grey: hue and saturation 0
    p.saturation = p.lightness < 0.5f ? d / (p.max + p.min) : d / (2.0f - p.max - p.min);
    float h6;
    if (std::fabs(p.r - p.max) < 0.001f)
        h6 = (p.max - p.b) / d - (p.max - p.g) / d;
    else if (std::fabs(p.g - p.max) < 0.001f)
        h6 = (p.max - p.r) / d + 2.0f - (p.max - p.b) / d;
    else if (std::fabs(p.b - p.max) < 0.001f)
        h6 = (p.max - p.g) / d + 4.0f - (p.max - p.r) / d;
    else {
        p.hueFound = false;
        return p;
    }
    if (h6 < 0.0f)
        h6 += 6.0f;
    p.hueFraction = h6 * 0.16666667f;
    return p;
}

// No hue test matched, which finite channels never cause: say so and go on with hue 0.
void reportMissingHue(const HlsParts& p, Reporter reporter, int line)
{
    std::ostringstream text;
    text << "Shouldn't have got here" << __FILE__ << ": " << line;
    writeDiagnosticLine(DiagnosticStream::Error, text.str());
    text.str({});
    text << "RGB: " << p.r << ", " << p.g << ", " << p.b;
    writeDiagnosticLine(DiagnosticStream::Error, text.str());
    text.str({});
    text << "Max: " << p.max << ". Min: " << p.min;
    writeDiagnosticLine(DiagnosticStream::Error, text.str());
    if (reporter == Reporter::Conversion) {
        text.str({});
        text << "S: " << p.saturation << ". L: " << p.lightness;
        writeDiagnosticLine(DiagnosticStream::Error, text.str());
    }
}

uint8_t hueByte(const HlsParts& p, float scale, Reporter reporter)
{
    if (!p.hueFound) {
        reportMissingHue(p, reporter, __LINE__);
        return 0;
    }
    return truncatedByte(scale * p.hueFraction);
}

} // namespace

void rgbToHls(uint8_t triple[3], float scale)
{
    const HlsParts p = hlsParts(triple[0], triple[1], triple[2], scale);
    triple[0] = hueByte(p, scale, Reporter::Conversion);
    triple[1] = truncatedByte(scale * p.lightness);
    triple[2] = truncatedByte(scale * p.saturation);
}

uint8_t hueOf(uint32_t rgb, float scale)
{
    using namespace Vn::colour;
    return hueByte(hlsParts(redOf(rgb), greenOf(rgb), blueOf(rgb), scale), scale, Reporter::Channel);
}

uint8_t channelValue(uint32_t rgb, Vn::colour::channel c)
{
    using namespace Vn::colour;
    constexpr float scale = 255.0f;
    switch (c) {
    case red:
        return redOf(rgb);
    case green:
        return greenOf(rgb);
    case blue:
        return blueOf(rgb);
    case hue:
        return hueOf(rgb, scale);
    case lightness:
        return truncatedByte(scale * hlsParts(redOf(rgb), greenOf(rgb), blueOf(rgb), scale).lightness);
    case saturation:
        return truncatedByte(scale * hlsParts(redOf(rgb), greenOf(rgb), blueOf(rgb), scale).saturation);
    }
    return 0;
}

uint8_t expandQuantised(uint8_t q, unsigned k)
{
    switch (k) {
    case 1:
        return uint8_t((q << 1) | (q >> 6));
    case 2:
        return uint8_t((q << 2) | (q >> 4));
    case 3:
        return uint8_t((q << 3) | (q >> 2));
    case 4:
        return uint8_t((q << 4) | q);
    case 5:
        return uint8_t((q << 5) | (q << 2) | (q >> 1));
    case 6:
        return uint8_t((q << 6) | (q << 4) | (q << 2) | q);
    case 7:
        return uint8_t(q * 255);
    default: // 0, and 8 or more
        return q;
    }
}
