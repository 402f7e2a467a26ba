#ifndef TW_IO_TWPIXELVIEW_H
#define TW_IO_TWPIXELVIEW_H

#include <QtGlobal>

#include <cstdint>
#include <memory>

// The most pixels an image may have. Every reader checks a file's size against it before it
// allocates anything, so a damaged or hostile header cannot ask for gigabytes. A 16-bit
// four-channel image of this size takes 1 GiB, and its rows still fit the engine's 32-bit
// byte counts.
constexpr qint64 kTwMaxImagePixels = qint64(1) << 27;

// Why an image reader could not read an image.
enum class TwReadFailure {
    None,
    NotThisFormat, // the bytes are not of the reader's format at all
    Unsupported,   // of the format, but a kind of image the reader does not read
    TooLarge,      // more pixels than the limit
    OutOfMemory,
    Damaged        // cut short, or damaged in its header or its pixels
};

// Four-channel pixels somewhere in memory, channels in the order B, G, R, A, 8 or 16 bits
// each. A view owns nothing; it also describes the caller's buffers handed to the holder.
struct TwPixelView {
    qint32 width = 0;
    qint32 height = 0;
    uchar* pixels = nullptr; // pixel (0, 0)
    qint32 bytesPerRow = 0;

    bool isNull() const { return pixels == nullptr; }
    uchar* row(qint32 y) const { return pixels + qptrdiff(y) * bytesPerRow; }
    quint16* row16(qint32 y) const { return reinterpret_cast<quint16*>(row(y)); }
    // True when the rows follow each other without padding, for pixels of this many bytes.
    bool isUnpadded(int bytesPerPixel) const { return bytesPerRow == width * bytesPerPixel; }
    // True when the view has pixels, positive sides and rows long enough for them.
    bool holds(int bytesPerPixel) const
    {
        return pixels && width > 0 && height > 0 && qint64(bytesPerRow) >= qint64(width) * bytesPerPixel;
    }
};

// A pixel view over memory of its own, rows padded to a multiple of 4 bytes (exactly the
// row of a four-channel image). Large buffers ask the system for huge pages: touching the
// megabytes of a photograph page by page costs more than reading or writing its file.
class TwOwnedBuffer {
public:
    TwOwnedBuffer() = default;
    TwOwnedBuffer(TwOwnedBuffer&& other) noexcept;
    TwOwnedBuffer& operator=(TwOwnedBuffer&& other) noexcept;

    // Allocates width x height pixels of bytesPerPixel bytes (4 or 8), uninitialised. False,
    // leaving the buffer empty, for sides that are not positive, more than kTwMaxImagePixels
    // pixels, or when memory runs out.
    bool allocate(qint32 width, qint32 height, int bytesPerPixel);
    void release();

    const TwPixelView& view() const { return view_; }
    bool isEmpty() const { return !memory_; }

private:
    struct Release {
        void operator()(uchar* memory) const;
    };
    std::unique_ptr<uchar, Release> memory_;
    TwPixelView view_;
};

#endif
