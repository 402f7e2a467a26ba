/*
 * Keeps the pointer in a local static, returned by reference so that assignments persist.
 */
#include "engine/state/PartitionSeam.h"

#include "engine/analysis/classification/Partition.h"

PartitionFunction& partitionFunction()
{
    static PartitionFunction function = classification::partitionClasses;
    return function;
}
