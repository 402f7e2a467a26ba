#ifndef TW_IO_PROJECTFILE_H
#define TW_IO_PROJECTFILE_H

#include "io/SafeFileWriting.h"
#include "io/TwSourceImage.h"

#include <QDataStream>
#include <QVariantMap>

#include <memory>

class QIODevice;

// A project file is one Qt data stream, in the Qt 4.3 stream version and big-endian both
// ways (Qt 6's default version differs): the magic number, the format version, the source
// image's checksum as a signed 16-bit field, then the document's tree as one QVariant.
constexpr quint32 kTwProjectMagic = 0x08E11602;
constexpr qint32 kTwProjectVersion = 11;      // the version written
constexpr qint32 kTwOldestProjectVersion = 8; // the oldest read; all are read alike
constexpr QDataStream::Version kTwProjectStreamVersion = QDataStream::Qt_4_3;

inline bool twIsReadableProjectVersion(qint32 version)
{
    return version >= kTwOldestProjectVersion && version <= kTwProjectVersion;
}

// The keys of the document's tree, a QVariantMap.
namespace TwProjectTree {
inline const QString sourceImage = QStringLiteral("segImg_");  // TwSourceImage::toVariant
inline const QString outputImage = QStringLiteral("blendImg_"); // TwSourceImage::toVariant
inline const QString statusImage = QStringLiteral("statusArray_"); // one status byte a pixel
inline const QString analysis = QStringLiteral("imageSmeg_");
inline const QString blending = QStringLiteral("imageBlendage_");
inline const QString resolution = QStringLiteral("resolution_"); // 1, 2, 4 or 8
inline const QString targets = QStringLiteral("arrowTargetList");
} // namespace TwProjectTree

// The statuses of a tree (the value stored under TwProjectTree::statusImage) that may be
// restored onto an image of `imageSize` at `divisor`: an image of one byte a pixel (Indexed8
// or Grayscale8) at the working size. Anything else gives a null image (no statuses) and,
// unless nothing was stored, a session-log line that starts with `who`.
QImage twStatusesFittingImage(const QVariant& stored, const QSize& imageSize, int divisor, const QString& who);

// Adds the project forms of the document's two images to `tree` under their keys. Encoding
// the pixels is the slow part of writing a project; `progress`, when given, follows it and
// may stop it. The holders are only read (see TwSourceImage::toVariant). False, leaving the
// tree as it was, when an image could not be encoded or the encoding was stopped.
bool twAddProjectImages(QVariantMap& tree, const TwSourceImage& source, const TwSourceImage& output,
                        const TwWriteProgress& progress = {});

// Writes the whole project stream; false when the device refused any of it or memory ran
// out.
bool twWriteProject(QIODevice& device, quint16 checksum, const QVariant& tree);

// Writes a project file; an existing file is replaced only once the new one is whole.
TwSaveOutcome twSaveProjectFile(const QString& path, quint16 checksum, const QVariant& tree);

// A project read whole and checked, before anything of the open document is touched.
struct TwProjectContents {
    qint32 version = 0;
    quint16 checksum = 0;
    QVariantMap tree;  // as stored, except statuses that do not fit the images (dropped)
    int resolution = 0; // the tree's divisor: 1, 2, 4 or 8
    std::unique_ptr<TwSourceImage> sourceImage; // decoded from the tree, valid
    std::unique_ptr<TwSourceImage> outputImage; // valid, of the source image's size
};

// Reads a project from a device in two steps, so that the caller can look at the header
// (the version for its message, the checksum against an image it holds) before the tree is
// read. Nothing throws; a failure says which message fits it and why, for the log.
//
// The tree is read by the bounded reader, its images are decoded within the pixel limit,
// and it is checked: the resolution must be 1, 2, 4 or 8, both images valid, of one size
// and of one pixel format, and no text longer than the bounded reader takes. A status image that is not one byte a pixel at the working size is dropped (a null
// image takes its place) with a line in the session log.
class TwProjectReader {
public:
    enum Failure {
        NoFailure,
        NotAProject,        // the magic number is missing
        UnsupportedVersion, // version() is outside 8..11
        Damaged             // a cut or damaged header or tree, or values that do not fit
    };

    // The device must be open for reading, at the start of the file, and outlive the reader.
    explicit TwProjectReader(QIODevice& device, qint64 pixelLimit = kTwMaxImagePixels);

    // Reads the magic number, the version and the checksum.
    bool readHeader();
    qint32 version() const { return contents_.version; }
    quint16 checksum() const { return contents_.checksum; }

    // After readHeader: reads the tree to the end of the device, decodes and checks it.
    bool readContents();
    TwProjectContents takeContents() { return std::move(contents_); }

    Failure failure() const { return failure_; }
    const QString& failureReason() const { return reason_; }

private:
    bool fail(Failure failure, const QString& reason);
    bool decodeContents(const QByteArray& stream);
    bool decodeImage(const QString& key, std::unique_ptr<TwSourceImage>& image);
    void dropMisfitStatuses();

    QIODevice& device_;
    qint64 pixelLimit_;
    bool headerRead_ = false;
    TwProjectContents contents_;
    Failure failure_ = NoFailure;
    QString reason_;
};

#endif
