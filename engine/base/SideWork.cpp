/*
 * Runs a callable on a pooled thread or, failing that, inside the constructor; either way run()
 * parks its exception in failure_ until finish() has joined the thread and rethrows it.
 */
#include "engine/base/SideWork.h"

#include "engine/base/ProcessorCount.h"

#include <system_error>
#include <utility>

SideWork::SideWork(std::function<void()> work) : work_(std::move(work))
{
    if (orvane::utility::activeProcessorCount() > 1) {
        // Counted before the thread starts, so its finished() always has a matching add().
        running_.add();
        try {
            thread_ = PooledThread([this] {
                run();
                running_.finished();
            });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the work runs here instead.
            running_.finished();
        }
    }
    run();
}

SideWork::~SideWork()
{
    if (thread_.joinable()) {
        running_.wait();
        thread_.join();
    }
}

void SideWork::run() noexcept
{
    try {
        work_();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void SideWork::finish()
{
    std::exception_ptr waiting;
    if (thread_.joinable()) {
        waiting = running_.wait();
        thread_.join();
    }
    // The work's own exception wins; one met while waiting is then dropped.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    if (waiting)
        std::rethrow_exception(waiting);
}
