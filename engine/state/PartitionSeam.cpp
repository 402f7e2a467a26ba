#include "engine/state/PartitionSeam.h"

#include <stdexcept>

namespace {

void partitionUnavailable(ClassificationState&, ProgressSpan)
{
    throw std::logic_error("The colour partition is not available in this build.");
}

} // namespace

PartitionFunction& partitionFunction()
{
    static PartitionFunction function = partitionUnavailable;
    return function;
}
