/*
 * Moves the four edge-finding options between their GmValue states, the project's QVariantMap and
 * the engine's LmAnalysisParams. Only the sensitivity is rescaled on the way; the other three are
 * merely cast. Parameters for the engine are taken from the applied states, while values coming
 * from it land in the default or current states and leave the applied ones alone.
 */
#include "model/EDOs.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// The scale between the Number of Edges and the engine's tolerance; the edge-finding
// panel's test for showing object edges uses the same.
constexpr float toleranceScale = 1.0f;
constexpr float oneNinetyNinth = 1.0f / 99.0f;

constexpr int initialSensitivity = 50;
constexpr int initialWidth = 3;
constexpr int initialLevel = 1;

const QString sensitivityKey = QStringLiteral("sensitivity_");
const QString widthKey = QStringLiteral("width_");
const QString textureKey = QStringLiteral("texture_");
const QString contrastKey = QStringLiteral("contrast_");
const QString widthInImageCoordsKey = QStringLiteral("widthInImageCoords_");

} // namespace

EDOs::EDOs()
    : sensitivity_(initialSensitivity), width_(initialWidth), texture_(initialLevel), contrast_(initialLevel),
      values{&sensitivity_, &width_, &texture_, &contrast_}
{
}

// A variant that is not a map reads as an empty one, so each option then receives an invalid
// variant together with its initial value and range. The width in image pixels is taken as stored,
// without a range.
EDOs::EDOs(const QVariant& stored)
    : sensitivity_(stored.toMap().value(sensitivityKey), initialSensitivity, minSensitivity, maxSensitivity),
      width_(stored.toMap().value(widthKey), initialWidth, minWidth, maxWidth),
      texture_(stored.toMap().value(textureKey), initialLevel, minLevel, maxLevel),
      contrast_(stored.toMap().value(contrastKey), initialLevel, minLevel, maxLevel),
      values{&sensitivity_, &width_, &texture_, &contrast_},
      widthInImageCoords_(stored.toMap().value(widthInImageCoordsKey).toInt())
{
}

QVariant EDOs::toVariant() const
{
    return QVariantMap{
        {sensitivityKey, sensitivity_.toVariant()}, {widthKey, width_.toVariant()},
        {textureKey, texture_.toVariant()},         {contrastKey, contrast_.toVariant()},
        {widthInImageCoordsKey, widthInImageCoords_},
    };
}

// `values` needs no copying: it points at this object's own members, which are assigned in place.
void EDOs::copy(const EDOs& other)
{
    sensitivity_ = other.sensitivity_;
    width_ = other.width_;
    texture_ = other.texture_;
    contrast_ = other.contrast_;
    widthInImageCoords_ = other.widthInImageCoords_;
}

float EDOs::toleranceOf(int sensitivity)
{
    // For example, 50 gives 49 / 99, about 0.495.
    return float(sensitivity - 1) * toleranceScale * oneNinetyNinth;
}

int EDOs::sensitivityOf(float tolerance)
{
    // Tolerance 0.495 gives 99 * 0.495 + 1 = 50.005, which rounds to 50.
    const float sensitivity = 99.0f * tolerance / toleranceScale + 1.0f;
    // The negated test also catches NaN, which fails every comparison and must not reach the cast
    // to int below.
    if (!(sensitivity >= float(minSensitivity))) // NaN too
        return minSensitivity;
    return std::min(int(std::floor(double(sensitivity) + 0.5)), maxSensitivity);
}

LmAnalysisParams EDOs::toEngineParameters() const
{
    // Zeroed first, so a field not assigned below goes to the engine as 0.
    LmAnalysisParams params{};
    params.tolerance = toleranceOf(sensitivity_.applied);
    params.edgeWidth = uint32_t(width_.applied);
    params.edgeContrast = uint8_t(contrast_.applied);
    params.textureFilter = uint8_t(texture_.applied);
    return params;
}

void EDOs::fromEngineParameters(const LmAnalysisParams& params)
{
    sensitivity_.defaultValue = sensitivityOf(params.tolerance);
    width_.defaultValue = int(params.edgeWidth);
    contrast_.defaultValue = params.edgeContrast;
    texture_.defaultValue = params.textureFilter;
}

void EDOs::fromEngineParameters2(const LmAnalysisParams& params)
{
    sensitivity_.current = sensitivityOf(params.tolerance);
    width_.current = int(params.edgeWidth);
    contrast_.current = params.edgeContrast;
    texture_.current = params.textureFilter;
}
