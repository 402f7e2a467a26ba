#include "engine/blending/StatusFormulas.h"

#include "engine/blending/BandColourEstimation.h"

namespace {

constexpr int kInPass = LmStatusWorkMarkB;
constexpr int kSettled = LmStatusWorkMarkA;

// `operand` re-indexed to start where `destination` starts, sharing its elements, so that an
// expression pairs the two by position.
template <typename T, typename U>
blitz::Array<T, 2> pairedWith(const blitz::Array<T, 2>& operand, const blitz::Array<U, 2>& destination)
{
    blitz::Array<T, 2> aligned(operand);
    aligned.reindexSelf(destination.lbound());
    return aligned;
}

// Blitz++ reads the first element of an expression even when there is none, so a formula
// over an array without elements must not be evaluated at all.
template <typename T>
bool hasNoElements(const blitz::Array<T, 2>& a)
{
    return a.numElements() == 0;
}

// A float that may lie anywhere (or be NaN) as a byte truncated toward zero, clamped to 0..255.
std::uint8_t truncatedByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(v);
}

} // namespace

// Every comparison below puts the scalar on the left. With the array expression on the left,
// clang's C++20 rewritten-comparison rules pick Blitz++'s reversed operator==, whose result is
// an array expression rather than bool, and reject the code; this order compiles everywhere.

bool anyStatusInRect(const StatusArray& status, int bits)
{
    if (hasNoElements(status))
        return false;
    return blitz::any(0 != (status & bits));
}

void orStatusBits(StatusArray status, int bits)
{
    if (hasNoElements(status))
        return;
    status = status | bits;
}

void andStatusBits(StatusArray status, int bits)
{
    if (hasNoElements(status))
        return;
    status = status & bits;
}

void markRegionPass(StatusArray status, const ByteArray& regionMask)
{
    if (hasNoElements(status))
        return;
    const ByteArray mask = pairedWith(regionMask, status);
    status = blitz::where(0 != mask, status | kInPass, status & ~kInPass);
}

void retirePassMarks(StatusArray status)
{
    if (hasNoElements(status))
        return;
    status = blitz::where(0 != (status & kInPass), (status | kSettled) & ~kInPass, status);
}

void excludeOutsideRegion(StatusArray status, const ByteArray& regionMask)
{
    if (hasNoElements(status))
        return;
    const ByteArray mask = pairedWith(regionMask, status);
    status = blitz::where(0 == mask, status | kSettled, status & ~kSettled);
}

void paintRegionBlendValue(ByteArray blendRatio, const ByteArray& regionMask, float value255)
{
    if (hasNoElements(blendRatio))
        return;
    const ByteArray mask = pairedWith(regionMask, blendRatio);
    const int value = truncatedByte(value255);
    blendRatio = blitz::where(0 != mask, value, blendRatio);
}

void bandLabels(ByteArray labels, const StatusArray& status, StatusByte side)
{
    if (hasNoElements(labels))
        return;
    const StatusArray s = pairedWith(status, labels);
    labels = blitz::where(0 != (s & side), int(kBandKnown),
                          blitz::where(kInPass == (s & (kInPass | kSettled)), int(kBandEstimated), int(kBandExcluded)));
}

void seedChamferDistance(blitz::Array<std::int32_t, 2> distance, const ByteArray& labels)
{
    if (hasNoElements(distance))
        return;
    const ByteArray l = pairedWith(labels, distance);
    distance = blitz::where(kBandKnown == l, 0, kChamferUnreached);
}

void seedDistancePairs(blitz::Array<DistancePair, 2> pairs, const StatusArray& status)
{
    if (hasNoElements(pairs))
        return;
    const StatusArray s = pairedWith(status, pairs);
    // Both components take the same value, so one scalar expression fills the pair.
    pairs = blitz::where(0 != (s & (LmStatusKeep | LmStatusDelete)), 0.0f, kFarDistance);
}
