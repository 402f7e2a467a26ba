// Chooses the compression of saved cut-outs: time against file size of 8-bit cut-outs of 4
// megapixels (a photograph) and of 8000 x 5000 pixels (the photograph enlarged), written by
// the program's PNG writer at each zlib level, strategy and row filter, with Qt's PNG writer
// for reference; then the whole save of each size with the program's choice, the time the
// status bar shows.
//
//   bench_cutout_compression [--large-only | --small-only]
#include "bench/io/BestOf.h"
#include "io/CutoutWriter.h"
#include "io/TwPngWriter.h"
#include "io/TwSourceImage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace {

// A cut-out of `size`: the photograph's colours (unmixed, also where it is transparent, as
// the engine leaves them) under a soft mask made from a hand-drawn matte.
QImage cutoutOf(const QSize& size)
{
    const QImage photo = QImage(QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg"))
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    const QImage matte = QImage(QStringLiteral(TW_DATA_DIR "/matting/gt/GT01.png"))
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    if (photo.isNull() || matte.isNull())
        return {};
    QImage cutout = photo;
    for (int y = 0; y < size.height(); ++y) {
        uchar* pixel = cutout.scanLine(y);
        const uchar* alpha = matte.constScanLine(y);
        for (int x = 0; x < size.width(); ++x)
            pixel[4 * x + 3] = alpha[x]; // B, G, R, A in memory
    }
    return cutout;
}

TwPixelView viewOf(QImage& image)
{
    return {image.width(), image.height(), image.bits(), qint32(image.bytesPerLine())};
}

struct Setting {
    const char* name;
    TwPngCompression compression;
};

const char* strategyName(int strategy)
{
    return strategy == Z_RLE ? "rle" : strategy == Z_FILTERED ? "filtered" : "default";
}

const char* filterName(int filters)
{
    switch (filters) {
    case PNG_FILTER_NONE:
        return "none";
    case PNG_FILTER_SUB:
        return "sub";
    case PNG_FILTER_UP:
        return "up";
    case PNG_FILTER_PAETH:
        return "paeth";
    case PNG_ALL_FILTERS:
        return "all (adaptive)";
    }
    return "?";
}

// Writes the image once with the program's writer into memory: milliseconds and bytes.
void measure(QImage& image, const TwPngCompression& compression, int runs)
{
    qint64 bytes = 0;
    const double ms = bestOf(runs, [&] {
        QByteArray file;
        QBuffer device(&file);
        device.open(QIODevice::WriteOnly);
        const bool written = twWritePngRgba(device, viewOf(image), 8, nullptr, {}, compression);
        bytes = file.size();
        return written;
    });
    std::printf("  level %d  %-8s  %-15s %9.0f ms  %7.1f MB\n", compression.level, strategyName(compression.strategy),
                filterName(compression.filters), ms, bytes / 1e6);
}

void measureQt(const QImage& image, int quality, const char* what)
{
    qint64 bytes = 0;
    const double ms = bestOf(1, [&] {
        QByteArray file;
        QBuffer device(&file);
        device.open(QIODevice::WriteOnly);
        QImageWriter writer(&device, "PNG");
        writer.setQuality(quality);
        const bool written = writer.write(image);
        bytes = file.size();
        return written;
    });
    std::printf("  Qt's PNG writer, %-24s %9.0f ms  %7.1f MB\n", what, ms, bytes / 1e6);
}

// The save a person starts with Save: the program's choice, through a file on disk.
void measureSave(const QImage& image, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("cut.png"));
    const auto cutout = TwSourceImage::overExternal8(
        {image.width(), image.height(), const_cast<uchar*>(image.constBits()), qint32(image.bytesPerLine())},
        QStringLiteral("cut-out"));
    const double ms = bestOf(3, [&] { return twSaveCutout(*cutout, path, CutoutPng).saved(); });
    std::printf("  the program's save (level %d, %s, %s): %.0f ms, %.1f MB\n", kTwPngCompression.level,
                strategyName(kTwPngCompression.strategy), filterName(kTwPngCompression.filters), ms,
                QFile(path).size() / 1e6);
}

void table(const QSize& size, bool whole, const QTemporaryDir& folder)
{
    QImage image = cutoutOf(size);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read the photograph or the matte\n");
        return;
    }
    std::printf("\n8-bit cut-out of %d x %d pixels (%.1f MB unpacked)\n", size.width(), size.height(),
                image.sizeInBytes() / 1e6);
    const int runs = whole ? 3 : 1;
    const int levels[] = {1, 2, 3, 6, 9};
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    if (whole) {
        for (const int filter : filters)
            for (const int strategy : strategies)
                for (const int level : levels)
                    measure(image, {level, strategy, filter}, runs);
        measureQt(image, 0, "quality 0 (level 9)");
    } else {
        // The candidates the small table left, and the level the program used before.
        for (const int filter : {PNG_FILTER_SUB, PNG_FILTER_PAETH, PNG_ALL_FILTERS})
            for (const int level : {1, 3, 6})
                measure(image, {level, filter == PNG_ALL_FILTERS ? Z_DEFAULT_STRATEGY : Z_RLE, filter}, runs);
        measure(image, {1, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB}, runs);
    }
    measureQt(image, -1, "its default");
    measureSave(image, folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool largeOnly = argc > 1 && std::strcmp(argv[1], "--large-only") == 0;
    const bool smallOnly = argc > 1 && std::strcmp(argv[1], "--small-only") == 0;
    QTemporaryDir folder;
    std::printf("PNG writes into memory, best of 3 runs at 4 MP and 1 at 40 MP; target: a 4 MP save "
                "under 1 s\n");
    if (!largeOnly)
        table(QSize(2560, 1600), true, folder);
    if (!smallOnly)
        table(QSize(8000, 5000), false, folder);
    return 0;
}
