// Engine images: the image object behind an image handle, and the pixel-format sizes.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/session/LmSigned.h"

#include <blitz/array.h>

#include <cstdint>

struct LmInEngine;

// Bytes per pixel of an engine pixel format; 0 for a code outside 0 to 3.
constexpr int bytesPerPixel(std::int32_t format)
{
    constexpr int sizes[] = {1, 4, 8, 8};
    return format >= 0 && format < 4 ? sizes[format] : 0;
}

// An engine image. Image handles point at its LmImage part. An image naming an engine is in
// that engine's `images` set for its whole life. Owning images free their buffer when
// destroyed; aliases and descriptions of caller memory never free pixels.
struct LmInImage : LmImage, LmSigned {
    bool owns = false;
    LmInEngine* engine = nullptr;
    std::uint8_t* buffer = nullptr; // the raw allocation, before alignment
    std::uint32_t alignment = 0;    // bytes; 0 for none

    // Owning image with uninitialised pixels. With an alignment a, rows start at multiples
    // of a and the stride is the row size rounded up to a multiple of a. Throws
    // std::length_error when the geometry does not fit the record (negative sizes, a stride
    // beyond 32 bits) and std::bad_alloc; a failed construction leaves nothing registered.
    LmInImage(LmInEngine* engine, std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t alignment);
    // Non-owning description of pixels that live elsewhere (or of none yet: see allocate).
    explicit LmInImage(const LmImage& description, std::uint32_t alignment = 0);
    // Alias: the same pixels and engine, never owning.
    LmInImage(const LmInImage& other);
    LmInImage& operator=(const LmInImage&) = delete;
    virtual ~LmInImage();

    // Gives an image without a buffer its own pixels for the current height and stride, the
    // stride first rounded up to a multiple of the alignment. Throws like the owning
    // constructor; the image is unchanged then.
    void allocate();

private:
    void allocateRows(std::int64_t rowBytes);
    void enrol();
};

// The image handle's object; the handle must have passed the image check.
inline LmInImage& imageOf(LmImage* handle) { return static_cast<LmInImage&>(*handle); }

// The caller's image can be read as described: pixels present, positive sizes, and rows no
// shorter than their pixels (in 64 bits, so that a huge width cannot wrap).
bool describesReadablePixels(const LmImage& image);

// A byte view (row, column) over an image's pixels, lower bounds (0, 0), row step `stride`.
// Neither copies nor owns the pixels.
blitz::Array<std::uint8_t, 2> wrapImageArray(const LmImage& image);
