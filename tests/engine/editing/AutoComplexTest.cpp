#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/state/ClassificationState.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/state/StateFixtures.h"
#include "tests/engine/state/StatusPictures.h"

namespace {

// A session over a picture with gradient records set per column (level, edge width) and a
// selection staged and committed over `stroke` as a Select of `type` leaves it: new status
// Keep, allowed set Unassigned to Blend, every bit of the status tested. With the default
// tolerance the flood's step allowance is 0.
class ComplexSession {
public:
    using ByColumn = std::function<int(int column)>;

    ComplexSession(const StatusPicture& picture, const ByColumn& level, const ByColumn& width)
        : status(statusFromPicture(picture)), image(makeImage(domainOf(status))), state(image, nullptr, true)
    {
        const IndexRect framed = dilateRect(domainOf(status), IndexRect(0, 0, 2, 2));
        state.gradientImage.resize(blitz::Range(framed.lboundRow, framed.uboundRow),
                                   blitz::Range(framed.lboundColumn, framed.uboundColumn));
        for (int row = framed.lboundRow; row <= framed.uboundRow; ++row)
            for (int column = framed.lboundColumn; column <= framed.uboundColumn; ++column)
                state.gradientImage(row, column) =
                    GradientRecord(0, std::uint8_t(level(column)), std::uint8_t(width(column)));
        state.gradientView.reference(viewOf(state.gradientImage, domainOf(status)));
        state.gradientScale = 1.0f;
    }

    // Stages the pixels of `selected` within `stroke` as the Select's, other pending values
    // of the rectangle as 0, and commits them in a new undo group.
    void select(const IndexRect& stroke, int type, const std::function<bool(int, int)>& selected)
    {
        PendingChange& p = state.pending;
        p.newStatus = LmStatusKeep;
        p.writeMask = kClassBits;
        p.allowedSet = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;
        p.testMask = kClassBits | kFlagBits;
        p.changeType = type;
        p.changedRect.resetToEmpty();
        for (int row = stroke.lboundRow; row <= stroke.uboundRow; ++row)
            for (int column = stroke.lboundColumn; column <= stroke.uboundColumn; ++column) {
                const bool take = selected(row, column) && statusAllows(status(row, column), p.allowedSet, p.testMask);
                state.pendingArray(row, column) = take ? LmStatusKeep : 0;
                if (take)
                    p.addPixel(row, column);
            }
        state.history.beginGroup();
        state.commitStatusChange(status, &state.history);
    }

    StatusPicture complete(float widthFactor, ProgressSpan span = ProgressSpan())
    {
        state.autoComplex(status, widthFactor, span);
        return pictureOf(status);
    }

    StatusArray status;
    blitz::Array<ImagePixel8, 2> image;
    ClassificationState state;
};

// A row of `n` copies of each symbol run: row({{6, 'K'}, {4, '.'}}) = "KKKKKK....".
std::string row(std::initializer_list<std::pair<int, char>> runs)
{
    std::string s;
    for (const auto& [n, c] : runs)
        s += std::string(std::size_t(n), c);
    return s;
}

const auto kEverywhere = [](int, int) { return true; };

// Keep is painted over columns 0 to 5 beside Delete from column 20; the levels fall into a
// valley at `valley`, where the floods meet, and the disc there is sized by its edge width.
TEST(AutoComplexTest, AKeepStrokeBesideDeleteGetsABlendBandOnTheFloodsMeetingLine)
{
    struct Case {
        int valleyWidth; // edge width at the valley
        float factor;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1.0f, row({{6, 'K'}, {8, '.'}, {1, 'B'}, {5, '.'}, {20, 'D'}})},  // radius 0.49
        {4, 1.0f, row({{6, 'K'}, {6, '.'}, {5, 'B'}, {3, '.'}, {20, 'D'}})},  // radius 2.49
        {4, 0.5f, row({{6, 'K'}, {7, '.'}, {3, 'B'}, {4, '.'}, {20, 'D'}})},  // radius 1.49
        {12, 0.5f, row({{6, 'K'}, {5, '.'}, {7, 'B'}, {2, '.'}, {20, 'D'}})}, // radius 3.49
    };
    const StatusPicture before(6, row({{20, '.'}, {20, 'D'}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ComplexSession session(
            before, [](int column) { return column == 14 ? 10 : 200; },
            [&](int column) { return column == 14 ? c.valleyWidth : 0; });
        session.select(IndexRect(0, 0, 5, 5), 0, kEverywhere);
        EXPECT_EQ(session.complete(c.factor), StatusPicture(6, c.expected));
        // The band joins the stroke's undo group.
        EXPECT_EQ(session.state.history.undoCount(), 1);
        session.state.undo();
        EXPECT_EQ(pictureOf(session.status), before);
    }
}

TEST(AutoComplexTest, NeighboursOfEqualLevelAtTheMeetingLineEachGetADisc)
{
    // The valley is two columns wide: the Keep flood takes column 14, the Delete flood 15.
    ComplexSession session(
        StatusPicture(4, row({{20, '.'}, {20, 'D'}})), [](int column) { return column == 14 || column == 15 ? 10 : 200; },
        [](int) { return 0; });
    session.select(IndexRect(0, 0, 3, 5), 0, kEverywhere);
    EXPECT_EQ(session.complete(1.0f), StatusPicture(4, row({{6, 'K'}, {8, '.'}, {2, 'B'}, {4, '.'}, {20, 'D'}})));
}

// The floods reach 32 pixels beyond the stroke: here to column 37. The Delete flood starts at
// column 36, meets at the valley of column 35, and the wide disc there is cut off at 37.
TEST(AutoComplexTest, NothingChangesBeyondThirtyTwoPixelsOfTheStroke)
{
    ComplexSession session(
        StatusPicture(6, row({{36, '.'}, {14, 'D'}})), [](int column) { return column == 35 ? 10 : 200; },
        [](int column) { return column == 35 ? 6 : 0; });
    session.select(IndexRect(0, 0, 5, 5), 0, kEverywhere);
    EXPECT_EQ(session.complete(1.0f), StatusPicture(6, row({{6, 'K'}, {26, '.'}, {6, 'B'}, {12, 'D'}})));
    EXPECT_EQ(session.state.reportedRect, IndexRect(0, 0, 5, 37));
}

// Without Delete in reach, or with Delete beyond a barrier of pixels the stroke may not
// change, no band is made; the commit still records its step, which changes nothing.
TEST(AutoComplexTest, WhereTheFloodsDoNotMeetNoBandIsMade)
{
    const StatusPicture cases[] = {
        StatusPicture(3, row({{38, '.'}, {12, 'D'}})),
        StatusPicture(3, row({{10, '.'}, {1, 'u'}, {9, '.'}, {10, 'D'}})),
    };
    for (const StatusPicture& before : cases) {
        SCOPED_TRACE(before[0]);
        ComplexSession session(before, [](int column) { return column == 14 ? 10 : 200; }, [](int) { return 4; });
        session.select(IndexRect(0, 0, 2, 5), 0, kEverywhere);
        StatusPicture expected = before;
        for (std::string& line : expected)
            line.replace(0, 6, "KKKKKK");
        EXPECT_EQ(session.complete(1.0f), expected);
        session.state.undo();
        EXPECT_EQ(pictureOf(session.status), before);
    }
}

// After a label-following Select the pixels its flood reached but could not leave are holes
// of the selection and take its status; a hole where the flood met Delete is not one, nor is
// the outside. With factor 0 nothing else happens. After an exact stroke a factor of 0 does
// nothing at all.
TEST(AutoComplexTest, HolesEnclosedByALabelSelectionAreFilled)
{
    const StatusPicture before = {"...........", //
                                  ".KKKKKKKKK.", //
                                  ".K...K...K.", //
                                  ".K...K.D.K.", //
                                  ".K...K...K.", //
                                  ".KKKKKKKKK.", //
                                  "...........", //
                                  "...D.......", //
                                  "..........."};
    const auto ring = [&](int r, int c) { return before[std::size_t(r)][std::size_t(c)] == 'K'; };
    const auto flat = [](int) { return 100; };
    const IndexRect stroke(1, 1, 5, 9);

    ComplexSession local(before, flat, flat);
    local.select(stroke, 1, ring);
    StatusPicture filled = before;
    for (int r = 2; r <= 4; ++r)
        filled[std::size_t(r)].replace(2, 3, "KKK");
    EXPECT_EQ(local.complete(0.0f), filled);
    EXPECT_EQ(local.state.history.undoCount(), 1);

    ComplexSession exact(before, flat, flat);
    exact.select(stroke, 0, ring);
    ProgressRecorder recorder;
    EXPECT_EQ(exact.complete(0.0f, spanOver(recorder, 0.0f, 1.0f)), before);
    EXPECT_TRUE(recorder.fractions.empty());
}

TEST(AutoComplexTest, WithoutAStagedSelectionOfKeepOrDeleteNothingIsCommitted)
{
    const StatusPicture before(3, row({{10, '.'}, {10, 'D'}}));
    const auto level = [](int) { return 100; };
    struct Case {
        const char* what;
        StatusByte newStatus;
        bool stroke;
        std::vector<float> reports;
    };
    const Case cases[] = {
        {"Blend", LmStatusBlend, true, {}},
        {"Unassigned", LmStatusUnassigned, true, {}},
        {"a rectangle without a selected pixel", LmStatusKeep, false, {0.1f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComplexSession session(before, level, level);
        session.select(IndexRect(0, 0, 2, 3), 0, [&](int, int) { return c.stroke; });
        const StatusPicture selected = pictureOf(session.status);
        session.state.pending.newStatus = c.newStatus;
        session.state.pending.changedRect = IndexRect(0, 0, 2, 3);
        ProgressRecorder recorder;
        EXPECT_EQ(session.complete(1.0f, spanOver(recorder, 0.0f, 1.0f)), selected);
        EXPECT_EQ(recorder.fractions, c.reports);
    }
}

// A session that was never analysed has no gradient records to flood over.
TEST(AutoComplexTest, WithoutGradientRecordsNothingIsRead)
{
    ComplexSession session(StatusPicture(3, row({{10, '.'}, {10, 'D'}})), [](int) { return 100; },
                           [](int) { return 0; });
    session.state.gradientImage.free();
    session.state.gradientView.free();
    session.select(IndexRect(0, 0, 2, 3), 0, kEverywhere);
    const StatusPicture selected = pictureOf(session.status);
    EXPECT_EQ(session.complete(1.0f), selected);
}

TEST(AutoComplexTest, ReportsItsStagesWithEmptyTexts)
{
    ComplexSession session(
        StatusPicture(6, row({{20, '.'}, {20, 'D'}})), [](int column) { return column == 14 ? 10 : 200; },
        [](int) { return 2; });
    session.select(IndexRect(0, 0, 5, 5), 0, kEverywhere);
    ProgressRecorder recorder;
    session.complete(1.0f, spanOver(recorder, 0.0f, 1.0f));
    EXPECT_EQ(recorder.fractions, (std::vector<float>{0.1f, 0.9f, 0.95f, 1.0f}));
    EXPECT_EQ(recorder.texts, std::vector<std::string>(4, ""));
}

} // namespace
