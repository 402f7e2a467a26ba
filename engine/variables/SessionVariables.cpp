/*
 * Carries the analysis settings between the variable table, the session's public record and the
 * engine state. Reset and publish run from the table to the record, while setting parameters runs
 * from a caller's record to both. The state changes only in LmApplyVariables, so that must follow
 * any table change the engine is to see.
 */
#include "engine/variables/SessionVariables.h"

#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The record describes the variables: the tolerance runs opposite to "imageTol".
void mirrorAnalysisParams(LmSession& session, lorimat::Variables& table)
{
    LmAnalysisParams& p = session.params;
    // Taken from the published record, so publishFractions must run first; a fraction of 0.25
    // gives a tolerance of 0.75.
    p.tolerance = 1.0f - table.records()[table.find("imageTol")].normalised;
    p.edgeWidth = static_cast<std::uint32_t>(table.inFocusEdgeWidth.get());
    p.edgeContrast = static_cast<std::uint8_t>(table.edgeContrast.get() & 0xff);
    p.textureFilter = static_cast<std::uint8_t>(table.textureFilter.get() & 0xff);
}

} // namespace

void LmResetVariables(LmSession& session, lorimat::Variables& table, int maxSide)
{
    table.reset(maxSide);
    LmPublishVariables(session, table);
}

void LmPublishVariables(LmSession& session, lorimat::Variables& table)
{
    table.publishFractions();
    table.refreshTexts();
    mirrorAnalysisParams(session, table);
}

void LmSetAnalysisParamsImpl(LmSession& session, lorimat::Variables& table, const LmAnalysisParams& params)
{
    // Out-of-range contrasts and texture filters would make the filter sizes overflow,
    // and a width of 0 would switch the edge finding off.
    LmAnalysisParams inRange = params;
    // Tested before clamping, because std::clamp passes a NaN through. The record then reports the
    // tolerance the table already holds, and the table's own value is not written.
    if (std::isnan(inRange.tolerance)) {
        inRange.tolerance = 1.0f - std::clamp(table.imageTol.getNormalised(), 0.0f, 1.0f);
    } else {
        inRange.tolerance = std::clamp(inRange.tolerance, 0.0f, 1.0f);
        table.setImageTolFraction(1.0f - inRange.tolerance);
    }
    inRange.edgeWidth = std::clamp<std::uint32_t>(inRange.edgeWidth, 1, 32);
    // These fields are unsigned, so only the upper bound needs enforcing: 200 becomes 2.
    inRange.edgeContrast = std::min<std::uint8_t>(inRange.edgeContrast, 2);
    inRange.textureFilter = std::min<std::uint8_t>(inRange.textureFilter, 2);

    table.edgeContrast.value = inRange.edgeContrast;
    table.textureFilter.value = inRange.textureFilter;
    table.inFocusEdgeWidth.value = static_cast<float>(inRange.edgeWidth);

    // Stores the clamped input itself, so the tolerance does not make a round trip through the
    // imageTol variable.
    session.params = inRange;
    table.publishFractions();
    table.refreshTexts();
}

void LmApplyVariables(const lorimat::Variables& table, ClassificationState& state)
{
    ClassificationParams& p = state.params;
    p.colourBits = table.colourBits.get();
    p.featureTol = table.featureTol.get();
    p.imageTol = table.imageTol.get();
    p.focus = table.focus.get();
    // This field and intD are constants here, not drawn from the table.
    p.floatC = 0.0f;
    p.interpolation = table.interpolation.get();
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    p.resolution = lorimat::truncateToInt(table.resolution.get());
    p.overlap = table.overlap.get();
    p.intD = 4;
    p.inFocusEdgeWidth = table.inFocusEdgeWidth.get();
    p.blendMode = table.blendMode.get();
    p.fgSampling = table.fgSampling.get();
    p.bgSampling = table.bgSampling.get();

    state.texture = table.texture.get();
    state.tPercent = table.tPercent.get();
    state.maxBits = table.maxBits.get();
}
