/*
 * Streams a view of B, G, R, A pixels into a TIFF on a seekable QIODevice. The small callbacks
 * adapt the device to libtiff's client interface, with the device pointer travelling as libtiff's
 * opaque handle. The writer checks the depth and the view, opens the client, sets the directory
 * tags before the first row, then converts and writes row by row through one buffer. Errors that
 * libtiff reports collect in one message object, which is consulted again after the final flush.
 */
#include "io/TwTiffWriter.h"

#include "io/PixelConversion.h"
#include "io/TiffMessages.h"

#include <QIODevice>

#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <new>

namespace {

QIODevice* deviceOf(thandle_t handle) { return static_cast<QIODevice*>(handle); }

tmsize_t readDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    return tmsize_t(deviceOf(handle)->read(static_cast<char*>(buffer), qint64(size)));
}

tmsize_t writeDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    // An exception must not unwind through libtiff's C frames, so it is turned into the -1 that
    // libtiff reads as a failed write.
    try {
        return tmsize_t(deviceOf(handle)->write(static_cast<const char*>(buffer), qint64(size)));
    } catch (...) {
        return -1; // a buffer that cannot grow
    }
}

toff_t seekDevice(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = deviceOf(handle);
    // SEEK_SET falls through to base 0. With SEEK_END on a 100-byte device, an offset of -8 gives
    // target 92.
    const qint64 base = whence == SEEK_CUR ? device->pos() : whence == SEEK_END ? device->size() : 0;
    const qint64 target = base + qint64(offset); // libtiff passes negative offsets wrapped round
    if (target < 0 || !device->seek(target))
        return toff_t(-1);
    return toff_t(target);
}

// The device belongs to the caller, so closing the TIFF leaves it open.
int closeDevice(thandle_t) { return 0; }

toff_t deviceSize(thandle_t handle) { return toff_t(deviceOf(handle)->size()); }

// Returning 0 declines memory mapping, and libtiff then uses the read callback.
int noMapping(thandle_t, void**, toff_t*) { return 0; }

void noUnmapping(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

void setDirectory(TIFF* tiff, const TwPixelView& pixels, int bitsPerSample)
{
    // The colours are stored unmixed with the alpha (as in the PNG), so the alpha is marked
    // unassociated: readers that took it for associated would divide the colours by it.
    static const uint16_t unassociatedAlpha[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    // Passing 0 asks libtiff for its default, worked out from the scanline size, so the width and
    // the bits per sample must already be set.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_NONE));
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), unassociatedAlpha);
}

} // namespace

bool twWriteTiffRgba(QIODevice& device, const TwPixelView& pixels, int bitsPerSample, QString* error,
                     const TwWriteProgress& progress)
{
    const int bytesPerPixel = bitsPerSample == 16 ? 8 : 4;
    if ((bitsPerSample != 8 && bitsPerSample != 16) || !pixels.holds(bytesPerPixel))
        return fail(error, QStringLiteral("no pixels of %1 bits per sample to write").arg(bitsPerSample));
    // Widened to size_t before multiplying: 1000 pixels at 16 bits need 8000 bytes. A failed
    // allocation gives null, tested below.
    const std::unique_ptr<uchar[]> row(new (std::nothrow) uchar[size_t(pixels.width) * bytesPerPixel]);
    TwTiffMessages messages;
    const TwTiffOpenOptions options = twTiffOpenOptions(messages);
    if (!row || !options)
        return fail(error, QStringLiteral("out of memory"));
    // Declared after `messages` and `options` so that it is destroyed first: closing may still
    // report errors to them. Mode "w" without a byte-order letter means the host's order, which
    // the 16-bit row conversion matches.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("TIFF", "w", &device, readDevice, writeDevice,
                                                                   seekDevice, closeDevice, deviceSize, noMapping,
                                                                   noUnmapping, options.get()));
    if (!tiff)
        return fail(error, messages.errorText());
    setDirectory(tiff.get(), pixels, bitsPerSample);
    TwRowProgress rows(progress, pixels.height);
    bool written = true;
    bool stopped = false;
    for (qint32 y = 0; written && !stopped && y < pixels.height; ++y) {
        if (bitsPerSample == 16)
            twBgraRowToRgba16(pixels.row16(y), pixels.width, reinterpret_cast<quint16*>(row.get()), TwSampleOrder::Host);
        else
            twBgraRowToRgba8(pixels.row(y), pixels.width, row.get());
        written = TIFFWriteScanline(tiff.get(), row.get(), uint32_t(y), 0) == 1;
        // A false answer after the last row still counts as a stop.
        stopped = !rows.rowsDone(y + 1);
    }
    if (stopped)
        return fail(error, QStringLiteral("stopped"));
    // Flushing here writes what is still buffered while the result can be tested; TIFFClose
    // returns nothing. The message list also catches errors that no return value showed.
    written = written && TIFFFlush(tiff.get()) == 1 && messages.errors.isEmpty();
    return written || fail(error, messages.errors.isEmpty() ? QStringLiteral("the device refused the data")
                                                            : messages.errorText());
}
