// The analysis parameters of a session: one record in force and one snapshot per analysis
// stage, compared as whole records to decide what an analysis must recompute.
#pragma once

#include <cstdint>

// Fifteen 32-bit words; the order is part of the record's meaning (the stages compare and
// copy whole records).
struct ClassificationParams {
    std::int32_t colourBits;       // histogram resolution in bits ("#colourBits")
    float floatA;                  // spare, only copied and compared
    float floatB;                  // spare, only copied and compared
    float featureTol;              // relative drop that separates two histogram modes
    float imageTol;                // flooding tolerance of the segment labelling
    float focus;                   // focus ("focus")
    float floatC;                  // 0.0 once the variables are applied
    std::int32_t interpolation;    // how a cell histogram is built
    std::int32_t resolution;       // cell size in pixels ("#resolution" truncated)
    std::int32_t overlap;          // half-width in cells of a cell histogram's window
    std::int32_t intD;             // window parameter, 4 once the variables are applied
    std::int32_t inFocusEdgeWidth; // in-focus edge width in pixels
    std::int32_t blendMode;        // blending mode
    std::int32_t fgSampling;       // foreground sampling
    std::int32_t bgSampling;       // background sampling

    constexpr bool operator==(const ClassificationParams&) const = default;
};

static_assert(sizeof(ClassificationParams) == 15 * 4);

// The record that never equals real parameters: every word -1 (-1.0 for floats) except the
// last three, 0, 1 and 1. A stage snapshot holding it makes the stage recompute.
inline constexpr ClassificationParams kUnsetClassificationParams{
    -1, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1, -1, -1, -1, -1, 0, 1, 1};

// The record in force in a newly built state, before the session applies its variables.
inline constexpr ClassificationParams kInitialClassificationParams{
    5, -1.0f, -1.0f, 1.1f, 2.0f, 0.0f, -1.0f, 0, 8, 1, -1, 2, 0, 1, 1};
