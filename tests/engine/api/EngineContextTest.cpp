/*
 * Checks what an engine owns and when handles stop being accepted. Status images and sessions
 * register with the engine they are made on, and LmFinish frees them with it, after which the old
 * handles get an error code. A broken engine refuses to finish, so tests that break one clear the
 * flag before their last LmFinish. Sessions form trees through their parents, and a child has to
 * be destroyed before its parent.
 */
#include "engine/api/EntryFrame.h"
#include "engine/base/PooledThread.h"
#include "engine/base/WorkerThreads.h"
#include "tests/engine/ProcessThreads.h"
#include "tests/engine/api/TestSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

const std::uint8_t kOpaque[4 * 4] = {0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff};

// Two by two pixels, 8 bytes to a row. The result is null when the engine is broken.
LmImage* newStatusImage(LmEngine* engine)
{
    return LmNewStatusImage(engine, 2, 2, 8, LmFormatRgba8, kOpaque);
}

// Breaks the engine by letting an exception reach the barrier, as a real fault would. The ASSERT
// macros return from this helper alone, so the calling test goes on even when they fail.
void breakEngine(LmEngine* engine)
{
    ASSERT_EQ(runOnEngine(engine, [](LmInEngine&) -> int { throw std::runtime_error("fault"); }), LmUnexpected);
    ASSERT_TRUE(engine->broken);
}

// A name that is not in the log gives the log's size, which compares as later than every real
// entry, so callers check the log's length first.
std::ptrdiff_t positionIn(const std::vector<std::string>& log, const std::string& name)
{
    return std::find(log.begin(), log.end(), name) - log.begin();
}

} // namespace

TEST(EngineContext, TwoEnginesLiveSideBySide)
{
    LmEngine* first = LmInit();
    LmEngine* second = LmInit();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->signature, LmSigned::kLive);

    LmImage* firstImage = newStatusImage(first);
    LmImage* secondImage = newStatusImage(second);
    EXPECT_EQ(first->images.size(), 1u);
    EXPECT_EQ(second->images.size(), 1u);

    EXPECT_EQ(LmFinish(first), LmOk);
    EXPECT_EQ(LmDeleteStatusImage(firstImage), LmBadImage) << "freed with its engine";
    EXPECT_EQ(LmDeleteStatusImage(secondImage), LmOk) << "the other engine is untouched";
    EXPECT_EQ(LmFinish(first), LmBadEngine) << "a finished engine is stale";
    EXPECT_EQ(LmFinish(second), LmOk);
}

TEST(EngineContext, FinishEndsTheWorkerThreadsParkedBetweenOperations)
{
    endParkedThreads(); // what earlier tests of this process left parked
    const long before = threadsOfThisProcess();
    LmEngine* engine = LmInit();
    // One worker is asked for, so the thread count should rise by exactly 1 and stay there.
    runNumberedWorkItems(0, WorkerCount::single, [](int) {});
    EXPECT_EQ(threadsOfThisProcess(), before + 1) << "the worker is parked for the next operation";
    EXPECT_EQ(LmFinish(engine), LmOk);
    EXPECT_TRUE(threadsBecome(before));
}

TEST(EngineContext, FinishRefusesBadHandles)
{
    LmEngine* engine = LmInit();
    LmImage* image = newStatusImage(engine);
    TestSession* session = new TestSession(*engine, nullptr);

    EXPECT_EQ(LmFinish(nullptr), LmBadEngine);
    EXPECT_EQ(LmFinish(reinterpret_cast<LmEngine*>(image)), LmBadEngine) << "an image handle is no engine";
    // The static_cast comes first so that the address is the one a session handle has; a direct
    // reinterpret_cast from TestSession would skip any base-class offset.
    EXPECT_EQ(LmFinish(reinterpret_cast<LmEngine*>(static_cast<LmSession*>(session))), LmBadEngine);
    EXPECT_EQ(checkImage(image), LmOk) << "a refused finish frees nothing";
    EXPECT_EQ(LmFinish(engine), LmOk);
}

TEST(EngineContext, BrokenEngineIsNeitherFinishedNorUsed)
{
    LmEngine* engine = LmInit();
    LmImage* image = newStatusImage(engine);
    breakEngine(engine);

    EXPECT_EQ(LmFinish(engine), LmEngineBroken);
    EXPECT_EQ(checkEngine(engine), LmEngineBroken) << "still live after the refused finish";
    EXPECT_EQ(checkImage(image), LmOk) << "nothing freed";
    EXPECT_EQ(newStatusImage(engine), nullptr);
    EXPECT_EQ(engine->images.size(), 1u);

    engine->broken = false; // only so that the test does not leak
    EXPECT_EQ(LmFinish(engine), LmOk);
}

TEST(EngineContext, DeleteStatusImageOnlyConfirmsTheHandle)
{
    LmEngine* engine = LmInit();
    LmImage* image = newStatusImage(engine);

    EXPECT_EQ(LmDeleteStatusImage(image), LmOk);
    EXPECT_EQ(LmDeleteStatusImage(image), LmOk) << "the image stays live until the engine finishes";
    // Reads a pixel after two deletions to show that its memory still stands.
    EXPECT_EQ(static_cast<const std::uint8_t*>(image->data)[0], LmStatusUnassigned);
    breakEngine(engine);
    EXPECT_EQ(LmDeleteStatusImage(image), LmOk) << "the image's engine is not looked at";
    engine->broken = false;

    EXPECT_EQ(LmDeleteStatusImage(nullptr), LmBadImage);
    EXPECT_EQ(LmDeleteStatusImage(reinterpret_cast<LmImage*>(engine)), LmBadImage);
    EXPECT_EQ(LmFinish(engine), LmOk);
    EXPECT_EQ(LmDeleteStatusImage(image), LmBadImage);
}

TEST(EngineContext, SessionsJoinAndLeaveTheirEngineAndParent)
{
    LmEngine* engine = LmInit();
    auto* root = new TestSession(*engine, nullptr);
    auto* first = new TestSession(*engine, root);
    auto* second = new TestSession(*engine, root);
    EXPECT_EQ(engine->sessions.size(), 3u);
    EXPECT_EQ(root->subSessions, (std::vector<LmInSession*>{first, second}));
    EXPECT_EQ(second->parent, root);

    // The destructor takes the session out of its parent's list and out of the engine's, so both
    // are looked at afterwards.
    delete first;
    EXPECT_EQ(root->subSessions, (std::vector<LmInSession*>{second}));
    EXPECT_EQ(engine->sessions.size(), 2u);
    EXPECT_EQ(checkSession(static_cast<LmSession*>(first)), LmBadSession);
    EXPECT_EQ(LmFinish(engine), LmOk);
}

// Every session must still find its parent when it is destroyed, and the aliases that
// sessions keep must be gone before the images are freed; ASan checks the rest.
TEST(EngineContext, FinishFreesSubSessionsBeforeParentsThenImages)
{
    std::vector<std::string> log;
    LmEngine* engine = LmInit();
    LmImage* image = newStatusImage(engine);
    // Parents are made first, so address order would usually free them first.
    auto* a = new TestSession(*engine, nullptr, "a", &log, image);
    // The trees are a with children b and d, c below b, and e with child f. No order is expected
    // between siblings or between the two trees.
    auto* b = new TestSession(*engine, a, "b", &log, image);
    auto* c = new TestSession(*engine, b, "c", &log, image);
    auto* d = new TestSession(*engine, a, "d", &log, image);
    auto* e = new TestSession(*engine, nullptr, "e", &log, image);
    auto* f = new TestSession(*engine, e, "f", &log);
    const std::vector<TestSession*> sessions{a, b, c, d, e, f};
    EXPECT_EQ(engine->images.size(), 6u) << "the status image and five aliases";

    EXPECT_EQ(LmFinish(engine), LmOk);

    // A session logs its name as it is destroyed, so six entries mean six destructions. The
    // comparisons below need this, as positionIn returns a plausible number for a missing name.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_LT(positionIn(log, "c"), positionIn(log, "b"));
    EXPECT_LT(positionIn(log, "b"), positionIn(log, "a"));
    EXPECT_LT(positionIn(log, "d"), positionIn(log, "a"));
    EXPECT_LT(positionIn(log, "f"), positionIn(log, "e"));
    for (TestSession* s : sessions)
        EXPECT_EQ(checkSession(static_cast<LmSession*>(s)), LmBadSession);
    EXPECT_EQ(checkImage(image), LmBadImage);
}
