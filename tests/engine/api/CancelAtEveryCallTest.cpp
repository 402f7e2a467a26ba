// Cancelling Analyse Image or Generate mask wherever the caller is asked leaves the session as
// the call found it. Every report reaches the callback here (the reporters' clock runs a second
// per reading), and so does every cancel point of every thread of the call. A first call
// records the percentage of every callback; then the call is cancelled, each time anew, at the
// first, the middle and the last callback showing each percentage. On the way the first call
// shows that the progress never goes back. A table of the stages, by the percentages they report, checks that each
// met a cancel.
#include "engine/api/LmEngine.h"
#include "engine/session/ImageSession.h"
#include "engine/session/LmInProgress.h"

#include "tests/engine/api/PhotoSession.h"
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kHeight = 96;
constexpr int kWidth = 128;

// Every reading of the reporters' clock a second after the one before.
ProgressClock racingClock()
{
    static std::atomic<long> seconds{0};
    return [] { return std::chrono::steady_clock::time_point(std::chrono::seconds(++seconds)); };
}

// Answers Cancel at its `at`-th call (never when 0) and keeps the percentage of every call. The
// reporter calls it on one thread at a time.
struct CancelAtCall {
    int at = 0;
    std::vector<int> percents;

    static int answer(int percent, void* user)
    {
        auto& c = *static_cast<CancelAtCall*>(user);
        c.percents.push_back(percent);
        return int(c.percents.size()) == c.at ? LmInProgress::kCancelAnswer : 0;
    }
};

// Answers Cancel at every call from `from` % up to 99 %, and counts those answers.
struct CancelFrom {
    int from;
    int cancels = 0;

    static int answer(int percent, void* user)
    {
        auto& c = *static_cast<CancelFrom*>(user);
        if (percent < c.from || percent >= 100)
            return 0;
        ++c.cancels;
        return LmInProgress::kCancelAnswer;
    }
};

// A stage and the percentages it reports at (the call's first report, 0, comes before all).
struct Stage {
    const char* name;
    int fromPercent;
    int toPercent;
};

// Cancels `call` at the callbacks described above; after each cancel, `unchanged` checks the
// session and answers whether it is as it was. A call may complete all the same when cancelled at
// `completesFrom` % or later, where it finishes what cannot be taken back (the reporter's final
// 100 % cannot cancel either). Returns the percentages cancelled at (the first callback apart)
// where the call answered LmCancelled.
template <typename Call, typename Unchanged>
std::set<int> cancelWhereTheProgressMoves(const Call& call, const Unchanged& unchanged, int completesFrom = 100)
{
    const ForcedProgressClock everyReport(racingClock());
    CancelAtCall whole;
    EXPECT_EQ(call(&CancelAtCall::answer, &whole), LmOk);
    EXPECT_TRUE(std::is_sorted(whole.percents.begin(), whole.percents.end())) << "the progress went back";
    // The first, middle and last callback of every run of one percentage (1-based); the last
    // callback, the reporter's final 100 %, cannot cancel.
    const int last = int(whole.percents.size()) - 1;
    std::set<int> moments;
    for (int first = 1; first <= last;) {
        int end = first;
        while (end < last && whole.percents[std::size_t(end)] == whole.percents[std::size_t(first) - 1])
            ++end;
        moments.insert({first, (first + end) / 2, end});
        first = end + 1;
    }

    std::set<int> percents;
    for (int at : moments) {
        SCOPED_TRACE(at);
        CancelAtCall cancel{at, {}};
        const int code = call(&CancelAtCall::answer, &cancel);
        if (int(cancel.percents.size()) < at) {
            EXPECT_EQ(code, LmOk) << "completed before its " << at << "th callback";
            continue;
        }
        const int percent = cancel.percents[std::size_t(at) - 1];
        if (code == LmOk && percent >= completesFrom)
            continue;
        EXPECT_EQ(code, LmCancelled) << "cancelled at " << percent << " %";
        if (!unchanged())
            break;
        if (at > 1)
            percents.insert(percent);
    }
    return percents;
}

void expectEveryStageMet(const std::set<int>& percents, const std::vector<Stage>& stages)
{
    for (const Stage& stage : stages)
        EXPECT_NE(percents.lower_bound(stage.fromPercent), percents.upper_bound(stage.toPercent))
            << "no cancel in " << stage.name;
}

// The photograph's session in every test.
struct MediumPhotoSession : PhotoSession {
    MediumPhotoSession() : PhotoSession(kHeight, kWidth) {}
};

// What a session record and its variables tell the caller.
struct PublishedSession {
    std::int32_t analysed;
    std::int32_t outlineCount;
    LmAnalysisParams params;
    std::vector<std::string> variables;

    explicit PublishedSession(const LmSession* s)
        : analysed(s->analysed), outlineCount(s->outlineCount), params(s->params)
    {
        for (int k = 0; k < s->variableCount; ++k)
            variables.push_back(std::string(s->variables[k].name) + "=" + s->variables[k].text);
    }
    bool operator==(const PublishedSession& o) const
    {
        return analysed == o.analysed && outlineCount == o.outlineCount && params.tolerance == o.params.tolerance &&
               params.edgeWidth == o.params.edgeWidth && params.edgeContrast == o.params.edgeContrast &&
               params.textureFilter == o.params.textureFilter && variables == o.variables;
    }
};

bool sameArrays(const blitz::Array<std::int32_t, 2>& a, const blitz::Array<std::int32_t, 2>& b)
{
    return domainOf(a) == domainOf(b) && blitz::all(a == b);
}

// The analysis a session gets: its segment and class labels.
struct AnalysisProducts {
    blitz::Array<std::int32_t, 2> segments;
    blitz::Array<std::int32_t, 2> classes;

    explicit AnalysisProducts(const ClassificationState& s)
        : segments(s.segmentLabelView.copy()), classes(s.classLabelView.copy())
    {
    }
    bool operator==(const AnalysisProducts& o) const
    {
        return sameArrays(segments, o.segments) && sameArrays(classes, o.classes);
    }
};

} // namespace

// A first analysis cancelled anywhere leaves the session unanalysed, without outlines, its
// variables and statuses as they were; the next analysis gives what an uncancelled one gives.
TEST(CancelAtEveryCall, AnalyseImageLeavesTheSessionAsItWas)
{
    MediumPhotoSession reference;
    ASSERT_EQ(LmAnalyseImage(reference.session, nullptr, nullptr), LmOk);
    const AnalysisProducts analysed(reference.state());

    MediumPhotoSession p;
    const PublishedSession before(p.session);
    const std::vector<int> statuses = p.statuses();
    const auto restart = [&] {
        // Unanalysed again with the same variables: a full analysis next time.
        LmEndSession(p.session, nullptr, nullptr);
        p.session = p.beginSession();
    };
    const std::set<int> percents = cancelWhereTheProgressMoves(
        [&](LmProgressCallback callback, void* user) {
            const int code = LmAnalyseImage(p.session, callback, user);
            if (code == LmOk)
                restart();
            return code;
        },
        [&] {
            const bool unchanged = PublishedSession(p.session) == before && p.statuses() == statuses &&
                                   !p.engine->broken && LmAnalyseImage(p.session, nullptr, nullptr) == LmOk &&
                                   AnalysisProducts(p.state()) == analysed;
            restart();
            EXPECT_TRUE(unchanged);
            return unchanged;
        });
    // Percentages of the operation: the stages have 0.72 of it, in shares of 0.33, 0.63 and 0.04
    // of that; the outlines follow from 0.9.
    expectEveryStageMet(percents, {{"channel filtering", 0, 23},
                                   {"segmentation and colour levels", 24, 68},
                                   {"partition", 69, 71},
                                   {"outlines", 90, 99}});
}

// Generate mask cancelled anywhere leaves the statuses, the undo history, the analysis and the
// output as they were: with each blending method, on a part of the image (where the run records
// in a history of its own), and on a mask with Keep alone (where Auto fill records its fill in
// the session's history). Once its passes are done (71 %) a run completes whatever the caller
// answers, and a forced edge's feathering reports as it goes.
TEST(CancelAtEveryCall, GenerateMaskLeavesTheSessionAsItWas)
{
    struct Case {
        const char* name;
        std::uint8_t method; // of a region over the whole image: 0 none (Octaves), 3 Membrane, 1 palette
        bool wholeImage;
        bool keepAlone;
        bool forcedEdge;
        std::vector<Stage> stages; // percentages of the operation, of which the run has 0.75
    };
    constexpr int kCompletesFrom = 71;
    const Stage distances{"distance map", 4, 7}, blending{"blending", 8, 71};
    const Case cases[] = {
        {"Octaves", 0, true, false, false, {distances, blending}},
        {"Membrane with a forced edge", 3, true, false, true, {distances, blending}},
        {"palette", 1, true, false, false, {distances, blending}},
        {"Octaves on a part", 0, false, false, false, {distances, blending}},
        // Auto fill reports within the first fifth of its part, all at 0 %.
        {"Octaves after Auto fill", 0, true, true, false, {{"Auto fill", 0, 0}, distances, blending}},
    };
    // Down the middle of the Blend band.
    const float edgePoints[] = {60.0f, 20.0f, 60.0f, 70.0f};
    const LmForcedEdge edge{edgePoints, 2, 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediumPhotoSession p;
        ASSERT_EQ(LmAnalyseImage(p.session, nullptr, nullptr), LmOk);
        // Keep in the left half, Delete at the right (unless Keep is alone), a Blend band between,
        // Unassigned around them.
        std::vector<std::uint8_t> trimap(std::size_t(kWidth * kHeight), LmStatusUnassigned);
        for (int r = 10; r < kHeight - 10; ++r)
            for (int col = 10; col < kWidth - 10; ++col)
                trimap[std::size_t(r * kWidth + col)] = col < 50   ? LmStatusKeep
                                                        : col < 70 ? LmStatusBlend
                                                        : c.keepAlone ? LmStatusUnassigned
                                                                      : LmStatusDelete;
        LmPlacedImage source = placed(0, 0, kWidth, kHeight, &trimap);
        ASSERT_EQ(LmSetStatus(p.session, p.status, &source, nullptr, nullptr), LmOk);
        ASSERT_EQ(LmClearUndoRedo(p.session), LmOk);

        LmRegionOptions region{};
        region.area = placed(0, 0, kWidth, kHeight);
        region.method = c.method;
        region.param1 = region.param2 = 0.5f;
        LmPlacedImage part = placed(20, 5, 80, 60);
        std::vector<std::uint8_t> output(p.pixels().size(), 7);
        const std::vector<std::uint8_t> outputBefore = output;
        const std::vector<int> statuses = p.statuses();
        const PublishedSession published(p.session);
        const AnalysisProducts analysis(p.state());

        const auto generate = [&](LmProgressCallback callback, void* user) {
            return LmGenerateMask(p.session, c.wholeImage ? nullptr : &part, kWidth, kHeight, 4 * kWidth,
                                  LmFormatRgba8, output.data(), kWidth, kHeight, 4 * kWidth, LmFormatRgba8,
                                  p.pixels().data(), p.status, c.forcedEdge ? &edge : nullptr, c.forcedEdge ? 1 : 0,
                                  0.75f, 0.2f, c.method ? &region : nullptr, c.method ? 1 : 0, callback, user);
        };
        const std::set<int> percents = cancelWhereTheProgressMoves(
            [&](LmProgressCallback callback, void* user) {
                const int code = generate(callback, user);
                // A completed run is taken back: its Auto fill undone, its cut-out forgotten.
                for (int n = 0; code == LmOk && LmNumAvailableUndo(p.session, &n) == LmOk && n > 0;)
                    LmUndo(p.session, nullptr, nullptr);
                LmClearUndoRedo(p.session);
                output = outputBefore;
                return code;
            },
            [&] {
                int undo = -1, redo = -1;
                LmNumAvailableUndo(p.session, &undo);
                LmNumAvailableRedo(p.session, &redo);
                const bool unchanged = p.statuses() == statuses && undo == 0 && redo == 0 && output == outputBefore &&
                                       PublishedSession(p.session) == published &&
                                       AnalysisProducts(p.state()) == analysis && !p.engine->broken;
                EXPECT_TRUE(unchanged);
                return unchanged;
            },
            kCompletesFrom);
        expectEveryStageMet(percents, c.stages);
        if (c.forcedEdge) {
            // Cancel at every report of the feathering: heard, and in vain.
            const ForcedProgressClock everyReport(racingClock());
            CancelFrom cancel{kCompletesFrom + 1};
            EXPECT_EQ(generate(&CancelFrom::answer, &cancel), LmOk);
            EXPECT_GT(cancel.cancels, 0) << "no report while feathering";
            EXPECT_NE(output, outputBefore);
        }
    }
}
