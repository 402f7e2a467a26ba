/*
 * Turns the first image of a TIFF into pixels by letting libtiff read from a block of memory
 * through client callbacks. The constructor maps or reads the bytes, checks the signature, opens
 * libtiff on them and takes the header; if one of these steps refuses, tiff_ stays or becomes null
 * and failure_ says why. Callers then choose between two decoders by isRgb16: one keeps 16-bit
 * samples line by line, the other lets libtiff produce 8-bit RGBA. The callbacks share one
 * TwTiffBytes, which must stay alive until TIFFClose.
 */
#include "io/TwTiffReader.h"

#include "io/TiffMessages.h"

#include <QFileDevice>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "libtiff's packed RGBA raster is read as the bytes R, G, B, A of a little-endian machine");

// The bytes libtiff reads, through its mapped-file path: its path for unmapped files
// misreads a tile that reaches past a small image's edge.
struct TwTiffBytes {
    const uchar* data;
    quint64 size;
    // Never above size: seekBytes refuses to go past the end and readBytes stops there, so size -
    // position cannot wrap.
    quint64 position;
};

namespace {

using Bytes = TwTiffBytes;

// Gives a short count at the end instead of failing: with size 100 and position 96, a request for
// 8 copies 4 and returns 4. A negative size counts as 0.
tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* bytes = static_cast<Bytes*>(handle);
    const quint64 count = std::min<quint64>(quint64(std::max<tmsize_t>(size, 0)), bytes->size - bytes->position);
    std::memcpy(buffer, bytes->data + bytes->position, count);
    bytes->position += count;
    return tmsize_t(count);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekBytes(thandle_t handle, toff_t offset, int whence)
{
    auto* bytes = static_cast<Bytes*>(handle);
    const quint64 base = whence == SEEK_CUR ? bytes->position : whence == SEEK_END ? bytes->size : 0;
    // With size 100, SEEK_END and -8 wrap to 92; SEEK_SET and -8 wrap to a huge value, which the
    // next test refuses, leaving position as it was.
    const quint64 target = base + offset; // wraps round for negative offsets, as intended
    if (target > bytes->size)
        return toff_t(-1);
    bytes->position = target;
    return target;
}

// Nothing to release here: the bytes belong to the reader or to the mapped file.
int closeBytes(thandle_t) { return 0; }

// The byte order marks and version numbers of classic TIFF and of BigTIFF.
bool hasTiffSignature(const Bytes& bytes)
{
    // The test below looks as far as d[3], so shorter or empty input has to leave first.
    if (bytes.size < 4)
        return false;
    const uchar* d = bytes.data;
    return (d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
           (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43));
}

toff_t bytesSize(thandle_t handle) { return static_cast<Bytes*>(handle)->size; }

int mapBytes(thandle_t handle, void** base, toff_t* size)
{
    auto* bytes = static_cast<Bytes*>(handle);
    *base = const_cast<uchar*>(bytes->data);
    *size = bytes->size;
    return 1;
}

// Does nothing because mapBytes only lent a pointer; the mapping is the QFileDevice's, the other
// bytes are contents_.
void unmapBytes(thandle_t, void*, toff_t) {}

} // namespace

TwTiffReader::TwTiffReader(QIODevice& device, qint64 pixelLimit)
{
    // A file is mapped; any other device is read into memory.
    auto* file = qobject_cast<QFileDevice*>(&device);
    // An empty file has nothing to map; it falls through to an empty contents_ and is refused by
    // the signature test.
    const qint64 size = file ? file->size() : 0;
    const uchar* data = size > 0 ? file->map(0, size) : nullptr;
    if (data) {
        bytes_ = std::make_unique<TwTiffBytes>(TwTiffBytes{data, quint64(size), 0});
    } else {
        contents_ = file ? device.read(size) : device.readAll();
        bytes_ = std::make_unique<Bytes>(
            Bytes{reinterpret_cast<const uchar*>(contents_.constData()), quint64(contents_.size()), 0});
    }
    // Tested before libtiff sees the bytes, so that another format gives NotThisFormat, on which
    // TwSourceImage moves on to its next reader without noting a problem.
    if (!hasTiffSignature(*bytes_)) {
        fail(TwReadFailure::NotThisFormat, QStringLiteral("not a TIFF file"));
        return;
    }
    const TwTiffOpenOptions options = twTiffOpenOptions(messages_);
    if (!options) {
        fail(TwReadFailure::OutOfMemory, QStringLiteral("out of memory"));
        return;
    }
    // No single allocation of libtiff's needs more than a whole 16-bit RGBA image, or a few
    // megabytes for the directories of a small one.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(std::max<qint64>(pixelLimit * 8, 16 << 20)));
    tiff_ = TIFFClientOpenExt("TIFF", "r", bytes_.get(), readBytes, refuseWrite, seekBytes, closeBytes, bytesSize,
                              mapBytes, unmapBytes, options.get());
    if (tiff_)
        readHeader(pixelLimit);
    else
        failure_ = TwReadFailure::Damaged;
}

// The close runs before the members are destroyed, so bytes_, contents_ and messages_ still exist
// if libtiff calls back during it.
TwTiffReader::~TwTiffReader()
{
    if (tiff_)
        TIFFClose(tiff_);
}

bool TwTiffReader::fail(TwReadFailure failure, const QString& message)
{
    failure_ = failure;
    messages_.errors.append(message);
    return false;
}

// Fills header_ from the tags, or closes the file again when the size is refused. A missing size
// tag leaves its zero and counts as damage.
void TwTiffReader::readHeader(qint64 pixelLimit)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    uint16_t planar = 0;
    uint16_t sampleFormat = 0;
    TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || qint64(width) * height > pixelLimit) {
        fail(width == 0 || height == 0 ? TwReadFailure::Damaged : TwReadFailure::TooLarge,
             QStringLiteral("image size %1 x %2 refused").arg(width).arg(height));
        TIFFClose(tiff_);
        // Makes isOpen() false and keeps the destructor from closing the handle a second time.
        tiff_ = nullptr;
        return;
    }
    // The defaulted getter supplies the TIFF standard's value for an absent tag, such as 1 bit and
    // 1 sample. Photometric has no default, hence the -1 that stays in header_ without it.
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    header_ = {qint32(width), qint32(height), bits, samples, -1, planar, sampleFormat, TIFFIsTiled(tiff_) != 0};
    if (TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric))
        header_.photometric = photometric;
}

bool TwTiffReader::isRgb16() const
{
    return isOpen() && header_.bitsPerSample == 16 && header_.photometric == PHOTOMETRIC_RGB &&
           header_.sampleFormat == SAMPLEFORMAT_UINT && header_.planarConfig == PLANARCONFIG_CONTIG &&
           !header_.tiled && (header_.samplesPerPixel == 3 || header_.samplesPerPixel == 4);
}

bool TwTiffReader::readBgra16(const TwPixelView& target)
{
    if (!isRgb16())
        return fail(TwReadFailure::Unsupported, QStringLiteral("not a 16-bit RGB image in strips"));
    if (target.width != header_.width || target.height != header_.height || !target.holds(8))
        return fail(TwReadFailure::Unsupported, QStringLiteral("target does not fit the image"));
    const int samples = header_.samplesPerPixel;
    const qsizetype lineSamples = qsizetype(header_.width) * samples;
    // TIFFReadScanline writes a whole scanline into a buffer sized from the header, so both must
    // agree: 100 pixels of 3 samples are 300 values, 600 bytes.
    if (TIFFScanlineSize64(tiff_) != quint64(lineSamples) * 2)
        return fail(TwReadFailure::Damaged, QStringLiteral("unexpected scanline size"));
    const std::unique_ptr<quint16[]> line(new (std::nothrow) quint16[size_t(lineSamples)]);
    if (!line)
        return fail(TwReadFailure::OutOfMemory, QStringLiteral("out of memory"));
    // Lines are asked for from the top down, the order in which compressed strips can be decoded
    // without starting over.
    for (qint32 y = 0; y < header_.height; ++y) {
        if (TIFFReadScanline(tiff_, line.get(), uint32_t(y), 0) < 0) {
            // Only the kind is set; the text comes from libtiff's own error messages.
            failure_ = TwReadFailure::Damaged;
            return false;
        }
        quint16* to = target.row16(y);
        for (const quint16* from = line.get(); from < line.get() + lineSamples; from += samples, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = samples == 4 ? from[3] : 0xffff;
        }
    }
    return true;
}

QImage TwTiffReader::readArgb32()
{
    char why[1024] = {};
    if (!isOpen())
        return {};
    if (!TIFFRGBAImageOK(tiff_, why)) {
        fail(TwReadFailure::Unsupported, QString::fromUtf8(why));
        return {};
    }
    // libtiff packs each pixel as R, G, B, A bytes with the alpha premultiplied.
    QImage raster(header_.width, header_.height, QImage::Format_RGBA8888_Premultiplied);
    if (raster.isNull()) {
        fail(TwReadFailure::OutOfMemory, QStringLiteral("out of memory"));
        return {};
    }
    // The final 1 stops at the first error, so a damaged file gives a null image rather than a
    // partly filled one. Rows are 4 bytes a pixel without padding, as libtiff's raster expects.
    if (!TIFFReadRGBAImageOriented(tiff_, uint32_t(header_.width), uint32_t(header_.height),
                                   reinterpret_cast<uint32_t*>(raster.bits()), ORIENTATION_TOPLEFT, 1)) {
        failure_ = TwReadFailure::Damaged;
        return {};
    }
    // Divides the alpha back out and reorders the channels: a stored 64 under alpha 128 becomes
    // about 128.
    QImage image = std::move(raster).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        fail(TwReadFailure::OutOfMemory, QStringLiteral("out of memory"));
    return image;
}
