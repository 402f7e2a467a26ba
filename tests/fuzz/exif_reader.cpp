// The JPEG header and EXIF reader over arbitrary bytes.
#include "io/JpegExifReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TwJpegExifReader reader;
    reader.setEchoToStandardError(false);
    reader.readBytes(QByteArrayView(data, qsizetype(size)), QStringLiteral("input"));
    return 0;
}
