// The libpng reader over arbitrary bytes: the header, then the pixels of a grey, grey and
// alpha, RGB or RGBA image of depth 8 or 16, as the image loading and the plug-in's
// hand-over read them.
#include "io/TwPngReader.h"
#include "tests/fuzz/FuzzInputDevice.h"
#include "tests/fuzz/MendedPngChecksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(withPngChecksumsMended(data, size));
    TwPngReader reader(input.device(), FuzzInputDevice::kPixelLimit);
    if (!reader.readHeader())
        return 0;
    const TwPngReader::Header& header = reader.header();
    TwOwnedBuffer pixels;
    if (pixels.allocate(header.width, header.height, header.bitDepth == 16 ? 8 : 4))
        reader.readBgra(pixels.view());
    return 0;
}
