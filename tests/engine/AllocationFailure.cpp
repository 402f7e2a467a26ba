#include "tests/engine/AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> remaining{-1};
std::atomic<bool> hasFailed{false};
std::atomic<long> liveCount{0};
} // namespace

namespace allocation_failure {
void failAfter(long n)
{
    hasFailed = false;
    remaining = n;
}
void disarm() { remaining = -1; }
bool failed() { return hasFailed; }
long live() { return liveCount; }
} // namespace allocation_failure

void* operator new(std::size_t size)
{
    const long n = remaining.load();
    if (n >= 0) {
        remaining = n - 1;
        if (n == 0) {
            hasFailed = true;
            throw std::bad_alloc();
        }
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    ++liveCount;
    return p;
}

void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    --liveCount;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// The no-throw form (std::stable_sort's buffer, for one) must come from the same heap as the
// others, since the plain delete above frees what it gives; it counts towards a planned failure.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
