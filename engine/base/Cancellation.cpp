#include "engine/base/Cancellation.h"

namespace {
thread_local OperationCancel* current = nullptr;
}

CancelScope::CancelScope(OperationCancel* operation) noexcept : previous_(current)
{
    current = operation;
}

CancelScope::~CancelScope() { current = previous_; }

OperationCancel* currentOperation() noexcept { return current; }

void cancelPoint()
{
    OperationCancel* const operation = current;
    if (operation == nullptr)
        return;
    if (operation->cancelled())
        throw LmExCancel();
    operation->askCaller();
}
