// The project reader over arbitrary bytes: the header, the tree through the bounded reader,
// the decoding of its images (Qt's PNG reader for images and bitmaps in the tree, libpng
// for the holders' masters) and the checks of the stored values; everything that happens
// before an open document is touched.
#include "io/ProjectFile.h"
#include "io/SessionLog.h"
#include "tests/fuzz/FuzzInputDevice.h"
#include "tests/fuzz/MendedPngChecksums.h"

#include <QFile>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_project_reader";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv); // lives for the whole run: holders and bitmaps make pixmaps
    // Every decoded holder logs a line, and Qt's PNG reader complains of every damaged image.
    static QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    setSessionLogDevice(&discard);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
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
