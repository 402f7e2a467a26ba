// Stands in for the colour partition that Select is handed: records the level each call was
// asked for, reports through its span and can be told to fail.
#pragma once

#include <vector>

#include "engine/state/ClassificationState.h"

class FakePartition {
public:
    std::vector<int> levels;           // partitionLevel of the owner at each call
    std::vector<ClassificationState*> owners;
    bool cancel = false;               // throw LmExCancel after reporting half way

    // What Select calls; it refers to this object, which must outlive it.
    PartitionFunction function()
    {
        return [this](ClassificationState& owner, ProgressSpan span) {
            levels.push_back(owner.partitionLevel);
            owners.push_back(&owner);
            span.set(0.5f);
            if (cancel)
                throw LmExCancel();
        };
    }
};
