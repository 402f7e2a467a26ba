/*
 * Checks that two pieces of work sharing one progress span report their mean, scaled to that span,
 * to a single recorder. The cases cover a known sequence of steps, two threads reporting at once,
 * and a cancel that must come out of the piece's own set call.
 */
#include "engine/base/SideBySideProgress.h"

#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

TEST(SideBySideProgress, ShowsTheMeanOfThePiecesAndMovesOnWhileTheSlowerOneFinishesAlone)
{
    ProgressRecorder recorder;
    SideBySideProgress both(spanOver(recorder, 0.2f, 0.6f));
    ProgressSpan first = both.first();
    ProgressSpan second = both.second();
    recorder.clear();

    first.set(0.5f);
    second.set(0.5f);
    first.set(1.0f); // the first piece has ended; the second goes on alone
    second.set(0.75f);
    second.set(1.0f);

    // The mean is mapped onto 0.2..0.6: with first at 1.0 and second at 0.75 it is 0.875, so 0.2 +
    // 0.4 x 0.875 = 0.55.
    const std::vector<float> expected{0.3f, 0.4f, 0.5f, 0.55f, 0.6f};
    ASSERT_EQ(recorder.fractions.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ(recorder.fractions[k], expected[k]) << "report " << k;
}

TEST(SideBySideProgress, PiecesOnTwoThreadsNeverMoveTheProgressBack)
{
    ProgressRecorder recorder; // reached by one thread at a time
    SideBySideProgress both(spanOver(recorder, 0.0f, 1.0f));
    const auto count = [](ProgressSpan span) {
        for (int k = 1; k <= 2000; ++k)
            span.set(float(k) / 2000.0f);
    };
    std::thread other(count, both.second());
    count(both.first());
    // The recorder is read below without a lock, so the other thread must have ended.
    other.join();

    EXPECT_TRUE(std::is_sorted(recorder.fractions.begin(), recorder.fractions.end()));
    ASSERT_FALSE(recorder.fractions.empty());
    EXPECT_FLOAT_EQ(recorder.fractions.back(), 1.0f);
}

TEST(SideBySideProgress, ACancelAnsweredToAPieceStopsIt)
{
    ProgressRecorder recorder;
    SideBySideProgress both(spanOver(recorder, 0.0f, 1.0f));
    ProgressSpan second = both.second();
    recorder.cancelAtReport = recorder.reports() + 1;
    EXPECT_THROW(second.set(0.5f), LmExCancel);
}
