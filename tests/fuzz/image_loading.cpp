// The whole image loading over arbitrary bytes: the input's first byte picks the file's
// suffix (which guides Qt's choice of reader), the rest is the file, loaded as the File menu
// loads an image: the regular-file check, the 16-bit PNG and TIFF readers, then Qt's readers
// (JPEG, PNG, BMP, GIF and the others) with the damage watch and the EXIF orientation, and
// the holder's display image made from whatever was read.
#include "io/TwSourceImage.h"
#include "tests/fuzz/FuzzInputDevice.h"
#include "tests/fuzz/MendedPngChecksums.h"
#include "tests/fuzz/QuietApplication.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const char* const kSuffixes[] = {".jpg", ".png", ".bmp", ".gif", ".tif", ".ppm", ".xpm", ""};

QTemporaryDir* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQuietApplication("fuzz_image_loading"); // holders make pixmaps
    // The files live in memory: the fuzzer writes one for every input.
    folder = new QTemporaryDir(QStringLiteral("/dev/shm/tw-fuzz-images-XXXXXX"));
    if (!folder->isValid())
        std::abort();
    std::atexit([] { delete folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = folder->filePath(QStringLiteral("input") +
                                          QLatin1String(kSuffixes[data[0] % std::size(kSuffixes)]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(withPngChecksumsMended(data + 1, size - 1));
    }
    const auto image = TwSourceImage::fromFile(path, FuzzInputDevice::kPixelLimit);
    if (image->isValid()) {
        image->checksum();
        image->buildWorkspaceImage(2);
    }
    QFile::remove(path);
    return 0;
}
