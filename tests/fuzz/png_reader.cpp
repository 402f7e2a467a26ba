// The libpng reader over arbitrary bytes: the header, then the pixels of an RGB or RGBA
// image of depth 8 or 16, as the image loading reads them.
#include "io/TwPngReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {
// Small enough that the largest image the fuzzer can describe is read in moments.
constexpr qint64 kPixelLimit = 1 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    TwPngReader reader(device, kPixelLimit);
    if (!reader.readHeader())
        return 0;
    const TwPngReader::Header& header = reader.header();
    TwOwnedBuffer pixels;
    if (pixels.allocate(header.width, header.height, header.bitDepth == 16 ? 8 : 4))
        reader.readBgra(pixels.view());
    return 0;
}
