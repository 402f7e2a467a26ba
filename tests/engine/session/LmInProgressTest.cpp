/*
 * Drives progress reporters with a clock that moves when a test advances it, so the throttle can
 * be checked to the microsecond without waiting. A report goes from setProgress or askCaller
 * through the throttle to recordCall, which logs the percentage and returns the answer the test
 * has planted; a heeded cancel answer comes back as LmExCancel. Reporters live in inner blocks
 * because their destructor may send a last 100, so the log is compared after the block closes. The
 * final tests cover the percentage conversion and the message buffer that reporters flush.
 */
#include "engine/session/LmInProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct CallbackLog {
    std::vector<int> percents;
    // Returned from the callback; 0 lets the operation go on, and tests plant kCancelAnswer here
    // to request a cancel.
    int answer = 0;
};

int recordCall(int percent, void* userData)
{
    auto* log = static_cast<CallbackLog*>(userData);
    log->percents.push_back(percent);
    return log->answer;
}

// A reporter over a hand-driven clock and a logging callback.
struct ProgressFixture : ::testing::Test {
    std::chrono::steady_clock::time_point now{};
    CallbackLog log;

    LmInProgress reporter(bool cancellable)
    {
        // The lambda reads the fixture's clock through this at every call, so later changes to now
        // reach a reporter already made.
        return LmInProgress(recordCall, &log, "Test", cancellable, [this] { return now; });
    }
    // One microsecond more than the throttle, since a report at exactly the throttle is still
    // withheld.
    void pastThrottle() { now += LmInProgress::kThrottle + 1us; }
};

using Percents = std::vector<int>;

} // namespace

TEST_F(ProgressFixture, ThrottlesAllButCompletion)
{
    {
        LmInProgress progress = reporter(false);
        now += 50ms;
        progress.setProgress(0.5f, "");
        EXPECT_FLOAT_EQ(progress.fraction(), 0.5f) << "recorded even when not passed on";
        now += 50ms;
        progress.setProgress(0.55f, ""); // exactly the throttle: still too soon
        now += 1us;
        // By now 100.001 ms have passed since construction, so 60 goes out; 0.7 comes at the same
        // instant and is withheld, while 1.0 passes regardless of the clock.
        progress.setProgress(0.6f, "");
        progress.setProgress(0.7f, "");
        progress.setProgress(1.0f, "");
        progress.setProgress(1.0f, "");
        EXPECT_EQ(log.percents, (Percents{60, 100, 100}));
    }
    EXPECT_EQ(log.percents, (Percents{60, 100, 100})) << "completion was reported already";
}

TEST_F(ProgressFixture, DestructionCompletesAnUnfinishedOperation)
{
    { LmInProgress silent = reporter(false); }
    EXPECT_EQ(log.percents, (Percents{100}));

    log.percents.clear();
    {
        LmInProgress progress = reporter(true);
        pastThrottle();
        progress.setProgress(0.4f, "");
    }
    EXPECT_EQ(log.percents, (Percents{40, 100}));
}

TEST_F(ProgressFixture, CancellableReporterCancelsOnce)
{
    log.answer = LmInProgress::kCancelAnswer;
    {
        LmInProgress progress = reporter(true);
        pastThrottle();
        // The callback receives 30 first, and its answer then raises the exception. From here the
        // reporter is no longer cancellable, so the same answer to 40 and 100 has no effect.
        EXPECT_THROW(progress.setProgress(0.3f, ""), LmExCancel);
        EXPECT_TRUE(progress.cancelled());
        EXPECT_FALSE(progress.cancellable());
        pastThrottle();
        EXPECT_NO_THROW(progress.setProgress(0.4f, ""));
        EXPECT_NO_THROW(progress.setProgress(1.0f, ""));
    }
    EXPECT_EQ(log.percents, (Percents{30, 40, 100})) << "reports go on after the cancel, and no 100 follows";

    log.percents.clear();
    {
        LmInProgress progress = reporter(true);
        EXPECT_NO_THROW(progress.setProgress(0.2f, "")) << "throttled: the callback is not asked";
    }
    EXPECT_EQ(log.percents, (Percents{100})) << "the final report cannot cancel";
}

TEST_F(ProgressFixture, NonCancellableReporterIgnoresCancel)
{
    log.answer = LmInProgress::kCancelAnswer;
    {
        LmInProgress progress = reporter(false);
        pastThrottle();
        EXPECT_NO_THROW(progress.setProgress(0.3f, ""));
        EXPECT_FALSE(progress.cancelled());
    }
    EXPECT_EQ(log.percents, (Percents{30, 100}));
}

// While Cancel is not heeded the reports still reach the callback, whose Cancel is ignored; once
// it is heeded again the next Cancel counts.
TEST_F(ProgressFixture, ReportsGoOnWhileCancelIsNotHeeded)
{
    log.answer = LmInProgress::kCancelAnswer;
    {
        LmInProgress progress = reporter(true);
        // heedCancel returns the previous setting, so a caller can put it back: true here, false
        // in the later call.
        EXPECT_TRUE(progress.heedCancel(false));
        pastThrottle();
        EXPECT_NO_THROW(progress.setProgress(0.3f, ""));
        pastThrottle();
        // The throttle has expired, so the missing second 30 in the log comes from the unheeded
        // cancel rather than from timing.
        EXPECT_NO_THROW(progress.askCaller());
        EXPECT_FALSE(progress.cancelled());
        EXPECT_FALSE(progress.heedCancel(true));
        pastThrottle();
        EXPECT_THROW(progress.setProgress(0.4f, ""), LmExCancel);
    }
    EXPECT_EQ(log.percents, (Percents{30, 40})) << "asking repeats nothing while Cancel is not heeded";
}

TEST_F(ProgressFixture, ResetLeavesAnIdleReporterThatEndsSilently)
{
    {
        LmInProgress progress = reporter(true);
        pastThrottle();
        progress.setProgress(0.5f, "");
        progress.reset();
        log.answer = LmInProgress::kCancelAnswer;
        EXPECT_FLOAT_EQ(progress.fraction(), 0.0f);
        EXPECT_FALSE(progress.cancellable());
        EXPECT_STREQ(progress.name(), "");
        progress.setProgress(1.0f, "");
        EXPECT_FALSE(progress.cancelled()) << "an idle reporter never throws";
        progress.autoDestruct = false;
        // The clock has not moved since the 100, so this is withheld. It leaves the operation
        // unfinished, so that the silence at destruction is due to autoDestruct and not to the
        // earlier completion.
        progress.setProgress(0.5f, "");
    }
    EXPECT_EQ(log.percents, (Percents{50, 100})) << "no report at destruction without autoDestruct";
}

// Asking the caller again (what a waiting or silent thread's cancel point does) re-sends the
// last fraction under the same throttle, cancels as a report does, and leaves a reporter that
// cannot be cancelled alone.
TEST_F(ProgressFixture, AskingTheCallerRepeatsTheLastFractionUnderTheThrottle)
{
    {
        LmInProgress progress = reporter(true);
        pastThrottle();
        progress.setProgress(0.25f, "");
        progress.askCaller();
        EXPECT_EQ(log.percents, (Percents{25})) << "asked just after a report";
        pastThrottle();
        progress.askCaller();
        EXPECT_EQ(log.percents, (Percents{25, 25}));

        log.answer = LmInProgress::kCancelAnswer;
        pastThrottle();
        EXPECT_THROW(progress.askCaller(), LmExCancel);
        EXPECT_TRUE(progress.cancelled());
        pastThrottle();
        EXPECT_NO_THROW(progress.askCaller()) << "cancelled once";
    }
    EXPECT_EQ(log.percents, (Percents{25, 25, 25})) << "no 100 after the cancel";

    log.percents.clear();
    {
        LmInProgress progress = reporter(false);
        pastThrottle();
        progress.askCaller();
        EXPECT_FALSE(progress.cancelled());
    }
    EXPECT_EQ(log.percents, (Percents{100})) << "nobody asks whether to stop what cannot stop";
}

// A reporter is the operation of the thread that made it until it is reset or destroyed; then
// the outer one is back.
TEST_F(ProgressFixture, IsTheConstructingThreadsOperationUntilResetOrDestroyed)
{
    EXPECT_EQ(currentOperation(), nullptr);
    {
        LmInProgress outer = reporter(true);
        EXPECT_EQ(currentOperation(), &outer);
        {
            LmInProgress inner = reporter(true);
            EXPECT_EQ(currentOperation(), &inner);
            // After the reset the inner reporter is no longer current, so its destructor must
            // leave the outer one in place.
            inner.reset();
            EXPECT_EQ(currentOperation(), &outer);
        }
        EXPECT_EQ(currentOperation(), &outer);
    }
    EXPECT_EQ(currentOperation(), nullptr);
}

TEST(ProgressPercent, IsTheLowByteOfTheTruncatedPercentage)
{
    struct Case {
        float fraction;
        int percent;
    };
    // Truncation rather than rounding gives 99 for 0.999. The last two cases leave the byte range:
    // 256 has the low byte 0, and -50 wraps to 256 - 50 = 206.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f / 3.0f, 33}, Case{0.999f, 99}, Case{1.0f, 100}, Case{1.01f, 101},
                         Case{2.56f, 0}, Case{-0.5f, 206}})
        EXPECT_EQ(callbackPercent(c.fraction), c.percent) << c.fraction;
}

namespace {

// Global because the message callback has no user-data parameter through which a test could pass
// its log.
struct MessageLog {
    std::vector<std::uint32_t> words;
    std::vector<std::string> texts;
} messageLog;

void recordMessages(std::uint32_t word, std::uint32_t reserved, std::size_t length, const char* text)
{
    // Two entries per call, so the two flushes in the test leave four words.
    messageLog.words.push_back(word);
    messageLog.words.push_back(reserved);
    messageLog.texts.emplace_back(text, length);
}

} // namespace

TEST(EngineMessages, ReportersHandTheBufferToTheMessageCallback)
{
    messageLog = {};
    EngineMessages& messages = engineMessages();
    messages.buffer << "kept";
    { LmInProgress progress(nullptr, nullptr, "Test", false); }
    EXPECT_EQ(messages.buffer.str(), "kept") << "without a callback a flush touches nothing";

    messages.callback = recordMessages;
    // A non-zero value, so that the zeros seen by the callback and the 7 found afterwards show the
    // word being cleared for the call and then restored.
    messages.word = 7;
    {
        LmInProgress progress(nullptr, nullptr, "Test", false);
        progress.reset();
        EXPECT_EQ(messageLog.texts, (std::vector<std::string>{"kept"}));
        messages.buffer << "more";
    }
    EXPECT_EQ(messageLog.texts, (std::vector<std::string>{"kept", "more"}));
    EXPECT_EQ(messageLog.words, (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(messages.word, 7u) << "the word gets its value back";
    EXPECT_EQ(messages.buffer.str(), "");

    // Reporters reach this record without being handed it, so it is shared state; a callback left
    // set would send later tests' messages to messageLog.
    messages.callback = nullptr;
    messages.word = 0;
}
