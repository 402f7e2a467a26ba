// Loading an image file into a holder. 16-bit RGB and RGBA PNGs and 16-bit RGB TIFFs keep
// their full precision in a 16-bit master; every other TIFF is decoded by libtiff (Qt has no
// TIFF reader here) and everything else by Qt, turned upright by its EXIF orientation. What
// reaches the display image is always Format_ARGB32, the four 8-bit channels the engine
// descriptors and the working-image reduction take.
//
// Only a regular file is read, through the one descriptor opened for it, and every reader
// checks the image's size before it allocates for it, so neither a device nor a hostile
// header can make the loading read or allocate without end.
#include "io/TwSourceImage.h"

#include "engine/api/LmEngine.h"
#include "io/ExifOrientation.h"
#include "io/JpegDamageWatch.h"
#include "io/RegularFile.h"
#include "io/SessionLog.h"
#include "io/TwPngReader.h"
#include "io/TwTiffReader.h"
#include "io/WaitCursor.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <new>

namespace {

// A damaged picture of which fewer than one pixel in this many was read holds nothing
// worth opening.
constexpr qint64 kUsefulShare = 100;

TwSourceImage::LoadProblem problemOf(TwFileRefusal::Kind refusal)
{
    switch (refusal) {
    case TwFileRefusal::NotFound:
        return TwSourceImage::LoadProblem::NotFound;
    case TwFileRefusal::NoPermission:
        return TwSourceImage::LoadProblem::NoPermission;
    case TwFileRefusal::NotAFile:
        return TwSourceImage::LoadProblem::NotAFile;
    case TwFileRefusal::None:
    case TwFileRefusal::CannotOpen:
        break;
    }
    return TwSourceImage::LoadProblem::CannotOpen;
}

// Whether a picture Qt decoded from a damaged file holds anything worth opening. The part
// that could not be read comes out in one flat colour, which the last pixel has: at least
// one pixel in kUsefulShare must differ from it.
bool holdsSomethingUseful(const QImage& image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    const QRgb fill = image.pixel(image.width() - 1, image.height() - 1);
    qint64 read = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            read += row[x] != fill;
    }
    return read * kUsefulShare >= pixels;
}

} // namespace

std::unique_ptr<TwSourceImage> TwSourceImage::fromFile(const QString& fileName, qint64 pixelLimit)
{
    std::unique_ptr<TwSourceImage> image(new TwSourceImage(fileName));
    if (fileName.isEmpty())
        return image;
    const WaitCursor waiting;
    QFile file;
    if (const TwFileRefusal refusal = twOpenRegularFile(file, fileName)) {
        image->noteProblem(problemOf(refusal.kind), refusal.reason);
    } else {
        try {
            image->valid_ = image->loadFrom(file, pixelLimit);
        } catch (const std::bad_alloc&) {
            image = std::unique_ptr<TwSourceImage>(new TwSourceImage(fileName));
            image->noteProblem(LoadProblem::OutOfMemory, QStringLiteral("out of memory"));
        }
    }
    if (!image->valid_)
        sessionLogLine(QStringLiteral("TwSourceImage::fromFile ") + fileName + QStringLiteral(": ") + image->loadError_);
    else if (image->partlyRead_)
        sessionLogLine(QStringLiteral("TwSourceImage::fromFile ") + fileName +
                       QStringLiteral(": the file is damaged; only part of the picture could be read"));
    return image;
}

bool TwSourceImage::noteProblem(LoadProblem problem, const QString& why)
{
    if (loadProblem_ == LoadProblem::None) {
        loadProblem_ = problem;
        loadError_ = why;
    }
    return false;
}

bool TwSourceImage::noteReaderFailure(TwReadFailure failure, const QString& why)
{
    switch (failure) {
    case TwReadFailure::None:
    case TwReadFailure::NotThisFormat:
        return false; // the next reader may know the file
    case TwReadFailure::Unsupported:
        return noteProblem(LoadProblem::NotAnImage, why);
    case TwReadFailure::TooLarge:
        return noteProblem(LoadProblem::TooLarge, why);
    case TwReadFailure::OutOfMemory:
        return noteProblem(LoadProblem::OutOfMemory, why);
    case TwReadFailure::Damaged:
        return noteProblem(LoadProblem::Damaged, why);
    }
    return false;
}

bool TwSourceImage::loadFrom(QIODevice& file, qint64 pixelLimit)
{
    if (loadPng16(file, pixelLimit) || loadTiff(file, pixelLimit) || loadWithQt(file, pixelLimit)) {
        // A problem a reader met before another one read the file says nothing about it.
        if (!partlyRead_) {
            loadProblem_ = LoadProblem::None;
            loadError_.clear();
        }
        return true;
    }
    return false;
}

bool TwSourceImage::loadPng16(QIODevice& file, qint64 pixelLimit)
{
    file.seek(0);
    TwPngReader reader(file, pixelLimit);
    if (!reader.readHeader())
        return noteReaderFailure(reader.failure(), reader.errorText());
    const TwPngReader::Header& header = reader.header();
    if (header.bitDepth != 16 || (header.colourType != TwPngReader::Rgb && header.colourType != TwPngReader::Rgba))
        return false;
    TwOwnedBuffer master;
    if (!master.allocate(header.width, header.height, 8))
        return noteProblem(LoadProblem::OutOfMemory, QStringLiteral("out of memory"));
    if (!reader.readBgra(master.view()))
        return noteReaderFailure(reader.failure(), reader.errorText());
    return adoptMaster16(std::move(master));
}

bool TwSourceImage::loadTiff(QIODevice& file, qint64 pixelLimit)
{
    file.seek(0);
    TwTiffReader reader(file, pixelLimit);
    if (!reader.isOpen())
        return noteReaderFailure(reader.failure(), reader.errorText());
    if (reader.isRgb16()) {
        TwOwnedBuffer master;
        if (!master.allocate(reader.header().width, reader.header().height, 8))
            return noteProblem(LoadProblem::OutOfMemory, QStringLiteral("out of memory"));
        if (reader.readBgra16(master.view()))
            return adoptMaster16(std::move(master));
    } else if (QImage image = reader.readArgb32(); !image.isNull()) {
        return adoptQtImage(std::move(image));
    }
    return noteReaderFailure(reader.failure(), reader.errorText());
}

bool TwSourceImage::loadWithQt(QIODevice& file, qint64 pixelLimit)
{
    file.seek(0);
    // The file's suffix guides Qt's choice of reader, as it would for the file's name.
    QImageReader reader(&file, QFileInfo(fileName_).suffix().toLower().toLatin1());
    // The orientation is applied below, from the file's EXIF block, exactly once.
    reader.setAutoTransform(false);
    // Qt counts its limit in whole megabytes of 32-bit pixels.
    reader.setAllocationLimit(int(std::max<qint64>(1, pixelLimit * 4 / (1024 * 1024))));
    if (const QSize size = reader.size(); size.isValid() && qint64(size.width()) * size.height() > pixelLimit)
        return noteProblem(LoadProblem::TooLarge,
                           QStringLiteral("image size %1 x %2 refused").arg(size.width()).arg(size.height()));
    QImage decoded;
    bool damaged = false;
    {
        const JpegDamageWatch watch;
        decoded = reader.read();
        damaged = watch.heardDamage();
    }
    if (decoded.isNull()) {
        // A reader chosen by the suffix fails on any file; only a file whose bytes some
        // reader knows is a damaged image.
        file.seek(0);
        const bool known = !QImageReader::imageFormat(&file).isEmpty();
        return noteProblem(known ? LoadProblem::Damaged : LoadProblem::NotAnImage, reader.errorString());
    }
    applyExifOrientation(file, fileName_, decoded);
    // Premultiplied, indexed, grey and 64-bit images all become the one format the rest of
    // the program reads.
    if (!decoded.isNull() && decoded.format() != QImage::Format_ARGB32)
        decoded = std::move(decoded).convertToFormat(QImage::Format_ARGB32);
    if (decoded.isNull())
        return noteProblem(LoadProblem::OutOfMemory, QStringLiteral("out of memory"));
    if (damaged) {
        if (!holdsSomethingUseful(decoded))
            return noteProblem(LoadProblem::Damaged, QStringLiteral("the file is damaged, and nothing of its "
                                                                    "picture could be read"));
        loadProblem_ = LoadProblem::Damaged;
        loadError_ = QStringLiteral("the file is damaged; only part of the picture could be read");
        partlyRead_ = true;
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
