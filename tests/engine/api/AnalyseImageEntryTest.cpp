/*
 * Tests the LmAnalyseImage entry point on a small photograph: what it publishes, what it
 * recomputes, and the state it leaves after a cancel or a failed allocation. Most tests analyse
 * once, change the variables through LmSetAnalysisParams and call again, then compare the public
 * session fields with the state inside. After an interrupted call the session must count as
 * unanalysed and have no outlines, while the engine stays usable. Sub-sessions are covered both
 * with an analysis of their own and borrowing their parent's.
 */
#include "engine/analysis/classification/AnalyseImage.h"
#include "engine/api/LmEngine.h"
#include "engine/session/ImageSession.h"

#include "tests/engine/AllocationFailure.h"
#include "tests/engine/analysis/AnalyseImageFixture.h"
#include "tests/engine/api/PhotoSession.h"
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using fixture::RecomputeProbes;

// The image must hold the patches placed by the sub-session test, which reach row 35 and column
// 49.
constexpr int kHeight = 48;
constexpr int kWidth = 64;

// The photograph's session in every test.
struct SmallPhotoSession : PhotoSession {
    SmallPhotoSession() : PhotoSession(kHeight, kWidth) {}
};

// Copies the outlines out, so a test can compare them after a later call has published new ones.
// `count` is a number of points, each stored as two floats, hence the end at points + 2 * count.
std::vector<std::vector<float>> publishedOutlines(const LmSession* s)
{
    std::vector<std::vector<float>> out;
    for (int i = 0; i < s->outlineCount; ++i) {
        EXPECT_EQ(s->outlines[i].reserved, 0);
        out.emplace_back(s->outlines[i].points, s->outlines[i].points + 2 * s->outlines[i].count);
    }
    return out;
}

TEST(AnalyseImageEntry, PublishesTheSegmentOutlinesAsColumnRowPairs)
{
    SmallPhotoSession p;
    ASSERT_EQ(p.session->analysed, 0);
    ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(p.session->analysed, 1);

    // Tracing the same state a second time gives the expected lines. The published floats must
    // match exactly, with the column ahead of the row.
    const std::vector<FloatPolyline> traced = classification::traceOutlines(p.state(), ProgressSpan());
    ASSERT_GT(traced.size(), 0u);
    std::vector<std::vector<float>> expected;
    for (const FloatPolyline& line : traced) {
        std::vector<float>& points = expected.emplace_back();
        for (const FloatPoint& q : line) {
            points.push_back(q.column);
            points.push_back(q.row);
        }
    }
    EXPECT_EQ(publishedOutlines(p.session), expected);
}

TEST(AnalyseImageEntry, RecomputesOnlyWhatTheChangedVariablesReach)
{
    struct Case {
        const char* change;
        void (*apply)(LmAnalysisParams&);
        bool filter, labels;
    };
    // Each change is derived from the current value, so it is a real change whatever the session
    // starts with: a tolerance above 0.5 becomes 0.3 and any other 0.7, while filter 2 becomes 0
    // and any other 2. A new filter must rebuild the labels as well; a new tolerance must leave
    // the filter alone.
    const Case cases[] = {
        {"nothing", [](LmAnalysisParams&) {}, false, false},
        {"tolerance", [](LmAnalysisParams& a) { a.tolerance = a.tolerance > 0.5f ? 0.3f : 0.7f; }, false, true},
        {"texture filter", [](LmAnalysisParams& a) { a.textureFilter = a.textureFilter == 2 ? 0 : 2; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SmallPhotoSession p;
        ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
        // Has to be made between the two analyses, since it is asked afterwards what the second
        // one rebuilt.
        const RecomputeProbes probes(p.state());

        LmAnalysisParams params = p.session->params;
        c.apply(params);
        ASSERT_EQ(LmSetAnalysisParams(p.session, params), LmOk);
        ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);

        EXPECT_EQ(probes.filterRebuilt(), c.filter);
        EXPECT_EQ(probes.labelsRebuilt(), c.labels);
        if (!c.labels) {
            // Nothing was analysed, but the outlines are published again from the analysis kept.
            EXPECT_FALSE(probes.histogramsRebuilt() || probes.modesRebuilt() || probes.gradientRebuilt() ||
                         probes.widthsRebuilt());
            EXPECT_EQ(p.session->outlineCount, int(classification::traceOutlines(p.state(), ProgressSpan()).size()));
        }
        EXPECT_EQ(p.session->analysed, 1);
    }
}

TEST(AnalyseImageEntry, SubSessionsBorrowingTheAnalysisAreRefreshedAndOnlyThey)
{
    SmallPhotoSession p;
    // The mask is 30 wide and 20 high, with its left 15 columns set. Placed at column 10, row 8,
    // it covers rows 8 to 27 and columns 10 to 39, of which columns 10 to 24 are selected.
    std::vector<std::uint8_t> maskBytes(std::size_t(20 * 30), 0);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 15; ++c)
            maskBytes[std::size_t(r * 30 + c)] = 1;
    LmPlacedImage masked = placed(10, 8, 30, 20, &maskBytes);
    LmPlacedImage plain = placed(30, 20, 20, 16);
    // The third argument decides where the analysis comes from: 0 borrows the parent's, 1 gives
    // the sub-session its own. The parent is still unanalysed here, yet the borrowing sub-session
    // already has outlines.
    LmSession* borrowing = LmBeginSubSession(p.session, &masked, 0, nullptr, nullptr, nullptr);
    LmSession* own = LmBeginSubSession(p.session, &masked, 1, nullptr, nullptr, nullptr);
    LmSession* ownPlain = LmBeginSubSession(p.session, &plain, 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(borrowing && own && ownPlain);
    const std::vector<std::vector<float>> maskOutlines = publishedOutlines(borrowing);
    ASSERT_FALSE(maskOutlines.empty());

    // A borrowing sub-session has no analysis to run and keeps what it has.
    EXPECT_EQ(LmAnalyseImage(borrowing, nullptr, nullptr), LmNeedsAnalysis);
    EXPECT_EQ(publishedOutlines(borrowing), maskOutlines);
    EXPECT_EQ(borrowing->analysed, 0);

    ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
    const ClassificationState& parent = p.state();
    const ClassificationState& borrowed = SessionFixture::inner(borrowing).state;
    EXPECT_EQ(domainOf(borrowed.segmentLabelView), IndexRect(8, 10, 27, 39));
    // Equal addresses show that the sub-session looks into the parent's label array instead of
    // holding a copy. Both are indexed by image coordinates, so (8, 10) names the same pixel in
    // each.
    EXPECT_EQ(&borrowed.segmentLabelView(8, 10), &parent.segmentLabelView(8, 10));
    // The parent's analysis must not reach a sub-session that has its own; its labels stay empty
    // until it is analysed itself.
    EXPECT_EQ(SessionFixture::inner(own).state.segmentLabelView.numElements(), 0);
    EXPECT_EQ(borrowing->analysed, 0);

    // A sub-session with its own analysis analyses its patch, restricted to its mask.
    ASSERT_EQ(LmAnalyseImage(own, nullptr, nullptr), LmOk);
    const ClassificationState& ownState = SessionFixture::inner(own).state;
    ASSERT_EQ(domainOf(ownState.segmentLabelView), IndexRect(8, 10, 27, 39));
    // Checks both sides of the mask's edge: columns 10 to 24 need a segment label, and columns 25
    // to 39 must stay negative.
    for (int r = 8; r <= 27; ++r)
        for (int c = 10; c <= 39; ++c)
            ASSERT_EQ(ownState.segmentLabelView(r, c) >= 0, c < 25) << r << "," << c;
    ASSERT_EQ(LmAnalyseImage(ownPlain, nullptr, nullptr), LmOk);
    EXPECT_EQ(domainOf(SessionFixture::inner(ownPlain).state.segmentLabelView), IndexRect(20, 30, 35, 49));
}

// The outline tracing makes the call's last report (1.0 always reaches the callback). A cancel
// there, as one in the analysis, rolls the variables back and leaves the session unanalysed,
// without outlines and usable.
TEST(AnalyseImageEntry, ACancelWhileTheOutlinesAreTracedRestoresTheVariables)
{
    SmallPhotoSession p;
    ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
    const LmAnalysisParams before = p.session->params;
    LmAnalysisParams changed = before;
    changed.textureFilter = before.textureFilter == 2 ? 0 : 2;
    ASSERT_EQ(LmSetAnalysisParams(p.session, changed), LmOk);

    CallbackLog log;
    // Cancelling at 100 percent stops the call at its last report, when the analysis with the new
    // filter is done and the outlines are being traced. Even this late the old variables have to
    // come back.
    log.cancelAt = 100;
    EXPECT_EQ(LmAnalyseImage(p.session, &CallbackLog::record, &log), LmCancelled);
    EXPECT_EQ(log.percents.back(), 100);

    EXPECT_EQ(p.session->analysed, 0);
    EXPECT_EQ(p.session->outlineCount, 0);
    EXPECT_EQ(p.session->params.textureFilter, before.textureFilter);
    EXPECT_FALSE(p.engine->broken);
    LmPlacedImage stroke = placed(3, 3, 2, 2);
    // The stroke is refused here and accepted with the same arguments after the next analysis, so
    // the missing analysis is what made the difference.
    EXPECT_EQ(LmSelect(p.session, p.status, &stroke, LmStatusKeep, 0x0f, 1, 1.0f, nullptr, nullptr), LmNeedsAnalysis);

    ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(p.session->analysed, 1);
    EXPECT_GT(p.session->outlineCount, 0);
    EXPECT_EQ(LmSelect(p.session, p.status, &stroke, LmStatusKeep, 0x0f, 1, 1.0f, nullptr, nullptr), LmOk);
}

// Allocations fail one after another at later and later points of a call that has nothing to
// analyse and only traces the outlines: each failure answers LmOutOfMemory with the session
// unanalysed, without outlines and usable, until the call gets through.
TEST(AnalyseImageEntry, RunningOutOfMemoryWhileTracingLeavesTheSessionUnanalysed)
{
    SmallPhotoSession p;
    int failures = 0;
    // n runs through 0, 1, 2, 3, 4, 8, 16 and so on: the earliest allocations are tried one by
    // one, later ones at doubling distances. The loop ends at the first n that the call finishes
    // without reaching.
    for (long n = 0;; n = n < 4 ? n + 1 : 2 * n) {
        SCOPED_TRACE(n);
        // Runs before the switch is armed and restores a complete analysis after the previous
        // round's failure, so the armed call below has nothing left but the tracing.
        ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
        allocation_failure::failAfter(n);
        const int code = LmAnalyseImage(p.session, nullptr, nullptr);
        // Disarmed before any check, because the test framework may allocate memory itself.
        // failed() still tells afterwards whether the limit was hit.
        allocation_failure::disarm();
        if (!allocation_failure::failed()) {
            EXPECT_EQ(code, LmOk);
            break;
        }
        ++failures;
        ASSERT_EQ(code, LmOutOfMemory);
        EXPECT_EQ(p.session->analysed, 0);
        EXPECT_EQ(p.session->outlineCount, 0);
        ASSERT_FALSE(p.engine->broken);
    }
    // Guards against a loop that passes at once: at least three different allocations must have
    // failed.
    EXPECT_GT(failures, 2);
}

TEST(AnalyseImageEntry, RunningOutOfMemoryInTheAnalysisRestoresTheVariables)
{
    SmallPhotoSession p;
    ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
    const LmAnalysisParams before = p.session->params;
    LmAnalysisParams changed = before;
    changed.tolerance = before.tolerance > 0.5f ? 0.3f : 0.7f;
    ASSERT_EQ(LmSetAnalysisParams(p.session, changed), LmOk);

    // With 0 the very first allocation of the call fails. The tolerance was changed, so this call
    // has labels to recompute and not just outlines to trace.
    allocation_failure::failAfter(0);
    EXPECT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOutOfMemory);
    allocation_failure::disarm();
    // The variables return to those of the last complete analysis, but the session still counts as
    // unanalysed and has to be analysed again.
    EXPECT_EQ(p.session->params.tolerance, before.tolerance);
    EXPECT_EQ(p.session->analysed, 0);
    EXPECT_EQ(p.session->outlineCount, 0);
    EXPECT_FALSE(p.engine->broken);
}

} // namespace
