// A thread borrowed from the engine's pool of parked threads, so that a stage spreading its work
// over threads does not start fresh ones every time.
//
// Constructing a PooledThread hands `body` to a parked thread, or to a newly started one when
// none is parked: concurrent borrowers, and a body borrowing threads of its own, never wait for
// one another. join() waits for the body to finish and parks the thread again for the next
// borrower. As with std::thread, the body must not throw, and what it wrote is visible to the
// thread that joined it. Unlike std::thread, destroying a PooledThread that was not joined
// joins it, and the thread keeps the processor affinity of the thread that first started it
// (`taskset` on the whole process reaches every thread alike). The body works for the borrowing
// thread's operation (Cancellation.h): its cancel points stop when that operation is cancelled.
//
// Parked threads live until endParkedThreads() or the end of the process: the pool is never
// destroyed, so no static destructor can find it gone, and a parked thread touches nothing
// but its own place in the pool.
//
// Example (one worker beside the calling thread):
//     PooledThread worker([&] { sumLeft = sum(left); });
//     sumRight = sum(right);
//     worker.join();
#pragma once

#include <functional>

namespace pooled_thread_detail {
class ParkedThread;
}

class PooledThread {
public:
    PooledThread() noexcept = default;
    // Throws std::system_error or std::bad_alloc, without running `body`, when no parked thread
    // is free and no new one can be started.
    explicit PooledThread(std::function<void()> body);
    PooledThread(PooledThread&& other) noexcept;
    PooledThread& operator=(PooledThread&& other) noexcept;
    ~PooledThread();

    bool joinable() const noexcept { return thread_ != nullptr; }
    // Waits for the body and gives the thread back to the pool.
    void join() noexcept;

private:
    pooled_thread_detail::ParkedThread* thread_ = nullptr;
};

// Ends the threads parked now and waits for them; threads still running a body are parked
// again when joined. Later borrowers start new threads.
void endParkedThreads() noexcept;
