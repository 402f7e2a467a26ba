// The libtiff reader over arbitrary bytes: 16-bit RGB images through the scanline reader,
// every other image through libtiff's RGBA interface, as the image loading reads them.
#include "io/TwTiffReader.h"
#include "tests/fuzz/FuzzInputDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(data, size);
    TwTiffReader reader(input.device(), FuzzInputDevice::kPixelLimit);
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
