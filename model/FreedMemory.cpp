/*
 * Sets glibc malloc limits that hold for the whole process, not just the calling thread.
 */
#include "model/FreedMemory.h"

#include <malloc.h>

#include <mutex>

namespace {

constexpr int kMappedOnItsOwnBytes = 32 << 20;
constexpr int kKeptAtTheTopBytes = 2 << 20;

} // namespace

void twLimitRetainedMemory()
{
    static std::once_flag limited;
    // Setting these thresholds also turns off glibc's own adjustment of them.
    std::call_once(limited, [] {
        ::mallopt(M_MMAP_THRESHOLD, kMappedOnItsOwnBytes);
        ::mallopt(M_TRIM_THRESHOLD, kKeptAtTheTopBytes);
    });
}

void twGiveBackFreedMemory() { ::malloc_trim(0); }
