// Makes each allocation of an entry-point call fail in turn, to show what the call leaves.
#pragma once

#include "tests/engine/AllocationFailure.h"
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <vector>

// Runs `call` on a fresh `height` x `width` session readied by `prepare`, with the first, the
// second, ... of its allocations failing, until a run needs no more allocations than were
// allowed; that run must succeed. A failure inside the operation must be rolled back: the call
// answers LmOutOfMemory, the statuses are as before and `checkRolledBack(session)` checks the
// rest. A failure the call cannot roll back answers LmUnexpected and breaks the engine, which
// only a call that `mayBreak` may do. At least `minRolledBack` failures must be rolled back.
template <typename Prepare, typename Call, typename CheckRolledBack>
void expectEachFailedAllocationRolledBack(int height, int width, Prepare prepare, Call call, bool mayBreak,
                                          CheckRolledBack checkRolledBack, int minRolledBack)
{
    int rolledBack = 0;
    for (long n = 0;; ++n) {
        SessionFixture f(height, width);
        prepare(f);
        const std::vector<int> before = f.statuses();
        int code = LmOk;
        if (!allocation_failure::runFailingAfter(n, [&] { code = call(f); })) {
            EXPECT_EQ(code, LmOk);
            break;
        }
        SCOPED_TRACE(n);
        if (code == LmUnexpected && mayBreak) {
            EXPECT_TRUE(f.engine->broken);
            continue;
        }
        ASSERT_EQ(code, LmOutOfMemory);
        ++rolledBack;
        EXPECT_EQ(f.statuses(), before);
        checkRolledBack(f);
    }
    EXPECT_GE(rolledBack, minRolledBack);
}
