/*
 * Keeps one operation pointer per thread, which scopes replace and put back and cancel points
 * read; nested scopes must therefore end in reverse order.
 */
#include "engine/base/Cancellation.h"

namespace {
thread_local OperationCancel* current = nullptr;
}

CancelScope::CancelScope(OperationCancel* operation) noexcept : previous_(current)
{
    current = operation;
}

CancelScope::~CancelScope() { current = previous_; }

UncancellableStretch::UncancellableStretch() noexcept : operation_(current)
{
    if (operation_)
        heeded_ = operation_->heedCancel(false);
}

UncancellableStretch::~UncancellableStretch()
{
    // Puts back the saved setting rather than true, so the end of an inner stretch leaves the
    // outer one unheeding.
    if (operation_)
        operation_->heedCancel(heeded_);
}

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
