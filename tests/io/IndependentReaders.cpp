/*
 * Decodes a PNG held in memory with libpng and a TIFF on disk with libtiff, and copies header
 * fields and rows into plain structs that outlive the library handles. The two report failure
 * differently: a libpng error jumps back to one handler that answers an empty result, while the
 * TIFF side keeps what it got and clears `read`. Check `read` before relying on the rest.
 */
#include "tests/io/IndependentReaders.h"

#include <QFile>
#include <QtEndian>

#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// Borrows the bytes; `position` is the next unread one.
struct MemoryInput {
    const QByteArray* bytes;
    qsizetype position;
};

// libpng expects exactly `length` bytes or an error. png_error does not return: it jumps to the
// setjmp in readPngDirectly, so the copy below runs only when enough bytes are left.
void readFromMemory(png_structp png, png_bytep data, size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (input->position + qsizetype(length) > input->bytes->size())
        png_error(png, "end of data");
    std::memcpy(data, input->bytes->constData() + input->position, length);
    input->position += qsizetype(length);
}

QStringList chunkTypes(const QByteArray& bytes)
{
    QStringList types;
    // Starts after the 8-byte signature. A step is the data plus 12 for length, type and CRC: IHDR
    // at 8 with 13 bytes leads to 33. CRCs are not checked here.
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        types.append(QString::fromLatin1(bytes.mid(at + 4, 4)));
        at += 12 + qsizetype(length);
    }
    return types;
}

} // namespace

PngFileContents readPngDirectly(const QByteArray& fileBytes)
{
    PngFileContents contents;
    MemoryInput input{&fileBytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp so that a jump back does not skip their construction or destruction;
    // the early return then frees them normally.
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &input, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_get_IHDR(png, info, &width, &height, &contents.bitDepth, &contents.colourType, &contents.interlace, nullptr,
                 nullptr);
    rows.assign(height, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    // Takes all rows at once because an interlaced image fills them over several passes.
    png_read_image(png, rowPointers.data());
    // Reads on to the end chunk, so damage after the pixels also leads to the empty result.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    contents.read = true;
    contents.width = width;
    contents.height = height;
    for (const auto& row : rows)
        contents.rows.append(QByteArray(reinterpret_cast<const char*>(row.data()), qsizetype(row.size())));
    contents.firstRow = contents.rows.value(0);
    contents.chunks = chunkTypes(fileBytes);
    return contents;
}

TiffFileContents readTiffDirectly(const QString& path)
{
    TiffFileContents contents;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return contents;
    // libtiff writes these tags as 16-bit values through untyped pointers, so they need variables
    // of that width; the struct's int fields are filled from them afterwards.
    uint16_t bits = 0, samples = 0, photometric = 0, orientation = 0, planar = 0, unit = 0, compression = 0;
    contents.read = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &contents.width) &&
                    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &contents.height) &&
                    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits) &&
                    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) &&
                    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &contents.rowsPerStrip);
    contents.littleEndian = !TIFFIsBigEndian(tiff);
    contents.bitsPerSample = bits;
    contents.samplesPerPixel = samples;
    // From here on a missing tag is no failure; its field just stays at -1.
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        contents.photometric = photometric;
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation))
        contents.orientation = orientation;
    if (TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar))
        contents.planarConfig = planar;
    if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit))
        contents.resolutionUnit = unit;
    if (TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression))
        contents.compression = compression;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // The array belongs to the TIFF handle, so its values are copied before TIFFClose.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra))
        for (uint16_t i = 0; i < extraCount; ++i)
            contents.extraSamples.append(extra[i]);
    contents.defaultRowsPerStrip = TIFFDefaultStripSize(tiff, 0);
    // The strip as stored, before decompression; it is kept only when it was read in full.
    QByteArray strip(qsizetype(TIFFRawStripSize(tiff, 0)), 0);
    if (TIFFReadRawStrip(tiff, 0, strip.data(), strip.size()) == strip.size())
        contents.firstStrip = strip;
    for (quint32 y = 0; y < contents.height; ++y) {
        QByteArray row(qsizetype(TIFFScanlineSize(tiff)), 0);
        // A bad row clears `read` but is still appended, so rows.size() equals the height.
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1)
            contents.read = false;
        contents.rows.append(row);
    }
    TIFFClose(tiff);
    return contents;
}
