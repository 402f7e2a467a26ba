#include "io/TwPngWriter.h"

#include "io/PngErrorFrame.h"

#include <QIODevice>

namespace {

// libpng's write callback: runs inside a step, so it holds only plain values.
void writeToDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the device refused the data");
}

void flushDevice(png_structp) {}

struct WriteJob {
    png_infop info;
    const TwPixelView* pixels;
    int bitDepth;
};

void writeImageStep(png_structp png, void* context)
{
    const auto* job = static_cast<const WriteJob*>(context);
    const TwPixelView& pixels = *job->pixels;
    png_set_IHDR(png, job->info, png_uint_32(pixels.width), png_uint_32(pixels.height), job->bitDepth,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job->info);
    png_set_bgr(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (job->bitDepth == 16)
        png_set_swap(png);
#endif
    for (qint32 y = 0; y < pixels.height; ++y)
        png_write_row(png, pixels.row(y));
    png_write_end(png, job->info);
}

} // namespace

bool twWritePngRgba(QIODevice& device, const TwPixelView& pixels, int bitDepth, QString* error)
{
    const int bytesPerPixel = bitDepth == 16 ? 8 : 4;
    if ((bitDepth != 8 && bitDepth != 16) || !pixels.holds(bytesPerPixel)) {
        if (error)
            *error = QStringLiteral("no pixels of bit depth %1 to write").arg(bitDepth);
        return false;
    }
    TwPngErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, twPngError, twPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &device, writeToDevice, flushDevice);
        WriteJob job{info, &pixels, bitDepth};
        written = twRunPngStep(png, writeImageStep, &job);
    } else {
        qstrncpy(state.message, "out of memory", sizeof state.message);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written && error)
        *error = QString::fromUtf8(state.message);
    return written;
}
