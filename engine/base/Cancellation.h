// How the work of an engine operation stops soon after its caller cancels it, on whatever
// thread the work runs.
//
// An operation's progress reporter asks the caller's callback whether to go on; it is also the
// operation's OperationCancel. The thread that runs the operation installs it (CancelScope) for
// the operation's duration, and every thread that takes part inherits it: a PooledThread runs
// its body in the scope of the thread that borrowed it, so worker runs and side work do too.
// Long loops pass a cancelPoint() now and then, on any of these threads:
//   - once the operation is cancelled, every cancel point throws LmExCancel, so all threads stop;
//   - otherwise the point asks the caller again, at most ten times a second in all (the reporter
//     keeps to its throttle), and throws LmExCancel when the answer cancels.
// So a thread that waits for others, or computes for long without reporting, still lets the
// caller's Cancel through. Outside an operation (a stage called on its own, as tests do) a cancel
// point does nothing. Every ProgressSpan::set is a cancel point too.
//
// A stretch that must run to its end once begun (writing a finished result back) is an
// UncancellableStretch: its progress still reaches the caller, but Cancel is not heeded.
//
// Example (a flood on a worker thread, silent, but stopping with its operation):
//     for (std::size_t taken = 1; !queue.empty(); ++taken) {
//         if (taken % 4096 == 0)
//             cancelPoint();
//         ...
//     }
#pragma once

// Thrown out of a progress report or a cancel point when the caller cancelled the operation.
struct LmExCancel {};

// The cancel state of one engine operation, shared by every thread that works for it.
class OperationCancel {
public:
    // Whether the operation has been cancelled. Any thread.
    virtual bool cancelled() const noexcept = 0;
    // Asks the caller whether to go on, unless that was done just now or another thread is
    // asking; throws LmExCancel when the answer cancels the operation. Any thread.
    virtual void askCaller() = 0;
    // Whether the caller's Cancel is heeded from now on; returns whether it was. While it is
    // not, askCaller asks nothing and progress reports throw nothing.
    virtual bool heedCancel(bool heed) noexcept = 0;

protected:
    ~OperationCancel() = default;
};

// Makes `operation` (may be null: none) the one the calling thread works for until the scope
// ends; scopes nest.
class CancelScope {
public:
    explicit CancelScope(OperationCancel* operation) noexcept;
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    OperationCancel* previous_;
};

// While it lives, the calling thread's operation (if any) runs on whatever its caller answers:
// cancel points neither ask nor throw, and progress reports reach the caller without throwing.
// The operation must not have been cancelled yet. Stretches nest.
class UncancellableStretch {
public:
    UncancellableStretch() noexcept;
    ~UncancellableStretch();
    UncancellableStretch(const UncancellableStretch&) = delete;
    UncancellableStretch& operator=(const UncancellableStretch&) = delete;

private:
    OperationCancel* operation_;
    bool heeded_ = false;
};

// The operation the calling thread works for, or null.
OperationCancel* currentOperation() noexcept;

// Throws LmExCancel when the calling thread's operation has been cancelled or its caller
// cancels it now; does nothing on a thread that works for no operation.
void cancelPoint();
