/*
 * Runs small bodies through the entry wrappers and checks what happens around them: handles are
 * checked before the body, escaping exceptions become codes after it, and the process-wide new
 * handler is set aside meanwhile. The engine's broken flag links these parts, since a barrier sets
 * it and the next check refuses on it, so tests reset it between calls. Tests that install a new
 * handler remove it at the end.
 */
#include "engine/api/EntryFrame.h"
#include "engine/base/Progress.h"
#include "tests/engine/api/TestSession.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

namespace {

// An engine with one session and one status image, freed at the end.
struct EngineWithSession : ::testing::Test {
    void SetUp() override
    {
        engine = LmInit();
        const std::uint8_t pixel[4] = {0, 0, 0, 0xff};
        image = LmNewStatusImage(engine, 1, 1, 4, LmFormatRgba8, pixel);
        session = new TestSession(*engine, nullptr);
    }
    void TearDown() override
    {
        // LmFinish refuses a broken engine and some tests leave the flag set, so it is cleared to
        // let the session and image be freed.
        engine->broken = false;
        EXPECT_EQ(LmFinish(engine), LmOk);
    }
    LmSession* handle() { return session; }

    LmEngine* engine = nullptr;
    LmImage* image = nullptr;
    TestSession* session = nullptr;
};

void hostNewHandler()
{
    throw std::bad_alloc();
}

} // namespace

TEST_F(EngineWithSession, ChecksGiveTheirCodesInOrderOfPrecedence)
{
    // A local object that did not come from LmInit. The session made on it has to be deleted
    // before this engine goes out of scope, which the last statement of the test does.
    LmInEngine other;
    TestSession* ofBrokenEngine = new TestSession(other, nullptr);
    other.broken = true;
    TestSession* ofDeadEngine = new TestSession(*engine, nullptr);
    ofDeadEngine->engine = reinterpret_cast<LmInEngine*>(image); // designates no engine
    // Ended last: a session made after it could reuse its address and make it live again.
    TestSession* ended = new TestSession(*engine, nullptr);
    LmSession* stale = ended;
    delete ended;

    struct Case {
        const char* what;
        LmSession* session;
        LmImage* image;
        int expected;
    };
    // The rows fix the order: the image first, then the session, then whether the session's engine
    // is live, then whether it is broken. A broken engine together with a null image therefore
    // answers LmBadImage and not LmEngineBroken.
    const Case cases[] = {
        {"both live", handle(), image, LmOk},
        {"both null", nullptr, nullptr, LmBadImage},
        {"bad session, bad image", stale, reinterpret_cast<LmImage*>(engine), LmBadImage},
        {"null session", nullptr, image, LmBadSession},
        {"stale session", stale, image, LmBadSession},
        {"image handle as session", reinterpret_cast<LmSession*>(image), image, LmBadSession},
        {"session's engine not live", ofDeadEngine, image, LmBadEngine},
        {"session's engine broken", ofBrokenEngine, image, LmEngineBroken},
        {"broken engine, bad image", ofBrokenEngine, nullptr, LmBadImage},
    };
    for (const Case& c : cases) {
        bool ran = false;
        const int code = runOnSessionAndImage(c.session, c.image, [&](LmInSession&, LmInImage&) {
            ran = true;
            return int(LmOk);
        });
        EXPECT_EQ(code, c.expected) << c.what;
        EXPECT_EQ(ran, c.expected == LmOk) << c.what;
    }
    EXPECT_FALSE(engine->broken) << "failed checks mark nothing";

    // Gives the session its real engine back, so that it can be ended with that engine in
    // TearDown.
    ofDeadEngine->engine = engine;
    delete ofBrokenEngine;
}

TEST_F(EngineWithSession, BarrierTurnsEscapingExceptionsIntoCodes)
{
    struct Case {
        const char* what;
        Barrier barrier;
        bool outOfMemory;
        int expected;
        bool marks;
    };
    // LmUndoOutOfMemory takes both the undo barrier and a bad_alloc; either one alone gives
    // LmUnexpected. kLeaveEngineBarrier changes the marking, not the code.
    const Case cases[] = {
        {"fault", kMarkBrokenBarrier, false, LmUnexpected, true},
        {"out of memory", kMarkBrokenBarrier, true, LmUnexpected, true},
        {"undo out of memory", kUndoRedoBarrier, true, LmUndoOutOfMemory, true},
        {"undo fault", kUndoRedoBarrier, false, LmUnexpected, true},
        {"engine left alone", kLeaveEngineBarrier, true, LmUnexpected, false},
    };
    for (const Case& c : cases) {
        // Without the reset, the flag left by the previous row would make the check refuse the
        // session and the body would not run.
        engine->broken = false;
        const int code = runOnSession(
            handle(),
            [&](LmInSession&) -> int {
                if (c.outOfMemory)
                    throw std::bad_alloc();
                throw std::runtime_error("fault");
            },
            c.barrier);
        EXPECT_EQ(code, c.expected) << c.what;
        EXPECT_EQ(engine->broken, c.marks) << c.what;
    }
}

TEST_F(EngineWithSession, BarrierCatchesAnythingAndNullsConstructors)
{
    EXPECT_EQ(runOnEngine(engine, [](LmInEngine&) -> int { throw LmExCancel(); }), LmUnexpected);
    EXPECT_TRUE(engine->broken) << "a cancel that the body lets escape is a fault";
    engine->broken = false;

    LmImage* made = runOnEngine(engine, [](LmInEngine&) -> LmImage* { throw std::runtime_error("fault"); });
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(engine->broken);
    engine->broken = false;
    EXPECT_EQ(runOnEngine(engine, [](LmInEngine&) -> LmImage* { return nullptr; }, kLeaveEngineBarrier), nullptr);
}

TEST_F(EngineWithSession, BarrierDoesNotMarkThroughAnEndedSession)
{
    LmSession* doomed = new TestSession(*engine, nullptr);
    const int code = runOnSession(doomed, [](LmInSession& s) -> int {
        // From here on the handle is stale. The barrier has to check it again before it marks the
        // engine, because reaching the engine through the dead session would read freed memory.
        delete &s;
        throw std::runtime_error("fault after ending");
    });
    EXPECT_EQ(code, LmUnexpected);
    EXPECT_FALSE(engine->broken) << "the handle no longer designates a live session";
}

TEST(NewHandler, IsSuspendedInsideEntryPointsAndRestoredAfter)
{
    std::set_new_handler(hostNewHandler);
    LmEngine* engine = LmInit();
    EXPECT_EQ(std::get_new_handler(), hostNewHandler);
    // Starts as the host's handler, so a null found later must have been stored by the body.
    std::new_handler inside = hostNewHandler;
    EXPECT_EQ(runOnEngine(engine, [&](LmInEngine&) -> int {
                  inside = std::get_new_handler();
                  throw std::runtime_error("fault");
              }),
              LmUnexpected);
    EXPECT_EQ(inside, nullptr);
    EXPECT_EQ(std::get_new_handler(), hostNewHandler) << "restored on the exceptional way out";
    engine->broken = false;
    EXPECT_EQ(LmFinish(engine), LmOk);
    std::set_new_handler(nullptr);
}

// Two engines on two threads whose calls overlap: the first call leaves while the second is
// still inside. The second must keep running without a handler, and the host's handler
// must be back once both have left.
TEST(NewHandler, OverlappingCallsOnTwoThreadsRestoreTheHostHandler)
{
    std::set_new_handler(hostNewHandler);
    LmEngine* first = LmInit();
    LmEngine* second = LmInit();
    // The latches force one order: first enters, second enters, first leaves, second looks. If
    // each call simply saved and restored the handler, the second would save null, the first would
    // bring the host's handler back too early, and the second would leave null behind.
    std::latch firstInside(1), secondInside(1), firstLeft(1);
    std::new_handler seenBySecondAfterFirstLeft = hostNewHandler;

    std::thread a([&] {
        runOnEngine(first, [&](LmInEngine&) {
            firstInside.count_down();
            secondInside.wait();
            return int(LmOk);
        });
        // Counted down after runOnEngine has returned, so the second body looks once the first
        // call has fully left.
        firstLeft.count_down();
    });
    std::thread b([&] {
        firstInside.wait();
        runOnEngine(second, [&](LmInEngine&) {
            secondInside.count_down();
            firstLeft.wait();
            seenBySecondAfterFirstLeft = std::get_new_handler();
            return int(LmOk);
        });
    });
    a.join();
    b.join();

    EXPECT_EQ(seenBySecondAfterFirstLeft, nullptr);
    EXPECT_EQ(std::get_new_handler(), hostNewHandler);
    EXPECT_EQ(LmFinish(first), LmOk);
    EXPECT_EQ(LmFinish(second), LmOk);
    std::set_new_handler(nullptr);
}
