// The project reader over arbitrary bytes: the header, the tree through the bounded reader,
// the decoding of its images (Qt's PNG reader for images and bitmaps in the tree, libpng
// for the holders' masters) and the checks of the stored values; everything that happens
// before an open document is touched.
#include "io/ProjectFile.h"
#include "tests/fuzz/FuzzInputDevice.h"
#include "tests/fuzz/MendedPngChecksums.h"
#include "tests/fuzz/QuietApplication.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQuietApplication("fuzz_project_reader"); // holders and bitmaps make pixmaps
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(withPngChecksumsMended(data, size));
    TwProjectReader reader(input.device(), FuzzInputDevice::kPixelLimit);
    if (reader.readHeader() && reader.readContents()) {
        const TwProjectContents contents = reader.takeContents();
        contents.sourceImage->checksum();
    }
    return 0;
}
