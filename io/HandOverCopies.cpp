/*
 * Moves pixels between the plug-in's files and two private buffers, source and result. Shared
 * files pass through a scratch chunk: its rows are reordered one by one into a copy, and the
 * write-back runs the same row routine the other way. PNG files go through the program's own
 * reader and writer instead. Taking either kind first drops the copies held before, and
 * bitsPerChannel_ is set last, so a nonzero value means that both copies are filled.
 */
#include "io/HandOverCopies.h"

#include "io/PixelConversion.h"
#include "io/RegularFile.h"
#include "io/ReplacingFileWriter.h"
#include "io/SharedFile.h"
#include "io/TwPngReader.h"
#include "io/TwPngWriter.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <new>

namespace {

// The rows moved at once between a shared file and a copy: a few megabytes.
constexpr qint64 kChunkBytes = 4 << 20;

// Copies one row of `width` pixels between the plug-in's order R, G, B, A and the memory
// order B, G, R, A, exchanging the bytes of each 16-bit value on the way when `swapBytes`.
// Both exchanges undo themselves, so the same copy serves both directions.
void transferRow(const uchar* from, uchar* to, qint32 width, int bitsPerChannel, bool swapBytes)
{
    if (bitsPerChannel == 8) {
        for (qint32 x = 0; x < width; ++x, from += 4, to += 4) {
            const uchar pixel[4] = {from[2], from[1], from[0], from[3]};
            std::memcpy(to, pixel, 4);
        }
        return;
    }
    for (qint32 x = 0; x < width; ++x, from += 8, to += 8) {
        // Copying through local arrays makes no demand on the alignment of either row. With
        // swapBytes, a value that loads as 0x0080 is stored as 0x8000, which is 32768, the host
        // editor's white.
        quint16 in[4];
        std::memcpy(in, from, 8);
        quint16 out[4] = {in[2], in[1], in[0], in[3]};
        if (swapBytes) {
            for (quint16& value : out)
                value = qbswap(value);
        }
        std::memcpy(to, out, 8);
    }
}

qint64 fileRowBytes(const HandOverRequest& request) { return qint64(request.width) * request.bytesPerPixel(); }

// A buffer for whole rows of the files, as many as fit in a chunk (at least one).
struct RowChunk {
    // The request must have a width and height of at least 1, since rowBytes is a divisor here. A
    // width of 1000 at 8 bits gives 4000 bytes per row and so 1048 rows per chunk, or the image's
    // height if that is less; a row longer than a chunk still gives 1. When memory runs out, bytes
    // is null, which callers must test before use.
    explicit RowChunk(const HandOverRequest& request)
        : rowBytes(fileRowBytes(request)), rows(qint32(qBound(qint64(1), kChunkBytes / rowBytes, qint64(request.height)))),
          bytes(new (std::nothrow) uchar[size_t(rowBytes * rows)])
    {
    }
    // The declaration order matters: members are initialised in this order, rows is computed from
    // rowBytes, and bytes from both.
    const qint64 rowBytes;
    const qint32 rows;
    const std::unique_ptr<uchar[]> bytes;
};

// Reads the file's rows into the copy, a chunk at a time.
bool readRows(SharedFile& file, const HandOverRequest& request, RowChunk& chunk, const TwPixelView& copy)
{
    for (qint32 first = 0; first < request.height; first += chunk.rows) {
        // The last chunk may be shorter: 2500 rows in chunks of 1048 are moved as 1048, 1048 and
        // 404. The offsets below are 64-bit products because rowBytes is qint64.
        const qint32 rows = qMin(chunk.rows, request.height - first);
        if (!file.read(first * chunk.rowBytes, chunk.bytes.get(), rows * chunk.rowBytes))
            return false;
        for (qint32 i = 0; i < rows; ++i)
            transferRow(chunk.bytes.get() + i * chunk.rowBytes, copy.row(first + i), request.width,
                        request.bitsPerChannel, request.swapsBytes());
    }
    return true;
}

// Writes the copy's rows into the file, a chunk at a time.
bool writeRows(const TwPixelView& copy, const HandOverRequest& request, RowChunk& chunk, SharedFile& file)
{
    for (qint32 first = 0; first < request.height; first += chunk.rows) {
        const qint32 rows = qMin(chunk.rows, request.height - first);
        for (qint32 i = 0; i < rows; ++i)
            transferRow(copy.row(first + i), chunk.bytes.get() + i * chunk.rowBytes, request.width,
                        request.bitsPerChannel, request.swapsBytes());
        if (!file.write(first * chunk.rowBytes, chunk.bytes.get(), rows * chunk.rowBytes))
            return false;
    }
    return true;
}

} // namespace

bool HandOverCopies::fail(const QString& reason)
{
    error_ = reason;
    return false;
}

void HandOverCopies::clear()
{
    // The error text is not cleared, so error() has a meaning only after a step that returned
    // false.
    request_.reset();
    source_.release();
    result_.release();
    bitsPerChannel_ = 0;
}

bool HandOverCopies::takeSharedFiles(const HandOverRequest& request)
{
    clear();
    const qint64 length = request.byteLength();
    // Both files are opened before any memory is reserved, so a refused descriptor costs no
    // allocation.
    SharedFile sourceFile;
    SharedFile resultFile;
    if (!sourceFile.open(request.sourceDescriptor, length))
        return fail(QStringLiteral("source: ") + sourceFile.error());
    if (!resultFile.open(request.resultDescriptor, length))
        return fail(QStringLiteral("result: ") + resultFile.error());
    const int bytesPerPixel = request.bytesPerPixel();
    RowChunk chunk(request);
    if (!chunk.bytes || !source_.allocate(request.width, request.height, bytesPerPixel)
        || !result_.allocate(request.width, request.height, bytesPerPixel)) {
        clear();
        return fail(QStringLiteral("no memory for %1 x %2 pixels").arg(request.width).arg(request.height));
    }
    if (!readRows(sourceFile, request, chunk, source_.view())) {
        clear();
        return fail(QStringLiteral("source: ") + sourceFile.error());
    }
    if (!readRows(resultFile, request, chunk, result_.view())) {
        clear();
        return fail(QStringLiteral("result: ") + resultFile.error());
    }
    // Remembered only once both copies are filled, since writeSharedResult takes a set request_ as
    // the sign of a completed hand-over.
    request_ = request;
    bitsPerChannel_ = request.bitsPerChannel;
    return true;
}

bool HandOverCopies::writeSharedResult()
{
    if (!request_ || result_.isEmpty())
        return fail(QStringLiteral("no shared files were handed over"));
    const HandOverRequest& request = *request_;
    SharedFile resultFile;
    // The descriptor number kept from the hand-over is used again here, so nothing may close or
    // reuse it in the meantime.
    if (!resultFile.open(request.resultDescriptor, request.byteLength()))
        return fail(QStringLiteral("result: ") + resultFile.error());
    RowChunk chunk(request);
    if (!chunk.bytes)
        return fail(QStringLiteral("result: out of memory"));
    if (!writeRows(result_.view(), request, chunk, resultFile))
        return fail(QStringLiteral("result: ") + resultFile.error());
    return true;
}

bool HandOverCopies::canWriteSharedResult()
{
    if (!request_)
        return fail(QStringLiteral("no shared files were handed over"));
    SharedFile resultFile;
    if (!resultFile.open(request_->resultDescriptor, request_->byteLength()) || !resultFile.isWritable())
        return fail(QStringLiteral("result: ") + resultFile.error());
    return true;
}

bool HandOverCopies::takeInputPng(const QString& path)
{
    clear();
    QFile file;
    if (const TwFileRefusal refusal = twOpenRegularFile(file, path))
        return fail(QStringLiteral("cannot open \"%1\": %2").arg(path, refusal.reason));
    TwPngReader reader(file);
    if (!reader.readHeader())
        return fail(QStringLiteral("\"%1\" is no readable PNG: %2").arg(path, reader.errorText()));
    const TwPngReader::Header& header = reader.header();
    TwOwnedBuffer samples16; // the file's 16-bit samples before they are rounded to bytes
    // Only 16-bit files need the wider buffer, with 8 bytes per pixel; all others are decoded
    // straight into the source copy.
    if (!source_.allocate(header.width, header.height, 4)
        || (header.bitDepth == 16 && !samples16.allocate(header.width, header.height, 8))) {
        clear();
        return fail(QStringLiteral("no memory for %1 x %2 pixels").arg(header.width).arg(header.height));
    }
    if (!reader.readBgra(header.bitDepth == 16 ? samples16.view() : source_.view())) {
        clear();
        return fail(QStringLiteral("cannot read \"%1\": %2").arg(path, reader.errorText()));
    }
    if (header.bitDepth == 16) {
        for (qint32 y = 0; y < header.height; ++y)
            twConvertRun<TwFullScale>(samples16.view().row16(y), header.width, source_.view().row(y));
    }
    // Reserved only after decoding, so an unreadable file does not cost a second image.
    if (!result_.allocate(header.width, header.height, 4)) {
        clear();
        return fail(QStringLiteral("no memory for %1 x %2 pixels").arg(header.width).arg(header.height));
    }
    // One copy covers all rows because both buffers were allocated with the same size and pixel
    // width. The cast makes the product a size_t, so it is not computed in 32 bits on a 64-bit
    // platform.
    std::memcpy(result_.view().pixels, source_.view().pixels, size_t(source_.view().bytesPerRow) * header.height);
    bitsPerChannel_ = 8;
    return true;
}

bool HandOverCopies::writeResultPng(const QString& path)
{
    // The test is on the bit count and not on where the copies came from, so an 8-bit result from
    // shared files can be written as a PNG too.
    if (bitsPerChannel_ != 8 || !result_.view().holds(4))
        return fail(QStringLiteral("no result image to write"));
    QString error;
    const TwPixelView& pixels = result_.view();
    const bool written = twWriteFileReplacing(
        path, [&pixels](QIODevice& device, QString& reason) { return twWritePngRgba(device, pixels, 8, &reason); },
        &error);
    return written || fail(error);
}
