// Waiting for work on other threads while the operation's caller is still answered.
//
// Example (a worker beside the calling thread):
//     RunningWork running;
//     running.add();
//     PooledThread worker([&] { work(); running.finished(); });
//     if (std::exception_ptr e = running.wait())
//         ...   // the caller cancelled meanwhile; the work has ended all the same
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class RunningWork {
public:
    // How often a waiting thread of an operation passes a cancel point.
    static constexpr std::chrono::milliseconds kAnswerInterval{20};

    // Counts one more piece of work, before it starts.
    void add() noexcept;
    // Called by a piece of work as the last thing it does with this object.
    void finished() noexcept;

    // Returns once every piece added so far has finished. Meanwhile, when the calling thread works
    // for an operation (see Cancellation.h), it calls `meanwhile` every kAnswerInterval (a cancel
    // point unless told otherwise); the first exception that throws is kept, `meanwhile` is not
    // called again, and the exception is returned once the wait is over. So the pieces learn of a
    // cancel from their own cancel points, and the waiting thread throws only after they ended.
    std::exception_ptr wait(const std::function<void()>& meanwhile = {}) noexcept;

private:
    std::mutex mutex_;
    std::condition_variable allFinished_;
    int running_ = 0;
};
