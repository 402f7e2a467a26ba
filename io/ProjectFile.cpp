#include "io/ProjectFile.h"

#include "io/BoundedVariantReader.h"
#include "io/SessionLog.h"

#include <QBuffer>
#include <QIODevice>

#include <new>

namespace {

void prepare(QDataStream& stream)
{
    stream.setVersion(kTwProjectStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

QString sizeText(const QSize& size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

} // namespace

bool twWriteProject(QIODevice& device, quint16 checksum, const QVariant& tree)
{
    // The stream is made in memory first: QDataStream does not notice when the device
    // refuses part of an image inside the tree, a count of the bytes does.
    QByteArray stream;
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        prepare(out);
        out << kTwProjectMagic << kTwProjectVersion << qint16(checksum) << tree;
        if (out.status() != QDataStream::Ok)
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return device.write(stream) == stream.size();
}

TwSaveOutcome twSaveProjectFile(const QString& path, quint16 checksum, const QVariant& tree)
{
    return twSaveFileSafely(path, [&](QIODevice& device, QString& reason) {
        if (twWriteProject(device, checksum, tree))
            return true;
        reason = device.errorString();
        return false;
    });
}

TwProjectReader::TwProjectReader(QIODevice& device, qint64 pixelLimit) : device_(device), pixelLimit_(pixelLimit) {}

bool TwProjectReader::fail(Failure failure, const QString& reason)
{
    failure_ = failure;
    reason_ = reason;
    return false;
}

bool TwProjectReader::readHeader()
{
    QDataStream in(&device_);
    prepare(in);
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != kTwProjectMagic)
        return fail(NotAProject, QStringLiteral("no project magic number"));
    in >> contents_.version;
    if (in.status() != QDataStream::Ok)
        return fail(Damaged, QStringLiteral("the file ends in its header"));
    if (!twIsReadableProjectVersion(contents_.version))
        return fail(UnsupportedVersion, QStringLiteral("version %1").arg(contents_.version));
    qint16 checksum = 0;
    in >> checksum;
    if (in.status() != QDataStream::Ok)
        return fail(Damaged, QStringLiteral("the file ends in its header"));
    contents_.checksum = quint16(checksum);
    headerRead_ = true;
    return true;
}

bool TwProjectReader::readContents()
{
    if (!headerRead_)
        return fail(Damaged, QStringLiteral("no header read"));
    headerRead_ = false;
    try {
        return decodeContents(device_.readAll());
    } catch (const std::bad_alloc&) {
        contents_ = {};
        return fail(Damaged, QStringLiteral("out of memory"));
    }
}

bool TwProjectReader::decodeContents(const QByteArray& stream)
{
    QVariant tree;
    if (!readBoundedVariant(stream, tree, nullptr, kTwProjectStreamVersion, pixelLimit_))
        return fail(Damaged, QStringLiteral("the tree is cut or damaged"));
    if (tree.typeId() != QMetaType::QVariantMap)
        return fail(Damaged, QStringLiteral("the tree is no map"));
    contents_.tree = tree.toMap();
    bool isNumber = false;
    const int resolution = contents_.tree.value(TwProjectTree::resolution).toInt(&isNumber);
    if (!isNumber || (resolution != 1 && resolution != 2 && resolution != 4 && resolution != 8))
        return fail(Damaged, QStringLiteral("no resolution divisor of 1, 2, 4 or 8"));
    contents_.resolution = resolution;
    if (!decodeImage(TwProjectTree::sourceImage, contents_.sourceImage) ||
        !decodeImage(TwProjectTree::outputImage, contents_.outputImage))
        return false;
    const QSize size = contents_.sourceImage->displayImage().size();
    if (contents_.outputImage->displayImage().size() != size)
        return fail(Damaged, QStringLiteral("the output image of %1 does not fit the source image of %2")
                                 .arg(sizeText(contents_.outputImage->displayImage().size()), sizeText(size)));
    dropMisfitStatuses();
    return true;
}

bool TwProjectReader::decodeImage(const QString& key, std::unique_ptr<TwSourceImage>& image)
{
    image = std::make_unique<TwSourceImage>(contents_.tree.value(key).toMap(), pixelLimit_);
    return image->isValid() || fail(Damaged, key + QStringLiteral(": ") + image->loadError());
}

void TwProjectReader::dropMisfitStatuses()
{
    const auto found = contents_.tree.constFind(TwProjectTree::statusImage);
    if (found == contents_.tree.constEnd())
        return;
    const bool isImage = found->typeId() == QMetaType::QImage;
    const QImage statuses = isImage ? found->value<QImage>() : QImage();
    if (isImage && statuses.isNull())
        return; // no statuses were stored
    const QSize working = twWorkingSize(contents_.sourceImage->displayImage().size(), contents_.resolution);
    const bool oneBytePerPixel =
        statuses.format() == QImage::Format_Indexed8 || statuses.format() == QImage::Format_Grayscale8;
    if (oneBytePerPixel && statuses.size() == working)
        return;
    sessionLogLine(QStringLiteral("TwProjectReader: the statuses (%1, %2 bits a pixel) do not fit the working image "
                                  "of %3 and are dropped")
                       .arg(sizeText(statuses.size()))
                       .arg(statuses.depth())
                       .arg(sizeText(working)));
    contents_.tree.insert(TwProjectTree::statusImage, QImage());
}
