#ifndef TW_IO_TWTIFFREADER_H
#define TW_IO_TWTIFFREADER_H

#include "io/TiffMessages.h"
#include "io/TwPixelView.h"

#include <QImage>
#include <QStringList>

#include <memory>

class QIODevice;
struct tiff;
struct TwTiffBytes;

// Reads the first image of a TIFF through libtiff from any device (a file, or bytes in
// memory). libtiff's errors and warnings go to handlers of this reader, which keep them;
// nothing is printed. The image's size is checked against the pixel limit before anything
// is allocated for it, and libtiff's own allocations are bounded by it.
class TwTiffReader {
public:
    struct Header {
        qint32 width = 0;
        qint32 height = 0;
        int bitsPerSample = 0;
        int samplesPerPixel = 0;
        int photometric = -1; // -1 when the tag is missing
        int planarConfig = 0;
        int sampleFormat = 0;
        bool tiled = false;
    };

    // The device must be open for reading and outlive the reader. A file is mapped into
    // memory (or, where it cannot be, read up to the size it had when it was opened); any
    // other device is read whole.
    explicit TwTiffReader(QIODevice& device, qint64 pixelLimit = kTwMaxImagePixels);
    ~TwTiffReader();
    TwTiffReader(const TwTiffReader&) = delete;
    TwTiffReader& operator=(const TwTiffReader&) = delete;

    // True when the device holds a TIFF whose first image is within the pixel limit.
    bool isOpen() const { return tiff_ != nullptr; }
    const Header& header() const { return header_; }

    // An image readBgra16 takes: 16-bit unsigned RGB, in strips, 3 or 4 samples per pixel
    // side by side.
    bool isRgb16() const;

    // Reads an isRgb16 image into `target` of the image's size: 16-bit B, G, R, A in native
    // byte order; a fourth sample is kept as the alpha, else the alpha is 65535.
    bool readBgra16(const TwPixelView& target);

    // Reads any image libtiff's RGBA interface decodes (bit depths, palettes, grey, CMYK,
    // tiles, separate planes), upright by its orientation tag, as Format_ARGB32 (straight
    // alpha). Null on failure.
    QImage readArgb32();

    // The errors libtiff reported, one a line.
    QString errorText() const { return messages_.errorText(); }
    const QStringList& warnings() const { return messages_.warnings; }
    // What kind of failure the last refusal was (an unopened file, a false answer, a null
    // image).
    TwReadFailure failure() const { return failure_; }

private:
    void readHeader(qint64 pixelLimit);
    bool fail(TwReadFailure failure, const QString& message);

    QByteArray contents_;
    std::unique_ptr<TwTiffBytes> bytes_; // what libtiff reads: the mapped file or contents_
    tiff* tiff_ = nullptr;
    Header header_;
    TwTiffMessages messages_;
    TwReadFailure failure_ = TwReadFailure::None;
};

#endif
