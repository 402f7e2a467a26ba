// Stands in for the colour partition while a test runs: records the level each call was
// asked for, reports through its span and can be told to fail.
#pragma once

#include <vector>

#include "engine/state/ClassificationState.h"
#include "engine/state/PartitionSeam.h"

class FakePartition {
public:
    FakePartition() : previous_(partitionFunction())
    {
        current() = this;
        partitionFunction() = &run;
    }
    ~FakePartition()
    {
        partitionFunction() = previous_;
        current() = nullptr;
    }
    FakePartition(const FakePartition&) = delete;
    FakePartition& operator=(const FakePartition&) = delete;

    std::vector<int> levels;           // partitionLevel of the owner at each call
    std::vector<ClassificationState*> owners;
    bool cancel = false;               // throw LmExCancel after reporting half way

private:
    static FakePartition*& current()
    {
        static FakePartition* instance = nullptr;
        return instance;
    }
    static void run(ClassificationState& owner, ProgressSpan span)
    {
        FakePartition& self = *current();
        self.levels.push_back(owner.partitionLevel);
        self.owners.push_back(&owner);
        span.set(0.5f);
        if (self.cancel)
            throw LmExCancel();
    }

    PartitionFunction previous_;
};
