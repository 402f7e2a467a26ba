/*
 * Finds the EXIF data of a JPEG and takes the orientation and camera make from it. A file or
 * device is read into memory, its sections are stepped through up to the start of the scan, and an
 * Exif section is handed to a walk over the directories linked inside it. Integers in the block
 * are fetched through unsignedAt, which applies the block's bounds and byte order. Faults inside
 * the block are only reported, while a broken section sequence fails the read. A JPEG without EXIF
 * data leaves the earlier values standing, so reset() belongs before each new file.
 */
#include "io/JpegExifReader.h"

#include "io/RegularFile.h"

#include <QFile>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// EXIF value formats 1 to 12 and their sizes in bytes; format 0 has none.
enum ExifFormat {
    Byte = 1, Ascii, Short, Long, Rational, SignedByte, Undefined, SignedShort, SignedLong, SignedRational,
    Float, Double
};
// Indexed by format code, so the leading 0 must stay and kLastFormat must be the last index.
// readEntry refuses larger codes before it looks here.
constexpr int kFormatBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
constexpr quint16 kLastFormat = Double;

constexpr int kMaxNesting = 4;
constexpr quint32 kMaxComponents = 65536;
constexpr int kMaxMakeLength = 31;
// A real EXIF block has fewer than ten directories. Links may make a directory's entries
// lead to further directories many times over; this bound keeps such a block from taking
// exponential time.
constexpr int kMaxDirectoriesPerBlock = 32;

enum Marker {
    StartOfImage = 0xD8, EndOfImage = 0xD9, StartOfScan = 0xDA, App1 = 0xE1
};

enum Tag : quint16 {
    Make = 0x010F, Orientation = 0x0112, ExifDirectory = 0x8769, InteropDirectory = 0xA005,
    GpsDirectory = 0x8825, MakerNote = 0x927C, GpsLatitude = 0x0002, GpsLongitude = 0x0004
};

int truncatedToInt(double value)
{
    // Converting a double outside the range of int is undefined in C++, so NaN becomes 0 and large
    // values are clamped first. 6.9 becomes 6.
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

TwJpegExifReader& processReader()
{
    static TwJpegExifReader reader;
    return reader;
}

} // namespace

void TwJpegExifReader::reset()
{
    orientation_ = 0;
    make_.clear();
    messages_.clear();
}

bool TwJpegExifReader::readFile(const QString& path)
{
    QFile file;
    if (twOpenRegularFile(file, path)) {
        line(QStringLiteral("can't open '") + path + QStringLiteral("'"));
        return false;
    }
    return readDevice(file, path);
}

bool TwJpegExifReader::readDevice(QIODevice& device, const QString& name)
{
    // The device may have been read before, for instance by an image decoder, so the read starts
    // again from the first byte.
    if (!device.seek(0)) {
        line(QStringLiteral("can't read '") + name + QStringLiteral("'"));
        return false;
    }
    // A file's own size bounds the read, so no buffer of the largest header is made for a
    // small file.
    const qint64 wanted = device.isSequential() ? kMaxHeaderBytes : qBound(qint64(0), device.size(), kMaxHeaderBytes);
    return readBytes(device.read(wanted), name);
}

bool TwJpegExifReader::readBytes(QByteArrayView bytes, const QString& name)
{
    if (readSections(reinterpret_cast<const uchar*>(bytes.data()), bytes.size()))
        return true;
    line(QStringLiteral("Not JPEG: ") + name);
    // An Exif section may have set these before a later section proved broken, so a failed read
    // takes them back. The messages are kept.
    orientation_ = 0;
    make_.clear();
    return false;
}

bool TwJpegExifReader::readSections(const uchar* data, qsizetype size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != StartOfImage)
        return false;
    qsizetype at = 2;
    for (;;) {
        int marker = -1;
        // Skips up to six 0xFF bytes and takes the byte after them as the marker, so FF FF E1
        // gives E1; a seventh 0xFF ends the read. If the data runs out, marker is still -1 or
        // 0xFF, which the test after the loop catches.
        for (int padding = 0; at < size; ++padding) {
            marker = data[at++];
            if (marker != 0xFF)
                break;
            if (padding + 1 == 7) {
                line(QStringLiteral("too many padding bytes"));
                return false;
            }
        }
        if (marker == -1 || marker == 0xFF || size - at < 2) {
            error("Premature end of file?");
            return false;
        }
        // The length is big-endian whatever the byte order of the EXIF block, and it counts its
        // own two bytes. 00 10 means 16 bytes, of which 14 are content starting at section + 2.
        const int length = data[at] << 8 | data[at + 1];
        if (length < 2) {
            error("invalid marker");
            return false;
        }
        if (size - at < length) {
            error("Premature end of file?");
            return false;
        }
        const uchar* section = data + at;
        at += length;
        switch (marker) {
        case EndOfImage:
            line(QStringLiteral("No image in jpeg!"));
            return false;
        // Compressed picture data follows, so the walk over the sections stops here. The read
        // counts as successful whether or not an Exif section was met.
        case StartOfScan:
            return true;
        case App1:
            // Only the four letters are compared here, so a section with wrong bytes after them
            // still reaches decodeExif and is reported there.
            if (length >= 6 && std::memcmp(section + 2, "Exif", 4) == 0)
                decodeExif(section, length);
            break;
        default:
            // Frame headers, comments and the other sections are not needed here.
            break;
        }
    }
}

void TwJpegExifReader::decodeExif(const uchar* section, qsizetype length)
{
    // These belong to one block. A further Exif section starts with a full directory budget, and
    // its first orientation tag replaces the value found before.
    orientationTags_ = 0;
    directoriesWalked_ = 0;
    abandoned_ = false;
    if (length < 8 || std::memcmp(section + 2, "Exif\0\0", 6) != 0) {
        report("Incorrect Exif header");
        return;
    }
    if (length < 10 || !((section[8] == 'I' && section[9] == 'I') || (section[8] == 'M' && section[9] == 'M'))) {
        report("Invalid Exif alignment marker.");
        return;
    }
    // Byte order, start and length must be set before the first unsignedAt call. Offsets in the
    // block count from the byte order letters, which follow two length bytes and six header bytes:
    // a section of 100 bytes holds a block of 92.
    motorola_ = section[8] == 'M';
    block_ = section + 8;
    blockLength_ = quint64(length - 8);
    if (length < 16 || unsignedAt(2, 2) != 42) {
        report("Invalid Exif start (1)");
        return;
    }
    const quint32 first = unsignedAt(4, 4);
    // An unusual offset is reported but still followed, as walkDirectory does its own bounds
    // check.
    if (first < 8 || first > 16)
        report("Suspicious offset of first IFD value");
    walkDirectory(first, 0);
}

bool TwJpegExifReader::takeDirectoryBudget()
{
    if (abandoned_)
        return false;
    // Directories of every kind draw on the same budget. The 33rd sets abandoned_, after which
    // each call fails silently, so the message appears once per block.
    if (++directoriesWalked_ > kMaxDirectoriesPerBlock) {
        report("Too many directories (corrupt exif header)");
        abandoned_ = true;
        return false;
    }
    return true;
}

void TwJpegExifReader::walkDirectory(quint64 start, int nesting)
{
    if (!takeDirectoryBudget())
        return;
    // The link to a following directory also counts as one level deeper, so with levels 0 to 4 a
    // plain chain is followed for at most five directories.
    if (nesting > kMaxNesting) {
        report("Maximum directory nesting exceeded (corrupt exif header)");
        return;
    }
    if (!holds(start, 2)) {
        report("Illegally sized directory");
        return;
    }
    const quint32 count = unsignedAt(start, 2);
    // A directory is a two-byte count, twelve bytes per entry and a four-byte link to the next
    // one. Three entries starting at 8 end at 8 + 2 + 36 = 46. The block may also stop right there
    // or two bytes later, in which case there is no link; any other shortage is refused. Past this
    // test every entry lies inside the block.
    const quint64 end = start + 2 + 12 * quint64(count);
    if (!(blockLength_ >= end + 4 || blockLength_ == end + 2 || blockLength_ == end)) {
        report("Illegally sized directory");
        return;
    }
    for (quint32 index = 0; index < count && !abandoned_; ++index) {
        const quint64 at = start + 2 + 12 * quint64(index);
        Entry entry;
        if (!readEntry(at, EntryRules::Standard, entry))
            continue;
        switch (entry.tag) {
        case MakerNote:
            // This relies on a Make entry read earlier in the walk; a maker note met while make_
            // is still empty is passed over.
            if (make_.contains("Canon"))
                walkMakerNote(entry.valueAt);
            break;
        case Make:
            readMake(entry);
            break;
        case Orientation:
            readOrientation(entry);
            break;
        case ExifDirectory:
        case InteropDirectory: {
            // The link is taken from the entry's value field directly, whatever format and
            // component count the entry declares.
            const quint32 link = unsignedAt(at + 8, 4);
            if (link > blockLength_)
                report("Illegal exif or interop ofset directory link");
            else
                walkDirectory(link, nesting + 1);
            break;
        }
        case GpsDirectory: {
            const quint32 link = unsignedAt(at + 8, 4);
            if (link > blockLength_)
                report("Illegal GPS directory link");
            else
                readGpsDirectory(link);
            break;
        }
        default:
            break;
        }
    }
    if (abandoned_ || blockLength_ < end + 4)
        return;
    const quint64 next = unsignedAt(end, 4);
    if (next == 0)
        return;
    // A link that points less than 20 bytes past the end is dropped without a message: for a block
    // of 92 bytes, 92 to 111 are ignored and 112 is reported.
    if (next < blockLength_)
        walkDirectory(next, nesting + 1);
    else if (next >= blockLength_ + 20)
        report("Illegal subdirectory link");
}

void TwJpegExifReader::walkMakerNote(quint32 start)
{
    if (!takeDirectoryBudget())
        return;
    // When not even the count fits, the end is set one past the block, so both kinds of bad size
    // meet in the same test.
    const quint64 end = holds(start, 2) ? start + 2 + 12 * quint64(unsignedAt(start, 2)) : blockLength_ + 1;
    if (end > blockLength_) {
        report("Illegally sized directory");
        return;
    }
    // The entry is overwritten each time and its value is not used; the loop serves to report
    // malformed entries.
    Entry entry;
    for (quint64 at = start + 2; at < end; at += 12)
        readEntry(at, EntryRules::Standard, entry);
}

void TwJpegExifReader::readGpsDirectory(quint32 start)
{
    if (!takeDirectoryBudget() || !holds(start, 2))
        return;
    const quint32 count = unsignedAt(start, 2);
    for (quint32 index = 0; index < count; ++index) {
        const quint64 at = start + 2 + 12 * quint64(index);
        // Unlike walkDirectory, the count is not checked up front, so the entries before the
        // block's end are still examined when the count claims more.
        if (!holds(at, 12))
            return;
        Entry entry;
        if (readEntry(at, EntryRules::Gps, entry) && (entry.tag == GpsLatitude || entry.tag == GpsLongitude) &&
            entry.format != Rational)
            report("Inappropriate format (%d) for GPS coordinates!", int(entry.format));
    }
}

// The caller makes sure that the twelve bytes of the entry are in the block. On true, the entry's
// values lie in the block as well.
bool TwJpegExifReader::readEntry(quint64 at, EntryRules rules, Entry& entry)
{
    entry.tag = quint16(unsignedAt(at, 2));
    entry.format = quint16(unsignedAt(at + 2, 2));
    entry.components = unsignedAt(at + 4, 4);
    if (entry.format > kLastFormat || (rules == EntryRules::Gps && entry.format == 0)) {
        report("Illegal number format %d for tag %04x", int(entry.format), unsigned(entry.tag));
        return false;
    }
    if (rules == EntryRules::Standard && entry.components > kMaxComponents) {
        report("Illegal number of components %d for tag %04x", int(entry.components), unsigned(entry.tag));
        return false;
    }
    // The product is formed in 64 bits, as Gps rules set no limit on the components. Values of up
    // to four bytes sit in the entry itself, at offset 8; for larger ones that field holds their
    // offset. One Short takes 2 bytes and is found in place, one Rational takes 8 and is found
    // through the offset.
    entry.byteCount = quint64(entry.components) * quint64(kFormatBytes[entry.format]);
    if (entry.byteCount <= 4) {
        entry.valueAt = quint32(at + 8);
        return true;
    }
    entry.valueAt = unsignedAt(at + 8, 4);
    if (!holds(entry.valueAt, entry.byteCount)) {
        report("Illegal value pointer for tag %04x", unsigned(entry.tag));
        return false;
    }
    return true;
}

void TwJpegExifReader::readOrientation(const Entry& entry)
{
    if (orientationTags_ >= 2) {
        report("More than two orientation tags!");
        return;
    }
    // The first tag of a block decides. A second is counted but its value is not read, and from
    // the third on each is reported.
    if (orientationTags_ == 0)
        orientation_ = truncatedToInt(numberAt(entry.valueAt, entry.format));
    // As unsigned, a negative number becomes very large, so one comparison refuses both ends: -1
    // turns into 4294967295.
    if (unsigned(orientation_) > 8) {
        report("Undefined rotation value %d", orientation_);
        orientation_ = 0;
    }
    ++orientationTags_;
}

void TwJpegExifReader::readMake(const Entry& entry)
{
    make_.clear();
    // Stops at the first zero byte, after 31 characters or where the block ends, whichever comes
    // first.
    for (quint64 i = 0; i < entry.byteCount && i < kMaxMakeLength && holds(entry.valueAt + i, 1); ++i) {
        const char c = char(block_[entry.valueAt + i]);
        if (c == '\0')
            break;
        make_.append(c);
    }
}

double TwJpegExifReader::numberAt(quint32 at, int format)
{
    switch (format) {
    case Byte:
        return unsignedAt(at, 1);
    case SignedByte:
        return qint8(unsignedAt(at, 1));
    case Short:
        return unsignedAt(at, 2);
    case SignedShort:
        return qint16(unsignedAt(at, 2));
    case Long:
        return unsignedAt(at, 4);
    case SignedLong:
        return qint32(unsignedAt(at, 4));
    case Rational:
    case SignedRational: {
        const qint32 numerator = qint32(unsignedAt(at, 4));
        const qint32 denominator = qint32(unsignedAt(quint64(at) + 4, 4));
        // A zero denominator gives 0 instead of a division, and 0 as an orientation means none.
        return denominator == 0 ? 0.0 : double(numerator) / double(denominator);
    }
    case Float: {
        float value = 0;
        if (holds(at, sizeof value))
            std::memcpy(&value, block_ + at, sizeof value);
        return value;
    }
    case Double: {
        double value = 0;
        if (holds(at, sizeof value))
            std::memcpy(&value, block_ + at, sizeof value);
        return value;
    }
    default:
        report("Illegal format code %d", format);
        return 0;
    }
}

// A value of 1, 2 or 4 bytes in the block's byte order; 0 where the block ends before it
// (a value of no components still reads from its entry's value field).
quint32 TwJpegExifReader::unsignedAt(quint64 at, int bytes) const
{
    if (!holds(at, quint64(bytes)))
        return 0;
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
        const quint32 byte = block_[at + quint64(i)];
        // With motorola_ the first byte is the highest: 00 06 gives 6, and without it 06 00 gives
        // the same.
        value |= motorola_ ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
    }
    return value;
}

void TwJpegExifReader::line(const QString& text)
{
    messages_.append(text);
    if (echo_) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void TwJpegExifReader::report(const char* format, ...)
{
    // vsnprintf cuts longer messages to 159 characters and a terminator. The compiler may not
    // check the arguments, so their types must match the format.
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    line(QStringLiteral("Nonfatal Error : ") + QString::fromLatin1(text));
}

void TwJpegExifReader::error(const char* message)
{
    line(QStringLiteral("Error : ") + QString::fromLatin1(message));
}

// These functions share one reader and its state, so the orientation asked for is that of the last
// read.
void resetJpegReader() { processReader().reset(); }

bool readJpegExif(QIODevice& device, const QString& name) { return processReader().readDevice(device, name); }

int jpegExifOrientation() { return processReader().orientation(); }
