/*
 * Decodes a PNG from a QIODevice into the caller's B, G, R, A rows in two stages. readHeader takes
 * the signature and the leading chunks and checks the size; readBgra then sets up libpng's
 * conversions and fills the target. Both run their libpng calls as a static step under
 * twRunPngStep, with `this` as context, and the outcome travels through header_, failure_ and
 * error_. headerRead_ keeps the order: readBgra needs it set, and clears it once the decoding has
 * run.
 */
#include "io/TwPngReader.h"

#include <QIODevice>

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// libpng's read callback: runs inside a step, so it holds only plain values.
void readFromDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    // png_error does not return, so a short read ends the step here.
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "unexpected end of file");
}

} // namespace

TwPngReader::TwPngReader(QIODevice& device, qint64 pixelLimit) : device_(device), pixelLimit_(pixelLimit)
{
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, twPngError, twPngWarning);
    if (png_)
        info_ = png_create_info_struct(png_);
    if (!info_) {
        // info_ is null after either failure, and readHeader tests it before touching png_.
        fail(TwReadFailure::OutOfMemory, "out of memory");
        return;
    }
    // Texts and colour profiles are never used here: they are skipped unread, so the length
    // one claims never becomes a buffer.
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT";
    // The 5 counts names, not bytes: each is four letters and a zero.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
    png_set_read_fn(png_, &device, readFromDevice);
    // A chunk libpng keeps is read into memory whole; no real one comes near this.
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
}

TwPngReader::~TwPngReader()
{
    if (png_)
        png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

bool TwPngReader::fail(TwReadFailure failure, const char* message)
{
    failure_ = failure;
    std::strncpy(error_.message, message, sizeof error_.message - 1);
    return false;
}

QString TwPngReader::errorText() const { return QString::fromUtf8(error_.message); }

void TwPngReader::readHeaderStep(png_structp png, void* context)
{
    auto* self = static_cast<TwPngReader*>(context);
    png_read_info(png, self->info_);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, self->info_, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // libpng refuses sides above 2^31 - 1 itself.
    self->header_ = {qint32(width), qint32(height), bitDepth, colourType};
    if (width == 0 || height == 0)
        png_error(png, "image without pixels");
    // The product is taken in 64 bits: 20000 x 20000 is 400,000,000, above the default limit of
    // 134,217,728, while 65536 x 65536 would wrap to 0 in 32 bits.
    if (qint64(width) * height > self->pixelLimit_) {
        self->failure_ = TwReadFailure::TooLarge;
        png_error(png, "image too large");
    }
}

bool TwPngReader::readHeader()
{
    if (!info_ || headerRead_)
        return false;
    png_byte signature[8] = {};
    if (device_.read(reinterpret_cast<char*>(signature), sizeof signature) != qint64(sizeof signature) ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return fail(TwReadFailure::NotThisFormat, "not a PNG file");
    // The eight bytes are already consumed; without this libpng would look for the signature again
    // in the bytes after them.
    png_set_sig_bytes(png_, sizeof signature);
    // Set before the step, because the step itself may replace it with TooLarge.
    failure_ = TwReadFailure::Damaged;
    headerRead_ = twRunPngStep(png_, &TwPngReader::readHeaderStep, this);
    if (headerRead_)
        failure_ = TwReadFailure::None;
    return headerRead_;
}

void TwPngReader::readBgraStep(png_structp png, void* context)
{
    auto* self = static_cast<TwPngReader*>(context);
    const bool sixteen = self->header_.bitDepth == 16;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // PNG stores 16-bit samples high byte first.
    if (sixteen)
        png_set_swap(png);
#endif
    const int colourType = self->header_.colourType;
    if (colourType == Grey || colourType == GreyAlpha)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (colourType == Rgb || colourType == Grey)
        png_set_filler(png, sixteen ? 0xffff : 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, self->info_);
    // A width of 100 must give 400 bytes a row at depth 8 and 800 at 16; with more, libpng would
    // write past the pixels of a row.
    if (png_get_rowbytes(png, self->info_) != size_t(self->header_.width) * (sixteen ? 8 : 4))
        png_error(png, "unexpected row size");
    png_read_image(png, self->rows_);
}

bool TwPngReader::readBgra(const TwPixelView& target)
{
    if (!headerRead_)
        return fail(TwReadFailure::Damaged, "no header read");
    if (header_.colourType == Palette)
        return fail(TwReadFailure::Unsupported, "not a grey, RGB or RGBA image");
    // Grey images of 1, 2 or 4 bits pass the colour check and are refused here.
    if (header_.bitDepth != 8 && header_.bitDepth != 16)
        return fail(TwReadFailure::Unsupported, "not of bit depth 8 or 16");
    const int bytesPerPixel = header_.bitDepth == 16 ? 8 : 4;
    if (target.width != header_.width || target.height != header_.height || !target.holds(bytesPerPixel))
        return fail(TwReadFailure::Unsupported, "target does not fit the image");
    // The array is owned here, outside the step, so it is freed whichever way the step ends.
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[size_t(header_.height)]);
    if (!rows)
        return fail(TwReadFailure::OutOfMemory, "out of memory");
    for (qint32 y = 0; y < header_.height; ++y)
        rows[size_t(y)] = target.row(y);
    rows_ = rows.get();
    const bool read = twRunPngStep(png_, &TwPngReader::readBgraStep, this);
    rows_ = nullptr;
    headerRead_ = false; // libpng reads an image once
    failure_ = read ? TwReadFailure::None : TwReadFailure::Damaged;
    return read;
}
