/*
 * Writes and reads project files: a magic number, a version and a checksum, followed by one
 * variant tree that holds the images and settings. Reading takes two calls in order, readHeader()
 * and then readContents(), which takes the rest of the device, decodes the tree and checks that
 * its parts fit together. contents_ is filled as decoding proceeds, so it may be partly set after
 * a failure and counts only when the call returned true.
 */
#include "io/ProjectFile.h"

#include "io/BoundedVariantReader.h"
#include "io/SessionLog.h"

#include <QFileDevice>
#include <QIODevice>

#include <new>

namespace {

// Writer and header reader both pass through here before streaming anything, since a different
// stream version or byte order on one side would change how the bytes are understood.
void prepare(QDataStream& stream)
{
    stream.setVersion(kTwProjectStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

// Passes writes on to another device and remembers whether it refused any: QDataStream
// does not notice when the device refuses part of an image inside the tree.
class WriteWatch : public QIODevice {
public:
    explicit WriteWatch(QIODevice& target) : target_(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool refused() const { return refused_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // A short write counts as refused. After the first refusal nothing more is passed on, so
        // the target never receives later bytes behind a gap.
        if (refused_ || target_.write(data, length) != length) {
            refused_ = true;
            return -1;
        }
        return length;
    }

private:
    QIODevice& target_;
    bool refused_ = false;
};

// The rest of the device: a file's mapped bytes when it can be mapped (no copy, and pages
// come in whole runs), else what it reads.
class RemainingBytes {
public:
    // A device that is no file, has nothing left by its size or cannot be mapped falls back to
    // readAll(). In the mapped case bytes_ only points into the mapping, so neither it nor a copy
    // sharing its data may be used after this object is gone.
    explicit RemainingBytes(QIODevice& device)
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        const qint64 left = file ? file->size() - file->pos() : 0;
        if (left > 0 && (mapped_ = file->map(file->pos(), left))) {
            file_ = file;
            bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped_), qsizetype(left));
        } else {
            bytes_ = device.readAll();
        }
    }
    ~RemainingBytes()
    {
        // Dropped before unmapping, because it may point into the mapped pages.
        bytes_.clear();
        if (mapped_)
            file_->unmap(mapped_);
    }
    RemainingBytes(const RemainingBytes&) = delete;
    RemainingBytes& operator=(const RemainingBytes&) = delete;
    const QByteArray& bytes() const { return bytes_; }

private:
    QFileDevice* file_ = nullptr;
    uchar* mapped_ = nullptr;
    QByteArray bytes_;
};

QString sizeText(const QSize& size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

} // namespace

bool twAddProjectImages(QVariantMap& tree, const TwSourceImage& source, const TwSourceImage& output,
                        const TwWriteProgress& progress)
{
    // The source image takes the first half of the way, the cut-out the second.
    const auto part = [&progress](int first, int last) -> TwWriteProgress {
        if (!progress)
            return {};
        // Scales a step's own percentage into its share: 40 percent of the second image gives 50 +
        // 50 * 40 / 100 = 70. The callback's answer is handed back unchanged.
        return [&progress, first, last](int percent) { return progress(first + (last - first) * percent / 100); };
    };
    const QVariantMap sourceForm = source.toVariant(part(0, 50));
    if (sourceForm.isEmpty())
        return false;
    const QVariantMap outputForm = output.toVariant(part(50, 100));
    if (outputForm.isEmpty())
        return false;
    // Inserted only after both conversions succeeded, so a failure leaves the tree as it was.
    tree.insert(TwProjectTree::sourceImage, sourceForm);
    tree.insert(TwProjectTree::outputImage, outputForm);
    return true;
}

bool twWriteProject(QIODevice& device, quint16 checksum, const QVariant& tree)
{
    WriteWatch watch(device);
    QDataStream out(&watch);
    prepare(out);
    try {
        // The checksum is stored signed with the same bits: 40000 is written as -25536, and the
        // reader's cast to quint16 gives 40000 again.
        out << kTwProjectMagic << kTwProjectVersion << qint16(checksum) << tree;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Both tests are needed: the stream status covers errors the stream noticed, the watch those
    // it missed.
    return out.status() == QDataStream::Ok && !watch.refused();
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
    // A device too short for the magic number is reported as no project. Only once the number has
    // matched does a cut header count as damage.
    if (in.status() != QDataStream::Ok || magic != kTwProjectMagic)
        return fail(NotAProject, QStringLiteral("no project magic number"));
    in >> contents_.version;
    if (in.status() != QDataStream::Ok)
        return fail(Damaged, QStringLiteral("the file ends in its header"));
    // Tested before the checksum is read, so an unsupported version is reported as such even if
    // the file ends right after it.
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
    // The header counts for one attempt only, as the device has moved on by the next call; that
    // one needs a new readHeader().
    headerRead_ = false;
    try {
        const RemainingBytes stream(device_);
        return decodeContents(stream.bytes());
    } catch (const std::bad_alloc&) {
        // Releases whatever was decoded before memory ran out. The version and checksum from the
        // header are cleared with it.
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
    // A missing or non-numeric entry leaves isNumber false, so it fails here as well as a number
    // like 3.
    if (!isNumber || (resolution != 1 && resolution != 2 && resolution != 4 && resolution != 8))
        return fail(Damaged, QStringLiteral("no resolution divisor of 1, 2, 4 or 8"));
    contents_.resolution = resolution;
    if (!decodeImage(TwProjectTree::sourceImage, contents_.sourceImage) ||
        !decodeImage(TwProjectTree::outputImage, contents_.outputImage))
        return false;
    // Both images exist and are valid from here on, since decodeImage() succeeded for each.
    const QSize size = contents_.sourceImage->displayImage().size();
    if (contents_.outputImage->displayImage().size() != size)
        return fail(Damaged, QStringLiteral("the output image of %1 does not fit the source image of %2")
                                 .arg(sizeText(contents_.outputImage->displayImage().size()), sizeText(size)));
    // The engine makes a cut-out only in the source image's pixel format.
    if (contents_.outputImage->layout() != contents_.sourceImage->layout())
        return fail(Damaged, QStringLiteral("the output image's pixel format %1 differs from the source image's %2")
                                 .arg(contents_.outputImage->layout())
                                 .arg(contents_.sourceImage->layout()));
    // Comes last because it needs the source image's size and the divisor. Statuses that do not
    // fit are dropped without failing the read.
    dropMisfitStatuses();
    return true;
}

bool TwProjectReader::decodeImage(const QString& key, std::unique_ptr<TwSourceImage>& image)
{
    // A missing key or a value that is no map reaches the constructor as an empty map. The reason
    // for a failure starts with the key, which tells the two images apart.
    image = std::make_unique<TwSourceImage>(contents_.tree.value(key).toMap(), pixelLimit_);
    return image->isValid() || fail(Damaged, key + QStringLiteral(": ") + image->loadError());
}

void TwProjectReader::dropMisfitStatuses()
{
    const auto found = contents_.tree.constFind(TwProjectTree::statusImage);
    if (found == contents_.tree.constEnd())
        return;
    const QImage kept = twStatusesFittingImage(*found, contents_.sourceImage->displayImage().size(),
                                               contents_.resolution, QStringLiteral("TwProjectReader"));
    // The key stays in the tree with a null image, while a tree without the key is left without
    // it.
    if (kept.isNull())
        contents_.tree.insert(TwProjectTree::statusImage, QImage());
}

// Returns the stored statuses only if they have one byte per pixel and exactly the working size
// for this divisor. A null image comes back silently when nothing was stored, and with a log line
// when something unusable was. A stored value that is no image takes the second way and is logged
// with size 0 x 0.
QImage twStatusesFittingImage(const QVariant& stored, const QSize& imageSize, int divisor, const QString& who)
{
    const bool isImage = stored.typeId() == QMetaType::QImage;
    const QImage statuses = isImage ? stored.value<QImage>() : QImage();
    if (!stored.isValid() || (isImage && statuses.isNull()))
        return {}; // no statuses were stored
    const QSize working = twWorkingSize(imageSize, divisor);
    const bool oneBytePerPixel =
        statuses.format() == QImage::Format_Indexed8 || statuses.format() == QImage::Format_Grayscale8;
    if (oneBytePerPixel && statuses.size() == working)
        return statuses;
    sessionLogLine(who + QStringLiteral(": the statuses (%1, %2 bits a pixel) do not fit the working image "
                                        "of %3 and are dropped")
                             .arg(sizeText(statuses.size()))
                             .arg(statuses.depth())
                             .arg(sizeText(working)));
    return {};
}
