/*
 * Checks how a despeckle closes small gaps in a staged selection, what it commits and what it
 * reports. DespeckleSession first stages the pixels of one class in the session's pending state,
 * then despeckle() extends that selection over enclosed gaps and writes it to the statuses.
 * Staging has to come first, because the gaps are sought inside the rectangle it records.
 * Hand-drawn pictures cover the single rules, and a slow reference closing is compared with the
 * session on random selections.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/state/ClassificationState.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/state/StateFixtures.h"
#include "tests/engine/state/StatusPictures.h"

namespace {

// A session over a picture whose pixels of one class are staged as selected, as the Select
// before a Despeckle leaves them: new status = allowed set = the class, nothing committed.
class DespeckleSession {
public:
    explicit DespeckleSession(const StatusPicture& picture)
        : status(statusFromPicture(picture)), image(makeImage(domainOf(status))), state(image, nullptr, true)
    {
    }

    void stageSelectionOf(StatusByte cls)
    {
        PendingChange& p = state.pending;
        p.newStatus = cls;
        p.allowedSet = cls;
        p.writeMask = kClassBits;
        p.testMask = kClassBits | kFlagBits;
        // Emptied first so that the rectangle grows from this selection's pixels alone. If no
        // pixel matches it stays empty, which is how a test below gets an empty selection.
        p.changedRect.resetToEmpty();
        for (int row = status.lbound(0); row <= status.ubound(0); ++row)
            for (int column = status.lbound(1); column <= status.ubound(1); ++column) {
                const StatusByte s = status(row, column);
                const bool selected = statusAllows(s, cls, p.testMask);
                // A selected pixel keeps its bits outside the class bits. The others are set to 0,
                // so no value from earlier staging can pass for a selected one.
                state.pendingArray(row, column) = selected ? StatusByte((s & ~kClassBits) | cls) : 0;
                if (selected)
                    p.addPixel(row, column);
            }
    }

    StatusPicture despeckle(int strength, ProgressSpan span = ProgressSpan())
    {
        // Unassigned is the class a gap pixel must have to be filled, which is why Delete pixels
        // inside a hole survive.
        state.despeckleSelection(status, LmStatusUnassigned, strength, span);
        return pictureOf(status);
    }

    // The declaration order is the construction order: statuses, then the image over their domain,
    // then the session over that image.
    StatusArray status;
    blitz::Array<ImagePixel8, 2> image;
    ClassificationState state;
};

TEST(DespeckleTest, FillsOnlyTheGapsTheSelectionEnclosesAndThatFitTheSquare)
{
    struct Case {
        const char* what;
        int strength;
        StatusPicture before;
        StatusPicture after;
    };
    // Strength s looks at a square of s + 1 pixels a side. The centre of the 3 x 3 hole sees only
    // hole pixels at strength 2, so the hole is open from within; at strength 3 the square spans
    // offsets -1 to 2 and reaches the frame. The channel case fails for another reason: its gap at
    // the bottom row leads out of the selection's rectangle.
    const Case cases[] = {
        {"single hole, strength 2", 2,
         {".....", ".KKK.", ".K.K.", ".KKK.", "....."}, {".....", ".KKK.", ".KKK.", ".KKK.", "....."}},
        {"single hole, strength 1", 1,
         {".....", ".KKK.", ".K.K.", ".KKK.", "....."}, {".....", ".KKK.", ".KKK.", ".KKK.", "....."}},
        {"a Delete hole is not the fill's to change", 2,
         {".....", ".KKK.", ".KDK.", ".KKK.", "....."}, {".....", ".KKK.", ".KDK.", ".KKK.", "....."}},
        {"a flagged hole neither", 2,
         {".....", ".KKK.", ".KuK.", ".KKK.", "....."}, {".....", ".KKK.", ".KuK.", ".KKK.", "....."}},
        {"a gap reaching the selection's rectangle stays open", 2,
         {".....", ".KKK.", ".K...", ".KKK.", "....."}, {".....", ".KKK.", ".K...", ".KKK.", "....."}},
        {"a hole wider than the square stays open", 2,
         {"KKKKK", "K...K", "K...K", "K...K", "KKKKK"}, {"KKKKK", "K...K", "K...K", "K...K", "KKKKK"}},
        {"the same hole within a larger square is closed", 3,
         {"KKKKK", "K...K", "K...K", "K...K", "KKKKK"}, {"KKKKK", "KKKKK", "KKKKK", "KKKKK", "KKKKK"}},
        {"an enclosed hole whose Delete pixel stays", 4,
         {"KKKKK", "K...K", "K.D.K", "K...K", "KKKKK"}, {"KKKKK", "KKKKK", "KKDKK", "KKKKK", "KKKKK"}},
        {"a hole the square would close, with a channel to the outside", 3,
         {"KKKKK", "K...K", "K...K", "K...K", "KK.KK"}, {"KKKKK", "K...K", "K...K", "K...K", "KK.KK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DespeckleSession session(c.before);
        session.stageSelectionOf(LmStatusKeep);
        session.state.history.beginGroup();
        EXPECT_EQ(session.despeckle(c.strength), c.after);
        // The staged selection and its closing reach the statuses as one undo step.
        EXPECT_EQ(session.state.history.undoCount(), 1);
        // The staged pixels already had the class they were staged with, so undoing the step only
        // has to take back the filled gaps.
        session.state.undo();
        EXPECT_EQ(pictureOf(session.status), c.before);
    }
}

// The closing by brute force: a pixel of the rectangle is dilated when a selected pixel lies
// in rows y - h .. y - h + s and columns x - h .. x - h + s; a dilated unselected pixel stays
// closed unless a 4-path of such pixels leads to a pixel next to an undilated one or to the
// outside of the rectangle.
std::vector<std::vector<bool>> closedByBruteForce(const std::vector<std::vector<bool>>& selected, int s)
{
    // Needs at least one row, since the column count is read from the first; the caller asserts a
    // non-empty rectangle before calling.
    const int rows = int(selected.size());
    const int columns = int(selected[0].size());
    // Integer division makes odd strengths lopsided: 2 gives offsets -1 to 1, 3 gives -1 to 2, and
    // 1 gives 0 to 1. Offset 0 is always among them, so a selected pixel counts as dilated itself.
    const int h = s / 2;
    std::vector<std::vector<bool>> dilated(rows, std::vector<bool>(columns, false));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            for (int dy = -h; dy <= s - h; ++dy)
                for (int dx = -h; dx <= s - h; ++dx)
                    if (y + dy >= 0 && y + dy < rows && x + dx >= 0 && x + dx < columns && selected[y + dy][x + dx])
                        dilated[y][x] = true;
    // Positions outside the rectangle count as open. The bounds are tested before the array is
    // read, so neighbours at the rim can be passed in unchecked.
    const auto open = [&](int y, int x) { return y < 0 || y >= rows || x < 0 || x >= columns || !dilated[y][x]; };
    std::vector<std::vector<bool>> closed = dilated;
    bool changed = true;
    // Openness spreads from pixel to pixel, and a pass in scan order may miss paths running up or
    // left, so passes repeat until one changes nothing. Pixels only go from closed to open, which
    // guarantees an end.
    while (changed) {
        changed = false;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                // Selected pixels are never opened, so they act as walls that an open path cannot
                // cross.
                if (!closed[y][x] || selected[y][x])
                    continue;
                const int ny[4] = {y + 1, y - 1, y, y};
                const int nx[4] = {x, x, x + 1, x - 1};
                for (int k = 0; k < 4; ++k) {
                    const bool outside = open(ny[k], nx[k]);
                    // The test for open must stay first: it short-circuits the array reads for a
                    // neighbour outside the rectangle. The second part picks up neighbours opened
                    // earlier, in this pass or a previous one.
                    if (outside || (!closed[ny[k]][nx[k]] && !selected[ny[k]][nx[k]])) {
                        closed[y][x] = false;
                        changed = true;
                        break;
                    }
                }
            }
    }
    return closed;
}

// Odd strengths look one row and column further down and right than up and left, so a
// selection without symmetry shows which way the square lies.
TEST(DespeckleTest, ClosingMatchesTheSquareRuleOnRandomSelections)
{
    // A fixed seed repeats the same pictures on each run, so the strength and trial in the trace
    // are enough to find a failing one again.
    std::mt19937 random(7);
    for (int strength = 1; strength <= 6; ++strength) {
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(testing::Message() << "strength " << strength << " trial " << trial);
            // Height and width differ, so swapped rows and columns would show.
            StatusPicture picture(14, std::string(17, '.'));
            for (std::string& row : picture)
                for (char& c : row)
                    c = random() % 100 < 45 ? 'K' : '.';
            DespeckleSession session(picture);
            session.stageSelectionOf(LmStatusKeep);
            // Copied before the despeckle, as the reference must work on the rectangle of the
            // selection as staged.
            const IndexRect r = session.state.pending.changedRect;
            // Stops the test here if nothing was selected, because the reference closing reads its
            // first row.
            ASSERT_FALSE(r.empty());
            std::vector<std::vector<bool>> selected;
            for (int y = r.lboundRow; y <= r.uboundRow; ++y) {
                selected.emplace_back();
                for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
                    selected.back().push_back(picture[y][x] == 'K');
            }
            const auto closed = closedByBruteForce(selected, strength);
            // Starts as a copy, so pixels outside the selection's rectangle are expected
            // unchanged. The closed array counts from the rectangle's corner, hence the shifted
            // indices below.
            StatusPicture expected = picture;
            for (int y = r.lboundRow; y <= r.uboundRow; ++y)
                for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
                    if (closed[y - r.lboundRow][x - r.lboundColumn])
                        expected[y][x] = 'K';
            EXPECT_EQ(session.despeckle(strength), expected);
        }
    }
}

TEST(DespeckleTest, AnEmptySelectionReportsItsEndAndNoStrengthDoesNothingAtAll)
{
    const StatusPicture picture = {".....", ".KKK.", ".K.K.", ".KKK.", "....."};
    struct Case {
        int strength;
        bool emptySelection;
        std::vector<float> reports;
    };
    // The picture holds no Blend pixel, so staging that class gives the empty selection, which
    // still reports 1.0. Strengths 0 and -3 get a real selection with a closable hole, yet must
    // neither report nor commit it.
    for (const Case& c : {Case{2, true, {1.0f}}, Case{0, false, {}}, Case{-3, false, {}}}) {
        DespeckleSession session(picture);
        session.stageSelectionOf(c.emptySelection ? LmStatusBlend : LmStatusKeep);
        const IndexRect staged = session.state.pending.changedRect;
        ProgressRecorder recorder;
        EXPECT_EQ(session.despeckle(c.strength, spanOver(recorder, 0.0f, 1.0f)), picture);
        EXPECT_EQ(recorder.fractions, c.reports);
        EXPECT_EQ(session.state.history.undoCount(), 0);
        // The staged rectangle must survive, so the selection is still there after a call that did
        // nothing.
        EXPECT_EQ(session.state.pending.changedRect, staged);
    }
}

TEST(DespeckleTest, ReportsItsStagesInOrderWithEmptyTexts)
{
    DespeckleSession session({"KKKKK", "K.K.K", "KKKKK"});
    session.stageSelectionOf(LmStatusKeep);
    ProgressRecorder recorder;
    session.despeckle(2, spanOver(recorder, 0.0f, 1.0f));
    // An assertion that ends the test, since the checks below read the first, last and last but
    // one report.
    ASSERT_GE(recorder.fractions.size(), 3u);
    EXPECT_EQ(recorder.fractions.front(), 0.1f);
    EXPECT_EQ(recorder.fractions.back(), 1.0f);
    // Only the first and the last two reports are pinned; however many come between them, they
    // just may not fall back.
    EXPECT_EQ(recorder.fractions[recorder.fractions.size() - 2], 0.6f);
    EXPECT_TRUE(std::is_sorted(recorder.fractions.begin(), recorder.fractions.end()));
    for (const std::string& text : recorder.texts)
        EXPECT_EQ(text, "");
}

} // namespace
