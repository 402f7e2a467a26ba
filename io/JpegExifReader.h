#ifndef TW_IO_JPEGEXIFREADER_H
#define TW_IO_JPEGEXIFREADER_H

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>

// Reads a JPEG file's marker sections up to the start of the compressed data and decodes
// its EXIF block (an APP1 "Exif" section: a TIFF header and image file directories) for the
// Orientation tag (0x0112).
//
// The reader never reads outside a section or the EXIF block. Problems inside the EXIF
// block are reported and skipped, so the orientation may stay 0; problems with the sections
// make the read fail. Every report goes to standard error, one line each, and is kept in
// messages().
class TwJpegExifReader {
public:
    // Forgets the previous read: orientation 0, no camera make, no messages.
    void reset();

    // Reads the regular file at `path` (its first kMaxHeaderBytes); "can't open" when it
    // cannot.
    bool readFile(const QString& path);

    // Reads the first kMaxHeaderBytes of a device open for reading, from its start; `name`
    // names it in the messages.
    bool readDevice(QIODevice& device, const QString& name);

    // Reads a file's bytes; `name` names it in the messages. True when the bytes are a JPEG
    // whose sections were read up to the start of scan.
    bool readBytes(QByteArrayView bytes, const QString& name);

    // The first Orientation tag of the EXIF block after a successful read: 1 to 8, or 0 for
    // none or an undefined value.
    int orientation() const { return orientation_; }
    const QStringList& messages() const { return messages_; }
    void setEchoToStandardError(bool echo) { echo_ = echo; }

    // How much of a file the path form reads: far more than any real header before the
    // compressed data.
    static constexpr qint64 kMaxHeaderBytes = 16 * 1024 * 1024;

private:
    struct Entry {
        quint16 tag = 0;
        quint16 format = 0;
        quint32 components = 0;
        quint64 byteCount = 0;
        quint32 valueAt = 0; // offset of the value in the block
    };
    enum class EntryRules { Standard, Gps };

    bool readSections(const uchar* data, qsizetype size);
    void decodeExif(const uchar* section, qsizetype length);
    void walkDirectory(quint64 start, int nesting);
    void walkMakerNote(quint32 start);
    void readGpsDirectory(quint32 start);
    bool takeDirectoryBudget();
    bool readEntry(quint64 at, EntryRules rules, Entry& entry);
    void readOrientation(const Entry& entry);
    void readMake(const Entry& entry);
    double numberAt(quint32 at, int format);

    bool holds(quint64 at, quint64 count) const { return at <= blockLength_ && count <= blockLength_ - at; }
    quint32 unsignedAt(quint64 at, int bytes) const;

    void line(const QString& text);
    void report(const char* format, ...);
    void error(const char* message);

    int orientation_ = 0;
    QByteArray make_;
    QStringList messages_;
    bool echo_ = true;

    // The EXIF block being decoded: offsets count from its TIFF header.
    const uchar* block_ = nullptr;
    quint64 blockLength_ = 0;
    bool motorola_ = false;
    int orientationTags_ = 0;
    int directoriesWalked_ = 0;
    bool abandoned_ = false;
};

// The process-wide reader of the image loading (GUI thread only, one read at a time).
void resetJpegReader();
bool readJpegExif(QIODevice& device, const QString& name);
int jpegExifOrientation();

#endif
