/*
 * Runs autoFillRegions on small status pictures and compares the picture, the undo history and the
 * returned result. The fill tries the given region first, then the whole image if the region still
 * lacks a class; the result says which rectangle applies and which classes the array now holds. A
 * second test follows the progress reports and one undo step.
 */
#include <gtest/gtest.h>

#include "engine/blending/AutoFillRegions.h"
#include "engine/state/ClassificationState.h"
#include "tests/engine/blending/BlendTestSupport.h"
#include "tests/engine/state/StateFixtures.h"
#include "tests/engine/state/StatusPictures.h"

namespace {

struct FillCase {
    const char* name;
    StatusPicture before;
    IndexRect roi;
    StatusPicture after;
    int groups;
    // True when the result names the band passed in, false when it names the whole status
    // rectangle.
    bool rectIsBand;
    bool hasKeep;
    bool hasDelete;
};

const IndexRect kStatusRect(0, 0, 3, 5);
const IndexRect kPatch(1, 1, 2, 3);
// One column short of the status rectangle, so the two can be told apart in result.rect.
const IndexRect kBand(0, 0, 3, 4);

TEST(AutoFillRegions, FillsTheRegionFirstThenTheImageAndReportsWhatTheArrayHolds)
{
    const FillCase cases[] = {
        {"keep only, whole image", {"KK....", "KK....", "......", "......"}, kStatusRect,
         {"KKDDDD", "KKDDDD", "DDDDDD", "DDDDDD"}, 1, true, true, true},
        {"patch of keep, delete elsewhere", {"D.....", ".KK...", ".K....", "......"}, kPatch,
         {"D.....", ".KKD..", ".KDD..", "......"}, 1, true, true, true},
        {"patch holding both", {"......", ".KD...", "......", "......"}, kPatch,
         {"......", ".KD...", "......", "......"}, 0, true, true, true},
        {"keep-only patch without unassigned", {"......", ".KKK..", ".KKK..", "......"}, kPatch,
         {"DDDDDD", "DKKKDD", "DKKKDD", "DDDDDD"}, 1, false, true, true},
        {"neither class", {"......", "......", "......", "......"}, kPatch,
         {"......", "......", "......", "......"}, 0, false, false, false},
        {"keep everywhere", {"KKKKKK", "KKKKKK", "KKKKKK", "KKKKKK"}, kStatusRect,
         {"KKKKKK", "KKKKKK", "KKKKKK", "KKKKKK"}, 0, false, true, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClassificationState state(makeImage(kStatusRect), nullptr, true);
        StatusArray status = statusFromPicture(c.before);
        UndoHistory history(100);
        // For the whole image the band equals the status rectangle, so rectIsBand makes no
        // difference in those two cases.
        const IndexRect band = c.roi == kStatusRect ? kStatusRect : kBand;
        const AutoFillResult result = autoFillRegions(state, c.roi, status, band, 0.0f, history, ProgressSpan());
        EXPECT_EQ(pictureOf(status), c.after);
        EXPECT_EQ(history.undoCount(), c.groups);
        EXPECT_EQ(result.rect, c.rectIsBand ? band : kStatusRect);
        EXPECT_EQ(result.hasKeep, c.hasKeep);
        EXPECT_EQ(result.hasDelete, c.hasDelete);
    }
}

TEST(AutoFillRegions, EachFillIsItsOwnUndoGroupAndReportsWithinTheFirstFifth)
{
    ClassificationState state(makeImage(kStatusRect), nullptr, true);
    // The patch's Unassigned pixels are protected: its fill changes nothing, so the image's
    // fill follows.
    StatusArray status = statusFromPicture({"......", ".Kuu..", ".Kuu..", "......"});
    UndoHistory history(100);
    ProgressRecorder recorder;
    ProgressSpan span(&recorder, 0.0f);
    const AutoFillResult result = autoFillRegions(state, kPatch, status, kBand, 0.0f, history, span);
    // The patch's fill counts as a group though it changed no pixel; the keep-only patch above,
    // with nothing Unassigned, counted just the image's.
    EXPECT_EQ(history.undoCount(), 2);
    EXPECT_EQ(pictureOf(status), (StatusPicture{"DDDDDD", "DKuuDD", "DKuuDD", "DDDDDD"}));
    EXPECT_EQ(result.rect, kStatusRect); // the patch still lacks Delete
    ASSERT_FALSE(recorder.positions.empty());
    for (const float f : recorder.positions)
        EXPECT_LE(f, 0.2f + 1e-6f);
    EXPECT_FLOAT_EQ(recorder.positions.back(), 0.2f);
    // Takes back only the image's fill, the later group; the patch's changed nothing, so the first
    // picture returns after one undo.
    history.undo(state);
    EXPECT_EQ(pictureOf(status), (StatusPicture{"......", ".Kuu..", ".Kuu..", "......"}));
}

} // namespace
