#include "io/TwPixelView.h"

#include <new>
#include <utility>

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
    memory_.reset(new (std::nothrow) uchar[size_t(bytesPerRow * height)]);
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
