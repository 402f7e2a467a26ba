#include "tests/engine/api/RollbackOnFailedAllocation.h"
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives a session an analysis whose levels fall into a valley at column `valley` and whose
// edge widths are `width` everywhere.
void plantGradient(LmSession* handle, int valley, int width)
{
    blitz::Array<std::int32_t, 2> labels(handle->height, handle->width);
    labels = 0;
    SessionFixture::plantAnalysis(handle, labels, 1);
    ClassificationState& state = SessionFixture::inner(handle).state;
    for (int row = state.gradientImage.lbound(0); row <= state.gradientImage.ubound(0); ++row)
        for (int column = state.gradientImage.lbound(1); column <= state.gradientImage.ubound(1); ++column)
            state.gradientImage(row, column) = GradientRecord(0, column == valley ? 10 : 200, std::uint8_t(width));
    state.widthView = std::uint8_t(width);
    state.gradientScale = 1.0f;
}

// The statuses of one row as text: '.' Unassigned, 'K' Keep, 'D' Delete, 'B' Blend.
std::string rowOf(SessionFixture& f, int row, int width)
{
    std::string s;
    for (int c = 0; c < width; ++c) {
        const int v = f.at(row, c);
        s += v == LmStatusUnassigned ? '.' : v == LmStatusKeep ? 'K' : v == LmStatusDelete ? 'D' : v == LmStatusBlend ? 'B' : '?';
    }
    return s;
}

void setRow(SessionFixture& f, int row, const std::string& s)
{
    for (std::size_t c = 0; c < s.size(); ++c)
        f.at(row, int(c)) = s[c] == 'K' ? LmStatusKeep : s[c] == 'D' ? LmStatusDelete : s[c] == 'B' ? LmStatusBlend : LmStatusUnassigned;
}

TEST(AutoEditingEntryPoints, RefusalsTouchNothingAndReportNothing)
{
    struct Case {
        const char* what;
        std::function<int(SessionFixture&, CallbackLog&)> call;
        int code;
    };
    const auto log = &CallbackLog::record;
    LmPlacedImage area = placed(0, 0, 2, 2);
    const Case cases[] = {
        {"fill with reference 8", [&](SessionFixture& f, CallbackLog& l) { return LmAutoFill(f.session, f.status, nullptr, 8, 0.0f, log, &l); }, LmNothingDone},
        {"fill with reference 6", [&](SessionFixture& f, CallbackLog& l) { return LmAutoFill(f.session, f.status, &area, 6, 0.0f, log, &l); }, LmNothingDone},
        {"complex without analysis", [&](SessionFixture& f, CallbackLog& l) { return LmAutoComplex(f.session, f.status, 1.0f, log, &l); }, LmNeedsAnalysis},
        {"despeckle without analysis", [&](SessionFixture& f, CallbackLog& l) { return LmDespeckleSelection(f.session, f.status, 3, log, &l); }, LmNeedsAnalysis},
        {"fill without status image", [&](SessionFixture& f, CallbackLog& l) { return LmAutoFill(f.session, nullptr, nullptr, 2, 0.0f, log, &l); }, LmBadImage},
        {"complex without status image", [&](SessionFixture& f, CallbackLog& l) { return LmAutoComplex(f.session, nullptr, 1.0f, log, &l); }, LmBadImage},
        {"despeckle without status image", [&](SessionFixture& f, CallbackLog& l) { return LmDespeckleSelection(f.session, nullptr, 3, log, &l); }, LmBadImage},
        {"bad image wins over bad session", [&](SessionFixture&, CallbackLog& l) { return LmAutoComplex(nullptr, nullptr, 1.0f, log, &l); }, LmBadImage},
        {"bad session", [&](SessionFixture& f, CallbackLog& l) { return LmDespeckleSelection(nullptr, f.status, 3, log, &l); }, LmBadSession},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionFixture f(3, 4);
        f.at(1, 1) = LmStatusKeep;
        const std::vector<int> before = f.statuses();
        f.session->changedWidth = 77;
        CallbackLog l;
        EXPECT_EQ(c.call(f, l), c.code);
        EXPECT_TRUE(l.percents.empty());
        EXPECT_EQ(f.statuses(), before);
        EXPECT_EQ(f.session->changedWidth, 77);
        EXPECT_EQ(SessionFixture::undoCount(f.session), 0);
        EXPECT_FALSE(f.engine->broken);
    }
}

TEST(AutoFillEntryPoint, WithoutAReferenceItTakesTheFirstClassInReadingOrder)
{
    SessionFixture f(2, 4);
    f.at(0, 2) = 0x22; // Protected Keep: the reference is Keep, so the fill is Delete
    f.at(1, 0) = LmStatusDelete;
    LmNewUndoGroup(f.session);
    EXPECT_EQ(LmAutoFill(f.session, f.status, nullptr, 0, 0.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), (std::vector<int>{0x04, 0x04, 0x22, 0x04, 0x04, 0x04, 0x04, 0x04}));
    EXPECT_EQ(f.session->changedWidth, 4);
    EXPECT_EQ(f.session->changedHeight, 2);

    SessionFixture blank(2, 4);
    CallbackLog l;
    EXPECT_EQ(LmAutoFill(blank.session, blank.status, nullptr, 0, 0.0f, &CallbackLog::record, &l), LmNothingDone);
    EXPECT_EQ(blank.statuses(), std::vector<int>(8, LmStatusUnassigned));
    ASSERT_FALSE(l.percents.empty());
    EXPECT_EQ(l.percents.back(), 100);
    EXPECT_EQ(blank.session->changedWidth, 0);
    EXPECT_EQ(SessionFixture::undoCount(blank.session), 0);
}

// The band reads the analysis's edge widths, so a session without an analysis is filled as
// with blend width 0.
TEST(AutoFillEntryPoint, TheBlendBandNeedsAnAnalysis)
{
    for (const bool analysed : {false, true}) {
        SCOPED_TRACE(analysed);
        SessionFixture f(3, 8);
        for (int r = 0; r < 3; ++r)
            setRow(f, r, "KKK.....");
        if (analysed)
            plantGradient(f.session, -1, 0);
        EXPECT_EQ(LmAutoFill(f.session, f.status, nullptr, LmStatusKeep, 0.75f, nullptr, nullptr), LmOk);
        EXPECT_EQ(rowOf(f, 1, 8), analysed ? "KKBBDDDD" : "KKKDDDDD");
    }
}

// An area reaching past the session is clipped before any pixel is addressed; on a
// sub-session an area is refused and nothing is published.
TEST(AutoFillEntryPoint, AnAreaIsClippedToTheSessionAndRefusedOnASubSession)
{
    SessionFixture f(4, 6);
    f.at(0, 0) = LmStatusKeep;
    LmPlacedImage across = placed(3, 2, 100, 100);
    EXPECT_EQ(LmAutoFill(f.session, f.status, &across, 0, 0.0f, nullptr, nullptr), LmNothingDone); // no Keep inside
    EXPECT_EQ(LmAutoFill(f.session, f.status, &across, LmStatusKeep, 0.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(rowOf(f, 1, 6), "......");
    EXPECT_EQ(rowOf(f, 2, 6), "...DDD");
    EXPECT_EQ(rowOf(f, 3, 6), "...DDD");
    EXPECT_EQ(f.session->changedWidth, 3);
    EXPECT_EQ(f.session->changedHeight, 2);
    LmPlacedImage outside = placed(-50, 10, 20, 20);
    EXPECT_EQ(LmAutoFill(f.session, f.status, &outside, LmStatusDelete, 0.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(rowOf(f, 0, 6), "K.....");

    LmPlacedImage patch = placed(1, 1, 3, 2);
    LmSession* sub = LmBeginSubSession(f.session, &patch, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    testing::internal::CaptureStderr();
    sub->changedWidth = 77;
    LmPlacedImage inside = placed(1, 1, 1, 1);
    EXPECT_EQ(LmAutoFill(sub, f.status, &inside, LmStatusKeep, 0.0f, nullptr, nullptr), LmNothingDone);
    EXPECT_EQ(sub->changedWidth, 77);
    EXPECT_EQ(rowOf(f, 1, 6), "......");
    EXPECT_EQ(LmAutoFill(sub, f.status, nullptr, LmStatusKeep, 0.0f, nullptr, nullptr), LmOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rowOf(f, 1, 6), ".DDD..");
    EXPECT_EQ(rowOf(f, 2, 6), ".DDDDD");
}

// A Keep stroke beside Delete; Auto complex lays the band where the floods meet, at the
// valley of column 14, and the caller undoes stroke and band together.
TEST(AutoComplexEntryPoint, SelectAndAutoComplexAreUndoneAsOneGroup)
{
    SessionFixture f(4, 40);
    plantGradient(f.session, 14, 4);
    for (int r = 0; r < 4; ++r)
        setRow(f, r, std::string(20, '.') + std::string(20, 'D'));
    const std::vector<int> before = f.statuses();
    LmPlacedImage stroke = placed(0, 0, 6, 4);
    LmNewUndoGroup(f.session);
    ASSERT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(LmAutoComplex(f.session, f.status, 1.0f, nullptr, nullptr), LmOk);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rowOf(f, r, 40), "KKKKKK......BBBBB..." + std::string(20, 'D'));
    // The band's commit covers the stroke's rectangle grown over the band.
    EXPECT_EQ(f.session->changedX, 0);
    EXPECT_EQ(f.session->changedWidth, 17);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 1);
    EXPECT_EQ(LmUndo(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(f.statuses(), before);
}

// A cancel at the final report comes after the commit: the band is rolled back, the stroke
// before it stays.
TEST(AutoComplexEntryPoint, ACancelRollsBackTheBandOnly)
{
    SessionFixture f(4, 40);
    plantGradient(f.session, 14, 4);
    for (int r = 0; r < 4; ++r)
        setRow(f, r, std::string(20, '.') + std::string(20, 'D'));
    LmPlacedImage stroke = placed(0, 0, 6, 4);
    LmNewUndoGroup(f.session);
    LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr);
    const std::vector<int> afterStroke = f.statuses();
    CallbackLog l{{}, 100};
    EXPECT_EQ(LmAutoComplex(f.session, f.status, 1.0f, &CallbackLog::record, &l), LmCancelled);
    EXPECT_EQ(f.statuses(), afterStroke);
    EXPECT_EQ(SessionFixture::undoCount(f.session), 1);
    EXPECT_EQ(SessionFixture::redoCount(f.session), 0);
}

// The analysis that counts is the one the session follows: its own when it analyses by
// itself, else its parent's.
TEST(AutoComplexEntryPoint, NeedsTheAnalysisOfWhoeverOwnsIt)
{
    struct Case {
        bool parentAnalysed;
        int ownAnalysis;
        int code;
    };
    const Case cases[] = {{true, 0, LmOk}, {false, 0, LmNeedsAnalysis}, {true, 1, LmNeedsAnalysis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentAnalysed << " " << c.ownAnalysis);
        SessionFixture f(4, 6);
        if (c.parentAnalysed)
            plantGradient(f.session, -1, 2);
        LmPlacedImage patch = placed(1, 1, 3, 2);
        LmSession* sub = LmBeginSubSession(f.session, &patch, c.ownAnalysis, nullptr, nullptr, nullptr);
        ASSERT_NE(sub, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LmAutoComplex(sub, f.status, 1.0f, nullptr, nullptr), c.code);
        EXPECT_EQ(LmDespeckleSelection(sub, f.status, 2, nullptr, nullptr), c.code);
        testing::internal::GetCapturedStderr();
    }
}

// The Clean protocol: a Select whose allowed set is its new status stages the selection
// without committing; Despeckle closes its enclosed gaps and commits both as one step.
TEST(DespeckleEntryPoint, ClosesTheGapsOfTheSelectBeforeItAsOneGroup)
{
    const std::vector<std::string> ring = {".....", ".KKK.", ".K.K.", ".KKK.", "....."};
    for (const int strength : {0, 2}) {
        SCOPED_TRACE(strength);
        SessionFixture f(5, 5);
        plantGradient(f.session, -1, 0);
        for (int r = 0; r < 5; ++r)
            setRow(f, r, ring[std::size_t(r)]);
        const std::vector<int> before = f.statuses();
        LmPlacedImage all = placed(0, 0, 5, 5);
        LmNewUndoGroup(f.session);
        ASSERT_EQ(LmSelect(f.session, f.status, &all, LmStatusKeep, LmStatusKeep, 0, 0.0f, nullptr, nullptr), LmOk);
        EXPECT_EQ(f.statuses(), before);
        EXPECT_EQ(LmDespeckleSelection(f.session, f.status, std::uint8_t(strength), nullptr, nullptr), LmOk);
        EXPECT_EQ(rowOf(f, 2, 5), strength == 0 ? ".K.K." : ".KKK.");
        LmUndo(f.session, nullptr, nullptr);
        EXPECT_EQ(f.statuses(), before);
    }
}

// Every allocation of a call fails in turn. Auto fill makes its status array inside its
// handlers, so each failure is rolled back (3); the other two may fail before their
// handlers and then break the engine (4). A rolled-back call leaves the statuses and the
// earlier group as they were.
TEST(AutoEditingOnFailedAllocation, LeavesTheStateAsBeforeTheCall)
{
    struct Call {
        const char* what;
        std::function<int(SessionFixture&)> run;
        bool alwaysRolledBack;
    };
    LmPlacedImage stroke = placed(0, 0, 3, 4);
    const Call calls[] = {
        {"fill", [](SessionFixture& f) { return LmAutoFill(f.session, f.status, nullptr, 0, 1.0f, nullptr, nullptr); }, true},
        {"complex", [](SessionFixture& f) { return LmAutoComplex(f.session, f.status, 1.0f, nullptr, nullptr); }, false},
        {"despeckle", [](SessionFixture& f) { return LmDespeckleSelection(f.session, f.status, 2, nullptr, nullptr); }, false},
    };
    const auto prepare = [&](SessionFixture& f) {
        plantGradient(f.session, 7, 2);
        for (int r = 0; r < 4; ++r)
            setRow(f, r, "....K...DDDD");
        LmNewUndoGroup(f.session);
        LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr);
    };
    const auto keepsTheEarlierGroup = [](SessionFixture& f) {
        EXPECT_EQ(SessionFixture::undoCount(f.session), 1);
        EXPECT_EQ(SessionFixture::redoCount(f.session), 0);
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        expectEachFailedAllocationRolledBack(4, 12, prepare, call.run, !call.alwaysRolledBack, keepsTheEarlierGroup, 2);
    }
}

} // namespace
