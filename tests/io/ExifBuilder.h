#ifndef TW_TESTS_IO_EXIFBUILDER_H
#define TW_TESTS_IO_EXIFBUILDER_H

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <initializer_list>

// Builds EXIF blocks (a TIFF header and directories) in either byte order, and JPEG files or
// bare JPEG headers around them.
class ExifBuilder {
public:
    struct Entry {
        quint16 tag;
        quint16 format;
        quint32 count;
        QByteArray field; // the 4-byte value or offset field, in the block's byte order
    };

    explicit ExifBuilder(bool motorola, quint32 firstDirectory = 8) : motorola_(motorola)
    {
        tiff_ = motorola ? QByteArray("MM") : QByteArray("II");
        tiff_ += u16(42) + u32(firstDirectory);
    }

    static QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray result;
        for (const int v : values)
            result.append(char(v));
        return result;
    }
    QByteArray u16(quint32 v) const
    {
        const int hi = int(v >> 8) & 0xff, lo = int(v) & 0xff;
        return motorola_ ? bytes({hi, lo}) : bytes({lo, hi});
    }
    QByteArray u32(quint32 v) const
    {
        return motorola_ ? u16(v >> 16) + u16(v & 0xffff) : u16(v & 0xffff) + u16(v >> 16);
    }

    Entry shortValue(quint16 tag, quint16 value) const { return {tag, 3, 1, u16(value) + u16(0)}; }
    Entry longValue(quint16 tag, quint32 value) const { return {tag, 4, 1, u32(value)}; }
    Entry entry(quint16 tag, quint16 format, quint32 count, quint32 field) const { return {tag, format, count, u32(field)}; }
    Entry inlineBytes(quint16 tag, quint16 format, quint32 count, QByteArray bytes) const
    {
        bytes.resize(4, '\0');
        return {tag, format, count, bytes};
    }

    quint32 size() const { return quint32(tiff_.size()); }
    void padTo(quint32 offset) { tiff_.resize(offset, '\0'); }

    // Appends bytes (a value that does not fit its field) and answers their offset.
    quint32 addBytes(const QByteArray& bytes)
    {
        const quint32 at = size();
        tiff_ += bytes;
        return at;
    }

    // Appends a directory and answers its offset; the offset of its next-directory link is
    // that plus 2 + 12 x entries.
    quint32 addDirectory(const QList<Entry>& entries, quint32 next = 0)
    {
        QByteArray directory = u16(quint32(entries.size()));
        for (const Entry& e : entries)
            directory += u16(e.tag) + u16(e.format) + u32(e.count) + e.field;
        return addBytes(directory + u32(next));
    }

    void patch32(quint32 at, quint32 value) { tiff_.replace(at, 4, u32(value)); }

    const QByteArray& tiff() const { return tiff_; }

    // The APP1 section holding the block.
    QByteArray app1() const { return section(0xE1, QByteArray("Exif\0\0", 6) + tiff_); }

    static QByteArray section(int marker, const QByteArray& payload)
    {
        const int length = int(payload.size()) + 2;
        return bytes({0xFF, marker, length >> 8, length & 0xff}) + payload;
    }

    // Start of image, the given sections, and a start of scan: all the reader looks at.
    static QByteArray jpegHeader(const QByteArray& sections)
    {
        return bytes({0xFF, 0xD8}) + sections + section(0xDA, QByteArray());
    }

    // A whole JPEG file with the sections put right after its start of image.
    static QByteArray withSections(const QByteArray& jpeg, const QByteArray& sections)
    {
        return jpeg.left(2) + sections + jpeg.mid(2);
    }

    // A header-only file whose EXIF block's first directory has just this orientation.
    static QByteArray orientedHeader(quint16 orientation, bool motorola = false)
    {
        ExifBuilder exif(motorola);
        exif.addDirectory({exif.shortValue(0x0112, orientation)});
        return jpegHeader(exif.app1());
    }

private:
    bool motorola_;
    QByteArray tiff_;
};

#endif
