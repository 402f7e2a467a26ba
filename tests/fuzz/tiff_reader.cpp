// The libtiff reader over arbitrary bytes: 16-bit RGB images through the scanline reader,
// every other image through libtiff's RGBA interface, as the image loading reads them.
#include "io/TwTiffReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {
// Small enough that the largest image the fuzzer can describe is decoded in moments.
constexpr qint64 kPixelLimit = 1 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    TwTiffReader reader(device, kPixelLimit);
    if (!reader.isOpen())
        return 0;
    if (reader.isRgb16()) {
        TwOwnedBuffer pixels;
        if (pixels.allocate(reader.header().width, reader.header().height, 8))
            reader.readBgra16(pixels.view());
    } else {
        reader.readArgb32();
    }
    return 0;
}
