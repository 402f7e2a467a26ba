/*
 * Exercises the C-style session calls: beginning sessions and sub-sessions, changing parameters,
 * selecting statuses and ending sessions. Most tests build a SessionFixture, which supplies an
 * engine, a session and a status image. They then place regions inside that session and read
 * results both from the public struct fields and, through SessionFixture::inner, from the internal
 * object. Sub-sessions form a tree under the fixture's session, and a test that ends a parent must
 * treat the handles below it as ended too. Sizes given to the fixture are rows then columns, while
 * placed() takes x, y, width, height, so the two orders must not be mixed up.
 */
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Each row departs from the accepted first row in the property it names. The sessions begun here
// are not ended by the test, so LmFinish is also expected to return LmOk while they are still
// open.
TEST(BeginSession, AcceptsOnlyReadableFourByteImages)
{
    LmEngine* engine = LmInit();
    std::vector<std::uint8_t> pixels(4 * 6 * 5, 0xff);
    struct Case {
        const char* what;
        int width, height, stride, format;
        void* data;
        bool accepted;
    };
    // A row of 6 four-byte pixels needs 24 bytes, so stride 24 just passes and 23 just fails. The
    // width 0x40000001 times 4 is 0x100000004, which cut to 32 bits is 4 and would seem to fit in
    // 24; the size check therefore has to be done in a wider type. The 16-bit row has a sufficient
    // stride, 6 * 8 = 48, so its refusal comes from the format alone.
    const Case cases[] = {
        {"rows exactly as long as their pixels", 6, 5, 24, LmFormatRgba8, pixels.data(), true},
        {"rows one byte short", 6, 5, 23, LmFormatRgba8, pixels.data(), false},
        {"no columns", 0, 5, 24, LmFormatRgba8, pixels.data(), false},
        {"no rows", 6, 0, 24, LmFormatRgba8, pixels.data(), false},
        {"negative height", 6, -5, 24, LmFormatRgba8, pixels.data(), false},
        {"width whose byte count wraps in 32 bits", 0x40000001, 5, 24, LmFormatRgba8, pixels.data(), false},
        {"16-bit pixels", 6, 5, 48, LmFormatRgba16, pixels.data(), false},
        {"no pixels", 6, 5, 24, LmFormatRgba8, nullptr, false},
    };
    for (const Case& c : cases) {
        LmSession* s = LmBeginSession(engine, c.width, c.height, c.stride, c.format, c.data, nullptr, nullptr, nullptr);
        EXPECT_EQ(s != nullptr, c.accepted) << c.what;
    }
    LmSession* s = LmBeginSession(engine, 6, 5, 24, LmFormatRgba8, pixels.data(), nullptr, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->height, 5);
    EXPECT_EQ(s->analysed, 0);
    EXPECT_EQ(s->outlines, nullptr);
    EXPECT_EQ(s->outlineCount, 0);
    EXPECT_EQ(s->variableCount, 22);
    EXPECT_EQ(s->changedWidth, 0);
    EXPECT_EQ(LmBeginSession(nullptr, 6, 5, 24, LmFormatRgba8, pixels.data(), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(LmFinish(engine), LmOk);
}

// The parameters must be in force before the first look at the session, and must count as its
// starting state rather than as an edit. A '*' in a variable's text is the mark of a changed
// value, hence the search for it.
TEST(BeginSession, AppliesTheCallersAnalysisParameters)
{
    SessionFixture f(5, 6);
    std::vector<std::uint8_t> pixels(4 * 6 * 5, 0xff);
    const LmAnalysisParams params{0.25f, 7, 2, 1};
    LmSession* s = LmBeginSession(f.engine, 6, 5, 24, LmFormatRgba8, pixels.data(), &params, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->params.tolerance, 0.25f);
    EXPECT_EQ(s->params.edgeWidth, 7u);
    EXPECT_EQ(s->params.edgeContrast, 2);
    // Committed at construction: nothing reads as changed.
    for (int i = 0; i < s->variableCount; ++i)
        EXPECT_EQ(std::string(s->variables[i].text).find('*'), std::string::npos) << s->variables[i].name;

    // A later call replaces the values given at construction. A null session is answered with an
    // error code, not with a crash.
    EXPECT_EQ(LmSetAnalysisParams(s, LmAnalysisParams{0.5f, 3, 0, 0}), LmOk);
    EXPECT_FLOAT_EQ(s->params.tolerance, 0.5f);
    EXPECT_EQ(s->params.edgeWidth, 3u);
    EXPECT_EQ(LmSetAnalysisParams(nullptr, params), LmBadSession);
}

TEST(SubSession, TakesItsPlaceAndIndexesItsStatusesInImageCoordinates)
{
    // 130 rows by 220 columns, so that the 200 x 100 region used further down still fits at (10,
    // 20). Width and height differ throughout, which makes a swapped axis show up.
    SessionFixture f(130, 220);
    LmPlacedImage region = placed(10, 20, 30, 40);
    // The third argument decides whose analysis the sub-session follows: 0 borrows the parent's, 1
    // gives it its own. With 0 the changed rectangle is the whole patch from the start and there
    // are no variables; with 1, as for wideSub below, the changed width starts at 0 and the
    // variables exist.
    LmSession* sub = LmBeginSubSession(f.session, &region, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->x, 10);
    EXPECT_EQ(sub->y, 20);
    EXPECT_EQ(sub->width, 30);
    EXPECT_EQ(sub->height, 40);
    // It works on its parent's analysis, whatever that finds in the whole patch.
    EXPECT_EQ(sub->changedX, 10);
    EXPECT_EQ(sub->changedY, 20);
    EXPECT_EQ(sub->changedWidth, 30);
    EXPECT_EQ(sub->changedHeight, 40);
    EXPECT_EQ(sub->variables, nullptr);

    // The view keeps image coordinates, row first: rows 20 to 20 + 40 - 1 = 59 and columns 10 to
    // 10 + 30 - 1 = 39. Code using it indexes with image positions and must not subtract the patch
    // origin.
    const StatusArray array = SessionFixture::inner(sub).statusView(*f.status);
    EXPECT_EQ(domainOf(array), IndexRect(20, 10, 59, 39));
    // Unmasked: a window into the status image itself.
    EXPECT_EQ(&array(20, 10), &f.at(20, 10));

    // Each operation of a sub-session reports its status array's bounds; a session's do not.
    LmPlacedImage wide = placed(10, 20, 200, 100);
    LmSession* wideSub = LmBeginSubSession(f.session, &wide, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(wideSub, nullptr);
    EXPECT_EQ(wideSub->changedWidth, 0);
    EXPECT_EQ(wideSub->variableCount, 22);
    LmPlacedImage stroke = placed(10, 20, 1, 1);
    // A capture has to be closed by GetCapturedStderr before the next one starts, so each call
    // gets its own pair. The text is compared exactly: 100 rows by 200 columns counted from zero,
    // then moved to row 20, column 10.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LmSelect(wideSub, f.status, &stroke, LmStatusKeep, 0x0f, 0, 1.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "status array's dimensions: [[0,0], [99,199]]\nReindexing from [0,0] to [20,10]\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 0, 1.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SubSession, ARegionThatIsNotInsideItsParentGivesNoSubSession)
{
    // The session is 10 rows by 12 columns, and the patch inside it covers columns 2 to 7 and rows
    // 3 to 7. Each rectangle is tried against both parents, because a nested region must fit its
    // direct parent and not merely the image.
    SessionFixture f(10, 12);
    LmPlacedImage patch = placed(2, 3, 6, 5);
    LmSession* sub = LmBeginSubSession(f.session, &patch, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    const LmPlacedImage outside[] = {
        placed(-1, 0, 4, 4),  placed(0, -1, 4, 4),  placed(9, 0, 4, 4), placed(0, 7, 4, 4),
        placed(0, 0, 0, 4),   placed(0, 0, 4, -1),  placed(0x7fffffff, 0, 2, 2),
        placed(1, 3, 6, 5), // inside the session but not inside the patch
    };
    for (const LmPlacedImage& r : outside) {
        // The expected answer is computed from the session's own bounds, so the last rectangle is
        // expected to succeed here and to fail under the patch, whose first column is 2. The x sum
        // is widened to 64 bits because 0x7fffffff + 2 would overflow an int; the y values are
        // small enough to add directly.
        EXPECT_EQ(LmBeginSubSession(f.session, &r, 1, nullptr, nullptr, nullptr) == nullptr,
                  r.x < 0 || r.y < 0 || r.x + std::int64_t(r.width) > 12 || r.y + r.height > 10 || r.width <= 0 ||
                      r.height <= 0)
            << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
        EXPECT_EQ(LmBeginSubSession(sub, &r, 1, nullptr, nullptr, nullptr), nullptr)
            << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
    }
    EXPECT_EQ(LmBeginSubSession(f.session, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
    // Refused attempts must leave no entry in the patch's list of children, and bad arguments must
    // not mark the engine as broken.
    EXPECT_EQ(SessionFixture::inner(sub).subSessions.size(), 0u);
    EXPECT_FALSE(f.engine->broken);
}

TEST(SubSession, AMaskedPatchPublishesItsOutlineAndKeepsAPrivateCopyOfTheStatuses)
{
    SessionFixture f(8, 8);
    // A 2 x 2 block at rows 3-4, columns 3-4 of a 4 x 4 patch placed at (2, 2).
    std::vector<std::uint8_t> mask = {0, 0, 0, 0, //
                                      0, 1, 1, 0, //
                                      0, 1, 1, 0, //
                                      0, 0, 0, 0};
    LmPlacedImage region = placed(2, 2, 4, 4, &mask);
    LmSession* sub = LmBeginSubSession(f.session, &region, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->outlineCount, 1);
    // Points are stored as x, y pairs in image coordinates and run along pixel edges. The block's
    // last column is 4, so its right edge lies at 5. The corners are looked up one by one, which
    // leaves the starting point and direction of the outline free.
    const LmOutline& outline = sub->outlines[0];
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < outline.count; ++i)
        corners.emplace_back(outline.points[2 * i], outline.points[2 * i + 1]);
    for (const auto& corner : {std::pair{3.0f, 3.0f}, {5.0f, 3.0f}, {5.0f, 5.0f}, {3.0f, 5.0f}})
        EXPECT_NE(std::find(corners.begin(), corners.end(), corner), corners.end())
            << corner.first << ',' << corner.second;

    // A Keep stroke over the whole patch reaches only the copy inside the mask; a second
    // operation sees the first's result in the same copy.
    testing::internal::CaptureStderr();
    LmPlacedImage whole = placed(2, 2, 4, 4);
    EXPECT_EQ(LmSelect(sub, f.status, &whole, LmStatusKeep, 0x0f, 0, 1.0f, nullptr, nullptr), LmOk);
    // The stroke succeeded, yet the caller's image is untouched at a pixel inside the mask: with a
    // mask the result stays in the sub-session's copy.
    EXPECT_EQ(f.at(3, 3), LmStatusUnassigned);
    EXPECT_EQ(LmSelect(sub, f.status, &whole, LmStatusDelete, LmStatusKeep, 0, 1.0f, nullptr, nullptr), LmOk);
    testing::internal::GetCapturedStderr();
    // The second stroke is restricted to pixels that are already Keep. The centre can therefore
    // end as 4 only if the first stroke's result was still in the copy, while pixels outside the
    // mask read 0.
    const StatusArray copy = SessionFixture::inner(sub).statusView(*f.status);
    EXPECT_EQ(bytesOf(copy), (std::vector<int>{0, 0, 0, 0, //
                                                     0, 4, 4, 0, //
                                                     0, 4, 4, 0, //
                                                     0, 0, 0, 0}));

    LmPlacedImage plain = placed(2, 2, 4, 4);
    LmSession* unmasked = LmBeginSubSession(f.session, &plain, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(unmasked->outlineCount, 0);
    EXPECT_EQ(unmasked->outlines, nullptr);
}

// Ending works down the tree: sub takes subSub with it but leaves its sibling alone. Two sessions
// end in the first call, yet the callback sees a single 100. Handles ended this way must later be
// answered with LmBadSession.
TEST(EndSession, EndsTheSubSessionsMadeFromItAndReportsOnce)
{
    SessionFixture f(8, 8);
    LmPlacedImage region = placed(1, 1, 5, 5);
    LmPlacedImage inner = placed(2, 2, 2, 2);
    LmSession* sub = LmBeginSubSession(f.session, &region, 0, nullptr, nullptr, nullptr);
    LmSession* subSub = LmBeginSubSession(sub, &inner, 1, nullptr, nullptr, nullptr);
    LmSession* sibling = LmBeginSubSession(f.session, &inner, 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sub && subSub && sibling);

    CallbackLog log;
    EXPECT_EQ(LmEndSession(sub, &CallbackLog::record, &log), LmOk);
    EXPECT_EQ(log.percents, std::vector<int>{100});
    EXPECT_EQ(LmEndSession(subSub, nullptr, nullptr), LmBadSession);
    EXPECT_EQ(SessionFixture::inner(f.session).subSessions, std::vector<LmInSession*>{&SessionFixture::inner(sibling)});

    // Ending the parent first leaves no sub-session behind with a dangling parent.
    EXPECT_EQ(LmEndSession(f.session, nullptr, nullptr), LmOk);
    EXPECT_EQ(LmNewUndoGroup(sibling), LmBadSession);
    EXPECT_TRUE(f.engine->sessions.empty());
    EXPECT_EQ(LmEndSession(nullptr, nullptr, nullptr), LmBadSession);
}

// The construction reports 100 % once it is complete; a cancel there abandons it.
TEST(SubSession, ACancelledConstructionLeavesNothingBehind)
{
    SessionFixture f(8, 8);
    LmPlacedImage region = placed(1, 1, 5, 5);
    // The second member is the percentage at which the log answers Cancel, here the final report.
    CallbackLog log{{}, 100};
    EXPECT_EQ(LmBeginSubSession(f.session, &region, 1, nullptr, &CallbackLog::record, &log), nullptr);
    EXPECT_EQ(log.percents, std::vector<int>{100});
    // The half-made child must be gone from both its parent's list and the engine's, which still
    // holds the fixture's own session. A cancel is not a failure, so the engine stays usable.
    EXPECT_TRUE(SessionFixture::inner(f.session).subSessions.empty());
    EXPECT_EQ(f.engine->sessions.size(), 1u);
    EXPECT_FALSE(f.engine->broken);
}

// Only whoever owns the analysis a session follows counts: a sub-session with an
// analysis of its own does not borrow its parent's.
TEST(SubSession, TheAnalysisTheLabelModesNeedIsTheAnalysisOwners)
{
    SessionFixture f(6, 6);
    LmPlacedImage region = placed(1, 1, 4, 4);
    LmPlacedImage stroke = placed(2, 2, 1, 1);
    // Both sub-sessions begin before any analysis exists. Selection modes 1 and 2 need one, and
    // the empty log shows that the refusal comes before any progress is reported.
    LmSession* ownBefore = LmBeginSubSession(f.session, &region, 1, nullptr, nullptr, nullptr);
    LmSession* borrowingBefore = LmBeginSubSession(f.session, &region, 0, nullptr, nullptr, nullptr);
    CallbackLog log;
    EXPECT_EQ(LmSelect(f.session, f.status, &stroke, LmStatusKeep, 0x0f, 1, 0.0f, &CallbackLog::record, &log),
              LmNeedsAnalysis);
    EXPECT_EQ(LmSelect(borrowingBefore, f.status, &stroke, LmStatusKeep, 0x0f, 2, 0.0f, &CallbackLog::record, &log),
              LmNeedsAnalysis);
    EXPECT_TRUE(log.percents.empty());

    blitz::Array<std::int32_t, 2> labels(6, 6);
    labels = 0;
    // The planted analysis gives the whole image the label 0, so any limit on what a label
    // selection reaches must come from the region, not from the labels.
    SessionFixture::plantAnalysis(f.session, labels, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LmSelect(ownBefore, f.status, &stroke, LmStatusKeep, 0x0f, 1, 0.0f, nullptr, nullptr), LmNeedsAnalysis);
    // A borrowing sub-session begun under an analysed parent starts with its analysis.
    LmSession* borrowingAfter = LmBeginSubSession(f.session, &region, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(domainOf(SessionFixture::inner(borrowingAfter).state.classLabelView), IndexRect(1, 1, 4, 4));
    // One pixel at (2, 2) is stroked, and the selection spreads over its label to (1, 1), the
    // corner of the region. (0, 0) has the same label but lies outside the region and keeps its
    // status.
    EXPECT_EQ(LmSelect(borrowingAfter, f.status, &stroke, LmStatusKeep, 0x0f, 2, 0.0f, nullptr, nullptr), LmOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.at(1, 1), LmStatusKeep);
    EXPECT_EQ(f.at(0, 0), LmStatusUnassigned);
}

} // namespace
