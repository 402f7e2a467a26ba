// Element-wise formulas over status and working arrays that mask generation uses to mark
// the pixels of each blending pass, settle them afterwards, and seed its working arrays.
//
// Every formula is one in-place array assignment. Destinations are views: they are taken by
// value, and writing through the copy changes the viewed array. Each operand must have the
// destination's extents; operands are paired with the destination element by position, so
// their index bases may differ (a region mask indexed from 0, say, against a status view
// that keeps image indices). A destination without elements is left alone.
#pragma once

#include <blitz/array.h>

#include <cstdint>
#include <limits>

#include "engine/base/PixelStatus.h"
#include "engine/base/StatusArray.h"
#include "engine/blending/BlendElements.h"

using ByteArray = blitz::Array<std::uint8_t, 2>;

// True when some element of `status` has one of `bits`; stops at the first one found.
bool anyStatusInRect(const StatusArray& status, int bits);

// status |= bits, and status &= bits.
void orStatusBits(StatusArray status, int bits);
void andStatusBits(StatusArray status, int bits);

// Inside the region mask the pixel joins the pass now running; elsewhere it leaves it.
void markRegionPass(StatusArray status, const ByteArray& regionMask);
// Every pixel of the pass now running becomes settled, so later passes leave it alone.
void retirePassMarks(StatusArray status);
// Pixels outside the region mask become settled; pixels inside lose the settled mark.
void excludeOutsideRegion(StatusArray status, const ByteArray& regionMask);

// Writes `value255` (255 times a blend value), truncated to a byte, under the region mask.
void paintRegionBlendValue(ByteArray blendRatio, const ByteArray& regionMask, float value255);

// Labels of the band colour estimate for class bit `side` (Keep 0x02 or Delete 0x04):
// known where the pixel has the class, estimated where it is in the running pass and not
// settled, excluded elsewhere.
void bandLabels(ByteArray labels, const StatusArray& status, StatusByte side);
// Chamfer distance 0 at known pixels, unreached everywhere else.
void seedChamferDistance(blitz::Array<std::int32_t, 2> distance, const ByteArray& labels);
// (0, 0) at Keep and Delete pixels, (F, F) elsewhere, F being half the largest float.
void seedDistancePairs(blitz::Array<DistancePair, 2> pairs, const StatusArray& status);

// The value that seedDistancePairs gives a pixel without Keep or Delete.
inline constexpr float kFarDistance = std::numeric_limits<float>::max() / 2;
