// One region (patch) of the document as mask generation reads it: where it lies, and the
// blending options that decide which method blends its pixels.
#pragma once

#include <blitz/array.h>

#include <cstdint>

#include "engine/base/IndexRect.h"

struct BlendOptions {
    IndexRect rect;             // status coordinates, inclusive
    bool isTarget = false;      // the patch whose preview the command generates
    float blendRatio = 0.0f;    // "Intelligent Blending" of a standard region, 0..1
    bool useMembrane = false;   // "Complex Edge Blending"
    float membraneParam = 0.0f; // its Edge Smoothness, 0..1
    bool usePalette = false;    // "Complex Hair Blending"
    float keepPaletteParam = 0.0f;
    float deletePaletteParam = 0.0f;
};

struct BlendRegion : BlendOptions {
    // The region's shape in status coordinates, non-zero inside; without elements the
    // whole rectangle belongs to the region.
    blitz::Array<std::uint8_t, 2> mask;

    BlendRegion() = default;
    BlendRegion(const BlendRegion&) = default;
    // Copies share the mask's bytes. (Blitz++'s own assignment would copy elements into the
    // existing array, which fails when the shapes differ.)
    BlendRegion& operator=(const BlendRegion& other)
    {
        BlendOptions::operator=(other);
        mask.reference(other.mask);
        return *this;
    }
};
