/*
 * Makes image files for the tests in one temporary folder and reads them back by independent
 * means. File names go through fixturePath(), and the files are then written directly, by libtiff
 * or by ImageMagick run as a separate program. The helpers report failure through an empty path,
 * text or array, or through false, so callers have to check the value before using it.
 */
#include "tests/io/ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <tiffio.h>

#include <algorithm>

QString fixturePath(const QString& name)
{
    // The folder is created on the first call, shared by the whole process and removed at its end.
    // Using a name twice means the same file, so tests need different names.
    static QTemporaryDir folder;
    return folder.filePath(name);
}

bool convertWithImageMagick(const QStringList& arguments)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    // waitForFinished() is also false when the program could not be started. The exit code counts
    // only after a normal exit, so that is checked first.
    return convert.waitForFinished(60000) && convert.exitStatus() == QProcess::NormalExit && convert.exitCode() == 0;
}

QString imageMagickOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                     process.exitCode() == 0;
    return ran ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

QString imageMagickPixel(const QString& path, int x, int y, int depth)
{
    const QString text = imageMagickOutput(QStringLiteral("convert"),
                                           {path, QStringLiteral("-depth"), QString::number(depth), QStringLiteral("txt:-")});
    // ImageMagick's text form has one line per pixel, such as "1,0: (300,200,100,32768)  #...".
    // Matching from the start of the line keeps "1,0: " from finding pixel 11,0; the part up to
    // the next space is returned.
    const QString prefix = QStringLiteral("%1,%2: ").arg(x).arg(y);
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).section(QLatin1Char(' '), 0, 0);
    return {};
}

QString makeWithImageMagick(const QString& name, QStringList arguments)
{
    const QString path = fixturePath(name);
    // The last argument must hold a %1 for the path, and the list must not be empty. The list is
    // passed by value, so the caller's copy keeps its placeholder.
    arguments.last() = arguments.last().arg(path);
    return convertWithImageMagick(arguments) ? path : QString();
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFixture(const QString& name, const QByteArray& bytes)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

QString writeTiff16(const QString& name, int width, int height, int samples, const QList<quint16>& values,
                    bool resolutionTags, TiffOrganisation organisation)
{
    const QString path = fixturePath(name);
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    // RGB accounts for three samples, so the fourth has to be declared; unassociated alpha means
    // that the colours are not multiplied by it.
    if (samples == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (resolutionTags) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    }
    const qsizetype rowSamples = qsizetype(width) * samples;
    // The number of values must match the size exactly; otherwise no row is copied and the result
    // is an empty path.
    bool written = values.size() == rowSamples * height;
    if (organisation == TiffOrganisation::Tile) {
        const int side = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(side));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(side));
        QList<quint16> tile(qsizetype(side) * side * samples, 0);
        for (int y = 0; written && y < height; ++y)
            std::copy_n(values.begin() + y * rowSamples, rowSamples, tile.begin() + qsizetype(y) * side * samples);
        written = written && width <= side && height <= side &&
                  TIFFWriteTile(tiff, tile.data(), 0, 0, 0, 0) == tmsize_t(tile.size() * 2);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
        for (int y = 0; written && y < height; ++y) {
            // The row is a copy because libtiff takes a writable buffer and may change it.
            QList<quint16> row = values.mid(y * rowSamples, rowSamples);
            written = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
        }
    }
    TIFFClose(tiff);
    return written ? path : QString();
}

QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Even at quality 100 JPEG is lossy, so pixels read back may differ slightly from the image
    // given.
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}
