// Loading an image file into a holder. 16-bit RGB and RGBA PNGs and 16-bit RGB TIFFs keep
// their full precision in a 16-bit master; every other TIFF is decoded by libtiff (Qt has no
// TIFF reader here) and everything else by Qt, turned upright by its EXIF orientation. What
// reaches the display image is always Format_ARGB32, the four 8-bit channels the engine
// descriptors and the working-image reduction take.
#include "io/TwSourceImage.h"

#include "engine/api/LmEngine.h"
#include "io/ExifOrientation.h"
#include "io/SessionLog.h"
#include "io/TwPngReader.h"
#include "io/TwTiffReader.h"
#include "io/WaitCursor.h"

#include <QFile>
#include <QImageReader>

std::unique_ptr<TwSourceImage> TwSourceImage::fromFile(const QString& fileName)
{
    std::unique_ptr<TwSourceImage> image(new TwSourceImage(fileName));
    if (fileName.isEmpty())
        return image;
    const WaitCursor waiting;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        image->loadError_ = file.errorString();
    else
        image->valid_ = image->loadPng16(file) || image->loadTiff(file) || image->loadWithQt(fileName);
    if (!image->valid_)
        sessionLogLine(QStringLiteral("TwSourceImage::fromFile ") + fileName + QStringLiteral(": ") + image->loadError_);
    return image;
}

bool TwSourceImage::loadPng16(QIODevice& file)
{
    file.seek(0);
    TwPngReader reader(file);
    if (!reader.readHeader())
        return false;
    const TwPngReader::Header& header = reader.header();
    if (header.bitDepth != 16 || (header.colourType != TwPngReader::Rgb && header.colourType != TwPngReader::Rgba))
        return false;
    TwOwnedBuffer master;
    if (!master.allocate(header.width, header.height, 8) || !reader.readBgra(master.view())) {
        loadError_ = reader.errorText();
        return false;
    }
    return adoptMaster16(std::move(master));
}

bool TwSourceImage::loadTiff(QIODevice& file)
{
    file.seek(0);
    TwTiffReader reader(file);
    if (!reader.isOpen())
        return false;
    if (reader.isRgb16()) {
        TwOwnedBuffer master;
        if (master.allocate(reader.header().width, reader.header().height, 8) && reader.readBgra16(master.view()))
            return adoptMaster16(std::move(master));
    } else if (QImage image = reader.readArgb32(); !image.isNull()) {
        return adoptQtImage(std::move(image));
    }
    loadError_ = reader.errorText();
    return false;
}

bool TwSourceImage::loadWithQt(const QString& path)
{
    QImageReader reader(path);
    // The orientation is applied below, from the file's EXIF block, exactly once.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(int(kTwMaxImagePixels * 4 / (1024 * 1024)));
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        if (loadError_.isEmpty())
            loadError_ = reader.errorString();
        return false;
    }
    applyExifOrientation(path, decoded);
    // Premultiplied, indexed, grey and 64-bit images all become the one format the rest of
    // the program reads.
    if (decoded.format() != QImage::Format_ARGB32)
        decoded = std::move(decoded).convertToFormat(QImage::Format_ARGB32);
    if (decoded.isNull()) {
        loadError_ = QStringLiteral("out of memory");
        return false;
    }
    return adoptQtImage(std::move(decoded));
}

bool TwSourceImage::adoptMaster16(TwOwnedBuffer&& master)
{
    owned16_ = std::move(master);
    view16_ = owned16_.view();
    kind_ = Master16;
    external_ = false;
    layout_ = LmFormatRgba16;
    return init();
}

bool TwSourceImage::adoptQtImage(QImage&& image)
{
    displayImage_ = std::move(image);
    kind_ = QtImage;
    external_ = false;
    layout_ = LmFormatRgba8;
    return init();
}
