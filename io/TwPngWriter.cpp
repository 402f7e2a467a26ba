/*
 * Encodes a pixel view as an RGBA PNG, a row at a time, straight into a QIODevice. twWritePngRgba
 * owns the row buffer and libpng's structs and lends them to writeImageStep through a WriteImage;
 * libpng hands the compressed bytes to writeToDevice. A refused write and a stop asked for by the
 * progress both become a png_error, which makes the step fail and the call answer false.
 */
#include "io/TwPngWriter.h"

#include "io/PixelConversion.h"
#include "io/PngErrorFrame.h"

#include <QIODevice>

#include <cstdio>
#include <memory>
#include <new>
#include <zlib.h>

const TwPngCompression kTwPngCompression{Z_BEST_SPEED, Z_RLE, PNG_FILTER_PAETH};

namespace {

// libpng's write callback: runs inside a step, so it holds only plain values when it
// reports an error.
void writeToDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    bool written = false;
    // An exception must not pass through libpng's C code, so it is caught here, and png_error is
    // called only after the handler has ended.
    try {
        written = device->write(reinterpret_cast<const char*>(data), qint64(length)) == qint64(length);
    } catch (...) {
        // A buffer that cannot grow; reported below like any refused write.
    }
    if (!written)
        png_error(png, "the device refused the data");
}

// Empty but needed: given a null flush function, libpng would fall back on its own, which treats
// the device pointer as a FILE.
void flushDevice(png_structp) {}

struct WriteImage {
    png_infop info;
    const TwPixelView* pixels;
    int bitDepth;
    uchar* row;
    TwRowProgress* progress;
    const TwPngCompression* compression;
};

void writeImageStep(png_structp png, void* context)
{
    const auto* job = static_cast<const WriteImage*>(context);
    const TwPixelView& pixels = *job->pixels;
    png_set_IHDR(png, job->info, png_uint_32(pixels.width), png_uint_32(pixels.height), job->bitDepth,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, job->compression->level);
    png_set_compression_strategy(png, job->compression->strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, job->compression->filters);
    png_write_info(png, job->info);
    for (qint32 y = 0; y < pixels.height; ++y) {
        // Converted into the separate row buffer, so the caller's pixels stay as they are.
        if (job->bitDepth == 16)
            twBgraRowToRgba16(pixels.row16(y), pixels.width, reinterpret_cast<quint16*>(job->row),
                              TwSampleOrder::BigEndian);
        else
            twBgraRowToRgba8(pixels.row(y), pixels.width, job->row);
        png_write_row(png, job->row);
        // Reports the count of rows finished, so the last call passes the full height.
        if (!job->progress->rowsDone(y + 1))
            png_error(png, "stopped");
    }
    png_write_end(png, job->info);
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool twWritePngRgba(QIODevice& device, const TwPixelView& pixels, int bitDepth, QString* error,
                    const TwWriteProgress& progress, const TwPngCompression& compression)
{
    const int bytesPerPixel = bitDepth == 16 ? 8 : 4;
    if ((bitDepth != 8 && bitDepth != 16) || !pixels.holds(bytesPerPixel))
        return fail(error, QStringLiteral("no pixels of bit depth %1 to write").arg(bitDepth));
    const std::unique_ptr<uchar[]> row(new (std::nothrow) uchar[size_t(pixels.width) * bytesPerPixel]);
    TwPngErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, twPngError, twPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (row && info) {
        png_set_write_fn(png, &device, writeToDevice, flushDevice);
        TwRowProgress rows(progress, pixels.height);
        WriteImage job{info, &pixels, bitDepth, row.get(), &rows, &compression};
        written = twRunPngStep(png, writeImageStep, &job);
    } else {
        std::snprintf(state.message, sizeof state.message, "out of memory");
    }
    // png exists without info when only the second create call failed.
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    // fail runs only when the write did not succeed, so a success leaves `error` untouched.
    return written || fail(error, QString::fromUtf8(state.message));
}
