// Times cut-out files of a 4-megapixel 16-bit image: loading a 16-bit PNG and TIFF with the
// image loading, and saving with each cut-out writer.
#include "bench/io/BestOf.h"
#include "bench/io/SixteenBitPhoto.h"
#include "io/CutoutWriter.h"
#include "io/TwPngWriter.h"
#include "io/TwSourceImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The caller's bestOf() argument is evaluated before this body runs, so after a save the size is
// that of the file just written. A failed step shows as -1.0 ms.
void report(const char* what, double milliseconds, const QString& path)
{
    std::printf("%-28s %8.1f ms  %6.1f MB\n", what, milliseconds, QFile(path).size() / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform when constructed; a
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString photoPath = QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg");
    TwOwnedBuffer pixels;
    if (!makeSixteenBitPhoto(photoPath, pixels)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(photoPath));
        return 1;
    }
    QTemporaryDir folder;
    const QString png16 = folder.filePath(QStringLiteral("cut16.png"));
    const QString tiff16 = folder.filePath(QStringLiteral("cut16.tif"));
    const QString png8 = folder.filePath(QStringLiteral("cut8.png"));
    {
        // The inner block destroys the QFile, and so flushes and closes it, before fromFile()
        // reads the same path.
        QFile file(png16);
        if (!file.open(QIODevice::WriteOnly) || !twWritePngRgba(file, pixels.view(), 16)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png16));
            return 1;
        }
    }
    const auto image = TwSourceImage::fromFile(png16);
    const auto photo8 = TwSourceImage::fromFile(photoPath);
    // Stops unless the PNG just written loads with layout 2, so the 16-bit rows below cannot
    // silently time another layout.
    if (!image->isValid() || image->layout() != 2 || !photo8->isValid())
        return 1;
    std::printf("%d x %d pixels, 16 bits a channel; best of five runs\n", pixels.view().width, pixels.view().height);

    // The saves come before the loads because the loads read their files: cut16.tif does not exist
    // until the TIFF save, and cut16.png is replaced here by the cut-out writer's own output.
    report("save 16-bit PNG", bestOf(5, [&] { return twSaveCutout(*image, png16, CutoutPng).saved(); }), png16);
    report("save 16-bit TIFF", bestOf(5, [&] { return twSaveCutout(*image, tiff16, CutoutTiff).saved(); }), tiff16);
    report("save 8-bit PNG", bestOf(5, [&] { return twSaveCutout(*photo8, png8, CutoutPng).saved(); }),
           png8);
    report("load 16-bit PNG", bestOf(5, [&] { return TwSourceImage::fromFile(png16)->isValid(); }), png16);
    report("load 16-bit TIFF", bestOf(5, [&] { return TwSourceImage::fromFile(tiff16)->isValid(); }), tiff16);
    std::printf("target: under 500 ms for each 16-bit load and save\n");
    return 0;
}
