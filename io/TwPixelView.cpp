#include "io/TwPixelView.h"

#include <cstdlib>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Memory for `bytes`, aligned to huge pages when it spans several, so the system can back it
// with them (where it offers them only on request); null when there is none.
uchar* allocatePixels(size_t bytes)
{
    if (bytes < 2 * kHugePage)
        return static_cast<uchar*>(std::malloc(bytes));
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (memory)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<uchar*>(memory);
}

} // namespace

void TwOwnedBuffer::Release::operator()(uchar* memory) const { std::free(memory); }

TwOwnedBuffer::TwOwnedBuffer(TwOwnedBuffer&& other) noexcept
    : memory_(std::move(other.memory_)), view_(std::exchange(other.view_, {}))
{
}

TwOwnedBuffer& TwOwnedBuffer::operator=(TwOwnedBuffer&& other) noexcept
{
    memory_ = std::move(other.memory_);
    view_ = std::exchange(other.view_, {});
    return *this;
}

bool TwOwnedBuffer::allocate(qint32 width, qint32 height, int bytesPerPixel)
{
    release();
    if (width <= 0 || height <= 0 || qint64(width) * height > kTwMaxImagePixels)
        return false;
    const qint64 bytesPerRow = (qint64(width) * bytesPerPixel + 3) / 4 * 4;
    memory_.reset(allocatePixels(size_t(bytesPerRow * height)));
    if (!memory_)
        return false;
    view_ = {width, height, memory_.get(), qint32(bytesPerRow)};
    return true;
}

void TwOwnedBuffer::release()
{
    memory_.reset();
    view_ = {};
}
