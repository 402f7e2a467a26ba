#include "engine/base/PooledThread.h"

#include "engine/base/Cancellation.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pooled_thread_detail {

// Whose move it is: the borrower hands a body over (parked -> working), the thread runs it
// (-> finished), the borrower's join takes the thread back (-> parked). `ending` tells a
// parked thread to return.
enum class Turn : int { parked, working, finished, ending };

class ParkedThread {
public:
    ParkedThread() : thread_([this] { serve(); }) {}

    void start(std::function<void()> body, OperationCancel* operation) noexcept
    {
        body_ = std::move(body);
        operation_ = operation;
        turn_.store(Turn::working, std::memory_order_release);
        turn_.notify_one();
    }

    void waitUntilFinished() noexcept
    {
        for (Turn t = turn_.load(std::memory_order_acquire); t != Turn::finished;
             t = turn_.load(std::memory_order_acquire))
            turn_.wait(t, std::memory_order_acquire);
        turn_.store(Turn::parked, std::memory_order_relaxed);
    }

    void end() noexcept
    {
        turn_.store(Turn::ending, std::memory_order_release);
        turn_.notify_one();
        thread_.join();
    }

private:
    void serve() noexcept
    {
        for (;;) {
            Turn t = turn_.load(std::memory_order_acquire);
            for (; t != Turn::working && t != Turn::ending; t = turn_.load(std::memory_order_acquire))
                turn_.wait(t, std::memory_order_acquire);
            if (t == Turn::ending)
                return;
            {
                const CancelScope scope(operation_);
                body_();
            }
            // The body's captures may point into the borrower's frame: drop them before it goes on.
            body_ = nullptr;
            turn_.store(Turn::finished, std::memory_order_release);
            turn_.notify_one();
        }
    }

    std::function<void()> body_;
    OperationCancel* operation_ = nullptr; // the borrower's, for the body's cancel points
    std::atomic<Turn> turn_{Turn::parked};
    std::thread thread_; // last: it starts once the members it reads exist
};

namespace {

class Pool {
public:
    ParkedThread& take()
    {
        std::lock_guard lock(mutex_);
        if (!parked_.empty()) {
            ParkedThread* thread = parked_.back();
            parked_.pop_back();
            return *thread;
        }
        // Reserved first, so that parking never allocates and a failed start changes nothing.
        owned_.reserve(owned_.size() + 1);
        parked_.reserve(owned_.size() + 1);
        owned_.push_back(std::make_unique<ParkedThread>());
        return *owned_.back();
    }

    void park(ParkedThread& thread) noexcept
    {
        std::lock_guard lock(mutex_);
        parked_.push_back(&thread);
    }

    void endParked() noexcept
    {
        // Under the lock, so that nobody takes a thread being ended; a parked thread returns
        // without needing the lock.
        std::lock_guard lock(mutex_);
        const auto firstParked = std::partition(owned_.begin(), owned_.end(), [this](const auto& thread) {
            return std::find(parked_.begin(), parked_.end(), thread.get()) == parked_.end();
        });
        for (auto thread = firstParked; thread != owned_.end(); ++thread)
            (*thread)->end();
        owned_.erase(firstParked, owned_.end());
        parked_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ParkedThread>> owned_;
    std::vector<ParkedThread*> parked_; // capacity kept at owned_.size()
};

// Never destroyed: see the header.
Pool& pool()
{
    static Pool& instance = *new Pool;
    return instance;
}

} // namespace
} // namespace pooled_thread_detail

using pooled_thread_detail::pool;

PooledThread::PooledThread(std::function<void()> body) : thread_(&pool().take())
{
    thread_->start(std::move(body), currentOperation());
}

PooledThread::PooledThread(PooledThread&& other) noexcept : thread_(std::exchange(other.thread_, nullptr)) {}

PooledThread& PooledThread::operator=(PooledThread&& other) noexcept
{
    if (this != &other) {
        join();
        thread_ = std::exchange(other.thread_, nullptr);
    }
    return *this;
}

PooledThread::~PooledThread() { join(); }

void PooledThread::join() noexcept
{
    if (thread_ == nullptr)
        return;
    thread_->waitUntilFinished();
    pool().park(*std::exchange(thread_, nullptr));
}

void endParkedThreads() noexcept { pool().endParked(); }
