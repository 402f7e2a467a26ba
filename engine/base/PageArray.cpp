#include "engine/base/PageArray.h"

#include <new>

#include <sys/mman.h>

void* mapZeroedPages(std::size_t bytes, PageUse use)
{
    if (bytes == 0)
        return nullptr;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    if (use == PageUse::dense)
        madvise(pages, bytes, MADV_HUGEPAGE); // advice only: without large pages the array works alike
    return pages;
}

void unmapPages(void* pages, std::size_t bytes) noexcept
{
    if (pages)
        munmap(pages, bytes);
}
