#include "engine/base/PageArray.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

char* mapOrThrow(std::size_t bytes)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(pages);
}

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The bytes mapped for an array of `bytes`: a dense array of a large page or more takes whole
// large pages, its last one too, as it is written whole anyway.
std::size_t mappedBytes(std::size_t bytes, PageUse use)
{
    if (use == PageUse::sparse || bytes < kLargePageBytes)
        return bytes;
    return roundUp(bytes, kLargePageBytes);
}

// Whole large pages on a large-page boundary (the system gives large pages only to aligned
// ranges inside a mapping): maps a large page more, then returns the unused head and tail.
char* mapLargePages(std::size_t bytes)
{
    const std::size_t spanBytes = bytes + kLargePageBytes;
    char* span = mapOrThrow(spanBytes);
    const auto address = reinterpret_cast<std::uintptr_t>(span);
    char* start = span + (roundUp(address, kLargePageBytes) - address);
    if (start != span)
        munmap(span, std::size_t(start - span));
    if (start + bytes != span + spanBytes)
        munmap(start + bytes, std::size_t(span + spanBytes - (start + bytes)));
    return start;
}

} // namespace

void* mapZeroedPages(std::size_t bytes, PageUse use)
{
    if (bytes == 0)
        return nullptr;
    if (bytes > std::size_t(-1) - 2 * kLargePageBytes) // more than any system gives, and no room to round up
        throw std::bad_alloc();
    const std::size_t mapped = mappedBytes(bytes, use);
    if (mapped == bytes)
        return mapOrThrow(bytes);
    char* pages = mapLargePages(mapped);
    madvise(pages, mapped, MADV_HUGEPAGE); // advice only: without large pages the array works alike
    return pages;
}

void unmapPages(void* pages, std::size_t bytes, PageUse use) noexcept
{
    if (pages)
        munmap(pages, mappedBytes(bytes, use));
}

void adviseDensePages(void* start, std::size_t bytes) noexcept
{
    const auto first = roundUp(reinterpret_cast<std::uintptr_t>(start), kLargePageBytes);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / kLargePageBytes * kLargePageBytes;
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // advice only, as above
}
