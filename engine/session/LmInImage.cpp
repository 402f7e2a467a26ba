/*
 * Builds, registers and frees engine images, and checks or wraps the pixels of an image record.
 * Construction signs the handle first, then obtains or borrows pixels, and enters the engine's set
 * last; destruction frees owned pixels and leaves the set. Construction of owning images and later
 * allocation go through one routine, so both get the same rounding and range checks.
 */
#include "engine/session/LmInImage.h"

#include "engine/session/LmInEngine.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Works in 64 bits: 10 with a multiple of 8 gives 17 / 8 * 8 = 16. A multiple of 0 means no
// rounding and must not reach the division.
std::int64_t roundUp(std::int64_t value, std::uint32_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

} // namespace

LmInImage::LmInImage(LmInEngine* engine, std::int32_t width, std::int32_t height, std::int32_t format,
                     std::uint32_t alignment)
    : LmImage{width, height, 0, format, nullptr}, LmSigned(static_cast<LmImage*>(this), HandleKind::Image),
      engine(engine), alignment(alignment)
{
    if (width < 0)
        throw std::length_error("image width is negative");
    allocateRows(std::int64_t(width) * bytesPerPixel(format));
    enrol();
}

LmInImage::LmInImage(const LmImage& description, std::uint32_t alignment)
    : LmImage(description), LmSigned(static_cast<LmImage*>(this), HandleKind::Image), alignment(alignment)
{
}

LmInImage::LmInImage(const LmInImage& other)
    : LmImage(other), LmSigned(static_cast<LmImage*>(this), HandleKind::Image), engine(other.engine),
      buffer(other.buffer), alignment(other.alignment)
{
    enrol();
}

LmInImage::~LmInImage()
{
    if (owns)
        delete[] buffer;
    if (engine)
        engine->images.erase(this);
}

void LmInImage::allocate()
{
    allocateRows(stride);
}

void LmInImage::allocateRows(std::int64_t rowBytes)
{
    const std::int64_t newStride = roundUp(rowBytes, alignment);
    if (height < 0 || newStride < 0 || newStride > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("image geometry out of range");
    // The spare alignment - 1 bytes leave room to move the first row up: with alignment 16 and an
    // address 4 past a multiple, data starts 12 bytes in.
    const auto bytes = std::size_t(newStride) * std::size_t(height) + (alignment ? alignment - 1 : 0);
    // The allocation comes before the member writes, so a failed one leaves the image as it was.
    auto* raw = new std::uint8_t[bytes];
    buffer = raw;
    owns = true;
    stride = std::int32_t(newStride);
    const auto misalignment = alignment ? reinterpret_cast<std::uintptr_t>(raw) % alignment : 0;
    data = raw + (misalignment ? alignment - misalignment : 0);
}

void LmInImage::enrol()
{
    if (!engine)
        return;
    // The destructor does not run when a constructor throws, so an owned buffer is freed here; an
    // alias has owns false and leaves the shared pixels alone.
    try {
        engine->images.insert(this);
    } catch (...) {
        if (owns)
            delete[] buffer;
        throw;
    }
}

bool describesReadablePixels(const LmImage& image)
{
    return image.data && image.width > 0 && image.height > 0 &&
           std::int64_t(image.stride) >= std::int64_t(image.width) * bytesPerPixel(image.format);
}

blitz::Array<std::uint8_t, 2> wrapImageArray(const LmImage& image)
{
    return blitz::Array<std::uint8_t, 2>(static_cast<std::uint8_t*>(image.data),
                                         blitz::shape(image.height, image.width),
                                         blitz::TinyVector<blitz::diffType, 2>(image.stride, 1),
                                         blitz::neverDeleteData);
}
