#include "engine/base/RunningWork.h"

#include "engine/base/Cancellation.h"

void RunningWork::add() noexcept
{
    std::lock_guard lock(mutex_);
    ++running_;
}

void RunningWork::finished() noexcept
{
    // Notified under the lock: once the waiter sees the count at 0 it may destroy this object,
    // and by then nothing here touches it any more.
    std::lock_guard lock(mutex_);
    if (--running_ == 0)
        allFinished_.notify_all();
}

std::exception_ptr RunningWork::wait(const std::function<void()>& meanwhile) noexcept
{
    std::unique_lock lock(mutex_);
    if (currentOperation() == nullptr) {
        allFinished_.wait(lock, [this] { return running_ == 0; });
        return nullptr;
    }
    std::exception_ptr failure;
    while (!allFinished_.wait_for(lock, kAnswerInterval, [this] { return running_ == 0; })) {
        if (failure)
            continue;
        lock.unlock();
        try {
            if (meanwhile)
                meanwhile();
            else
                cancelPoint();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
    }
    return failure;
}
