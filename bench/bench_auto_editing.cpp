// Times the automatic editing operations over a 4-megapixel session: Auto fill of the whole
// image around a Keep disc with a Blend band, Despeckle of a speckled whole-image selection
// at the largest Clean strength, and Auto complex after a stroke beside Delete.
#include "engine/base/PixelTypes.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Three operations are timed on one ClassificationState and one status array, both shared through
// captures by reference. main fills the image, gradient and width arrays with constants, so no
// analysis has to run first. Each measurement hands bestOf a set-up lambda that rewrites the whole
// status array, plus the pending selection where one is needed, and a work lambda holding just the
// engine call.
constexpr int kSize = 2000;

// Runs setUp before every run and outside the clock, because work edits the arrays it is given and
// a second run would otherwise start from the first one's result. The smallest time is kept, as it
// is the one least disturbed by other load.
double bestOf(int runs, const std::function<void()>& setUp, const std::function<void()>& work)
{
    double best = 1e30;
    for (int k = 0; k < runs; ++k) {
        setUp();
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The comparison is strict: with radius 600, pixel (1000, 400) lies exactly 600 from the centre
// and is outside, while (1000, 401) is inside.
bool inDisc(int r, int c, double radius)
{
    const double dr = r - kSize / 2.0;
    const double dc = c - kSize / 2.0;
    return dr * dr + dc * dc < radius * radius;
}

} // namespace

int main()
{
    blitz::Array<ImagePixel8, 2> image(kSize, kSize);
    image = ImagePixel8(0, 0, 0, 255);
    ClassificationState state(image, nullptr, true);
    // The storage reaches two pixels beyond the image on each side, indices -2 to 2001, and
    // gradientView is then cut back to the image's own 0 to 1999.
    state.gradientImage.resize(blitz::Range(-2, kSize + 1), blitz::Range(-2, kSize + 1));
    state.gradientImage = GradientRecord(0, 200, 6);
    state.gradientView.reference(viewOf(state.gradientImage, domainOf(image)));
    state.widthView.resize(kSize, kSize);
    state.widthView = 6;
    StatusArray status(kSize, kSize);

    const double fill = bestOf(
        3,
        [&] {
            for (int r = 0; r < kSize; ++r)
                for (int c = 0; c < kSize; ++c)
                    status(r, c) = inDisc(r, c, 600.0) ? LmStatusKeep : LmStatusUnassigned;
        },
        [&] { state.autoFill(status, std::nullopt, LmStatusKeep, 1.5f, state.history, ProgressSpan()); });
    std::printf("Auto fill, %d x %d, Keep disc, blend width 1.5:        %8.1f ms\n", kSize, kSize, fill);

    const double despeckle = bestOf(
        3,
        [&] {
            // In each row one column in 29 becomes a hole: row 0 has columns 0, 29, 58, row 1 has
            // 24, 53. No two holes touch, even diagonally.
            for (int r = 0; r < kSize; ++r)
                for (int c = 0; c < kSize; ++c)
                    status(r, c) = (r * 7 + c * 13) % 29 == 0 ? LmStatusUnassigned : LmStatusKeep;
            state.pending.newStatus = LmStatusKeep;
            state.pending.writeMask = kClassBits;
            state.pending.testMask = kClassBits | kFlagBits;
            state.pending.changedRect = domainOf(status);
            state.pendingArray = blitz::where(LmStatusKeep == status, StatusByte(LmStatusKeep), StatusByte(0));
        },
        [&] { state.despeckleSelection(status, LmStatusUnassigned, 20, ProgressSpan()); });
    std::printf("Despeckle, %d x %d speckled selection, strength 20:   %8.1f ms\n", kSize, kSize, despeckle);

    // Bounds are inclusive: rows 900 to 1100 and columns 700 to 760. Delete starts at column 780,
    // which leaves 19 Unassigned columns between the two.
    const IndexRect stroke(900, 700, 1100, 760);
    const double complex = bestOf(
        3,
        [&] {
            for (int r = 0; r < kSize; ++r)
                for (int c = 0; c < kSize; ++c)
                    status(r, c) = c >= 780 ? LmStatusDelete : stroke.contains(r, c) ? LmStatusKeep : LmStatusUnassigned;
            state.pending.newStatus = LmStatusKeep;
            state.pending.writeMask = kClassBits;
            state.pending.allowedSet = 0x0f;
            state.pending.testMask = kClassBits | kFlagBits;
            state.pending.changeType = 0;
            state.pending.changedRect = stroke;
            viewOf(state.pendingArray, stroke) = LmStatusKeep;
        },
        [&] { state.autoComplex(status, 1.0f, ProgressSpan()); });
    std::printf("Auto complex, 201 x 61 stroke beside Delete:          %8.1f ms\n", complex);
}
