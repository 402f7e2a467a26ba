/*
 * Feeds TwJpegExifReader with JPEG headers assembled byte by byte and compares the orientation it
 * finds and the exact messages it collects. ExifBuilder lays out the EXIF block, jpegHeader() or
 * section() wraps it, and readExactly() hands it over. Two kinds of trouble are kept apart: faults
 * inside the EXIF block are reported while the read succeeds, and broken JPEG sections make the
 * read fail. Offsets inside a block count from the start of its TIFF header, so the order of the
 * builder calls decides whether they are right.
 */
#include "io/JpegExifReader.h"
#include "tests/io/ExifBuilder.h"

#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// TIFF and EXIF tag numbers. The values of the two links are offsets of further directories, which
// is how a block can lead the reader in circles or out of bounds.
constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kMake = 0x010F;
constexpr quint16 kExifLink = 0x8769;
constexpr quint16 kGpsLink = 0x8825;
constexpr quint16 kMakerNote = 0x927C;

// The tests compare whole messages, so this prefix must match the reader's to the letter, down to
// the space before the colon.
QString nonfatal(const char* text) { return QStringLiteral("Nonfatal Error : ") + QLatin1String(text); }

// Turns off only the echo; messages are still collected and can be compared.
TwJpegExifReader quietReader()
{
    TwJpegExifReader reader;
    reader.setEchoToStandardError(false);
    return reader;
}

// Reads bytes from a heap block of exactly their size, so that AddressSanitizer sees any
// read past their end.
bool readExactly(TwJpegExifReader& reader, const QByteArray& bytes)
{
    const auto copy = std::make_unique<uchar[]>(size_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), copy.get());
    // The name turns up in messages, which is why tests below expect "Not JPEG: file".
    return reader.readBytes(QByteArrayView(copy.get(), bytes.size()), QStringLiteral("file"));
}

// One EXIF block, built alike in both byte orders.
struct BlockCase {
    const char* name;
    // Runs once for each byte order on a fresh builder, so numbers have to go through the
    // builder's own functions to come out in the right order.
    std::function<void(ExifBuilder&)> build;
    // 0 where the block yields no usable orientation.
    int orientation;
    // The complete list in order; a missing or an additional message fails the case.
    QStringList messages;
    // Offset of the first directory; 8 is directly behind the TIFF header.
    quint32 firstDirectory = 8;
};

// The offset just after a first directory at 8 with this many entries and its link.
quint32 afterFirstDirectory(int entries) { return 8 + 2 + 12 * quint32(entries) + 4; }

// Builds a block whose maker note holds one entry of format 14, above the highest known format 12.
// The entry is reported only if the reader walks the note, so the messages show whether it did.
void makerNoteCase(ExifBuilder& e, const char* make)
{
    // Three entries end at 8 + 2 + 36 + 4 = 50, where the make goes; the note follows at 58. Its
    // stated length of 14 covers the entry count and one entry.
    const quint32 makeAt = afterFirstDirectory(3);
    const quint32 noteAt = makeAt + 8;
    e.addDirectory({e.entry(kMake, 2, 6, makeAt), e.entry(kMakerNote, 7, 14, noteAt), e.shortValue(kOrientation, 6)});
    // Copies five letters and the closing zero, so `make` must have at least five. Padding to 8
    // puts the next directory exactly at noteAt.
    e.addBytes(QByteArray(make, 6).leftJustified(8, '\0'));
    e.addDirectory({e.entry(0x0001, 14, 1, 0)}); // a maker-note entry of an unknown format
}

const QList<BlockCase>& blockCases()
{
    // Built on the first call and then shared. In the last case the directory links to itself: the
    // first visit sets 6, the second passes silently, the third to fifth each report a surplus
    // tag, and the nesting limit stops the next.
    static const QList<BlockCase> cases = {
        {"first orientation tag wins, across directories",
         [](ExifBuilder& e) {
             // The link sits behind the entry count and the single entry, at 8 + 2 + 12 = 22. It
             // is patched afterwards because the second directory's offset is known only once it
             // has been added.
             const quint32 first = e.addDirectory({e.shortValue(kOrientation, 6)});
             e.patch32(first + 2 + 12, e.addDirectory({e.shortValue(kOrientation, 1)}));
         },
         6, {}},
        {"a third orientation tag is reported",
         [](ExifBuilder& e) {
             // The first value counts, the second is passed over in silence, and only the third
             // brings a message.
             e.addDirectory({e.shortValue(kOrientation, 6), e.shortValue(kOrientation, 3),
                             e.shortValue(kOrientation, 1)});
         },
         6, {nonfatal("More than two orientation tags!")}},
        {"value 9 is undefined",
         [](ExifBuilder& e) { e.addDirectory({e.shortValue(kOrientation, 9)}); }, 0,
         {nonfatal("Undefined rotation value 9")}},
        {"LONG value", [](ExifBuilder& e) { e.addDirectory({e.longValue(kOrientation, 6)}); }, 6, {}},
        {"RATIONAL 6/1",
         [](ExifBuilder& e) {
             // A rational takes eight bytes and does not fit the four-byte value field, so the
             // entry holds an offset instead: 8 + 2 + 12 + 4 = 26, just where the next bytes are
             // added.
             e.addDirectory({e.entry(kOrientation, 5, 1, afterFirstDirectory(1))});
             e.addBytes(e.u32(6) + e.u32(1));
         },
         6, {}},
        {"SRATIONAL -12/-2",
         [](ExifBuilder& e) {
             // Both parts are negative, so the quotient is 6 only if they are read as signed; read
             // as unsigned they would give just under 1.
             e.addDirectory({e.entry(kOrientation, 10, 1, afterFirstDirectory(1))});
             e.addBytes(e.u32(quint32(-12)) + e.u32(quint32(-2)));
         },
         6, {}},
        {"ASCII value", [](ExifBuilder& e) { e.addDirectory({e.inlineBytes(kOrientation, 2, 2, "6")}); }, 0,
         {nonfatal("Illegal format code 2")}},
        {"first directory at offset 26",
         [](ExifBuilder& e) {
             // Fills the gap up to the offset the header names. The odd position is reported, but
             // the directory is read all the same.
             e.padTo(26);
             e.addDirectory({e.shortValue(kOrientation, 6)});
         },
         6, {nonfatal("Suspicious offset of first IFD value")}, 26},
        {"value offset near 2^32",
         [](ExifBuilder& e) { e.addDirectory({e.entry(kMake, 2, 16, 0xFFFFFFF8), e.shortValue(kOrientation, 6)}); },
         6, {nonfatal("Illegal value pointer for tag 010f")}},
        {"EXIF directory link near 2^32",
         [](ExifBuilder& e) {
             // In 32 bits, adding 2 to this offset wraps round to 1, so a bounds check on the sum
             // would let it through. The orientation stands after the bad link to show that the
             // walk goes on.
             e.addDirectory({e.entry(kExifLink, 4, 1, 0xFFFFFFFF), e.shortValue(kOrientation, 6)});
         },
         6, {nonfatal("Illegal exif or interop ofset directory link")}},
        {"next directory link near 2^32",
         [](ExifBuilder& e) { e.addDirectory({e.shortValue(kOrientation, 6)}, 0xFFFFFFF0); }, 6,
         {nonfatal("Illegal subdirectory link")}},
        {"next directory link just past the end is ignored",
         [](ExifBuilder& e) { e.addDirectory({e.shortValue(kOrientation, 6)}, afterFirstDirectory(1) + 10); }, 6,
         {}},
        {"GPS link past the end",
         [](ExifBuilder& e) { e.addDirectory({e.entry(kGpsLink, 4, 1, 0x7FFFFFFF), e.shortValue(kOrientation, 6)}); },
         6, {nonfatal("Illegal GPS directory link")}},
        {"GPS latitude as SHORT",
         [](ExifBuilder& e) {
             // With two entries the first directory ends at 38, where the GPS directory starts.
             // Its latitude is a SHORT (format 3) where a rational is due, which must not cost the
             // orientation.
             e.addDirectory({e.entry(kGpsLink, 4, 1, afterFirstDirectory(2)), e.shortValue(kOrientation, 6)});
             e.addDirectory({e.shortValue(0x0002, 1)});
         },
         6, {nonfatal("Inappropriate format (3) for GPS coordinates!")}},
        {"too many components",
         [](ExifBuilder& e) { e.addDirectory({e.entry(kOrientation, 3, 70000, 6)}); }, 0,
         {nonfatal("Illegal number of components 70000 for tag 0112")}},
        {"format above 12", [](ExifBuilder& e) { e.addDirectory({e.entry(kOrientation, 13, 1, 6)}); }, 0,
         {nonfatal("Illegal number format 13 for tag 0112")}},
        {"a Canon maker note is walked", [](ExifBuilder& e) { makerNoteCase(e, "Canon"); }, 6,
         {nonfatal("Illegal number format 14 for tag 0001")}},
        {"another maker's note is not", [](ExifBuilder& e) { makerNoteCase(e, "Nikon"); }, 6, {}},
        {"a directory linked to itself stops at the nesting limit",
         [](ExifBuilder& e) { e.addDirectory({e.shortValue(kOrientation, 6)}, 8); }, 6,
         {nonfatal("More than two orientation tags!"), nonfatal("More than two orientation tags!"),
          nonfatal("More than two orientation tags!"),
          nonfatal("Maximum directory nesting exceeded (corrupt exif header)")}},
    };
    return cases;
}

} // namespace

TEST(JpegExifReader, ReadsEveryBlockAlikeInIntelAndMotorolaOrder)
{
    for (const BlockCase& c : blockCases()) {
        for (const bool motorola : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (motorola ? ", Motorola" : ", Intel"));
            ExifBuilder exif(motorola, c.firstDirectory);
            c.build(exif);
            TwJpegExifReader reader = quietReader();
            // The read succeeds in all these cases, even those with messages: a faulty EXIF block
            // does not make the file unreadable.
            EXPECT_TRUE(readExactly(reader, ExifBuilder::jpegHeader(exif.app1())));
            EXPECT_EQ(reader.orientation(), c.orientation);
            EXPECT_EQ(reader.messages(), c.messages);
        }
    }
}

TEST(JpegExifReader, ManyLinksToOneDirectoryEndSoon)
{
    // Every entry leads back to the directory: unbounded, the walk would take 1000^5 steps.
    ExifBuilder exif(false);
    QList<ExifBuilder::Entry> entries{exif.shortValue(kOrientation, 6)};
    // Each link holds 8, the offset of the directory it stands in. The 1001 entries take 12012
    // bytes, well within the 65535 that a JPEG section length can express.
    for (int i = 0; i < 1000; ++i)
        entries.append(exif.entry(kExifLink, 4, 1, 8));
    exif.addDirectory(entries);
    TwJpegExifReader reader = quietReader();
    EXPECT_TRUE(readExactly(reader, ExifBuilder::jpegHeader(exif.app1())));
    EXPECT_EQ(reader.orientation(), 6);
    // A loose bound, since the point is that the walk is cut off early and not how many messages
    // come first; the last one has to name the reason.
    EXPECT_LE(reader.messages().size(), 40);
    EXPECT_EQ(reader.messages().last(), nonfatal("Too many directories (corrupt exif header)"));
}

// Damage in the first bytes of the block: each case yields one message and no orientation, and the
// file still counts as read.
TEST(JpegExifReader, DamagedExifHeadersAreReportedAndTheReadSucceeds)
{
    // A sound header to take apart: mid(2) drops the byte order mark, and mid(4) also drops the 42
    // (0x2A) that the third case replaces with 0x2B.
    const QByteArray tiff = ExifBuilder(false).tiff();
    const struct {
        QByteArray payload;
        QString message;
    } cases[] = {
        {QByteArray("Exif\0\1", 6) + tiff, nonfatal("Incorrect Exif header")},
        {QByteArray("Exif\0\0", 6) + "XX" + tiff.mid(2), nonfatal("Invalid Exif alignment marker.")},
        {QByteArray("Exif\0\0", 6) + "II" + QByteArray("\x2b\0", 2) + tiff.mid(4), nonfatal("Invalid Exif start (1)")},
        {QByteArray("Exif\0\0", 6) + "II", nonfatal("Invalid Exif start (1)")},
        {QByteArray("Exif\0", 5), nonfatal("Incorrect Exif header")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.toHex().toStdString());
        TwJpegExifReader reader = quietReader();
        EXPECT_TRUE(readExactly(reader, ExifBuilder::jpegHeader(ExifBuilder::section(0xE1, c.payload))));
        EXPECT_THAT(reader.messages(), ElementsAre(c.message));
        EXPECT_EQ(reader.orientation(), 0);
    }
}

// Here the fault lies in the JPEG sections around the EXIF data. The failing cases end with "Not
// JPEG", after a more precise message where there is one.
TEST(JpegExifReader, BrokenSectionsFailTheRead)
{
    const QByteArray soi{"\xFF\xD8", 2};
    const QByteArray sos = ExifBuilder::section(0xDA, {});
    const QString notJpeg = QStringLiteral("Not JPEG: file");
    const struct {
        const char* name;
        // The marker brings an FF of its own, so five added bytes make six and six make seven, one
        // too many. A section length counts its own two bytes, which makes 1 impossible; the 16 in
        // the cut section promises 14 data bytes where three follow.
        QByteArray bytes;
        bool read;
        QStringList messages;
    } cases[] = {
        {"six padding bytes", soi + QByteArray(5, '\xFF') + ExifBuilder::section(0xFE, "x") + sos, true, {}},
        {"seven padding bytes", soi + QByteArray(6, '\xFF') + ExifBuilder::section(0xFE, "x") + sos, false,
         {QStringLiteral("too many padding bytes"), notJpeg}},
        {"no start of image", ExifBuilder::section(0xFE, "x") + sos, false, {notJpeg}},
        {"length below 2", soi + QByteArray("\xFF\xE0\x00\x01", 4) + sos, false,
         {QStringLiteral("Error : invalid marker"), notJpeg}},
        {"end inside a section", soi + QByteArray("\xFF\xE0\x00\x10xyz", 7), false,
         {QStringLiteral("Error : Premature end of file?"), notJpeg}},
        {"end of image before the scan", soi + ExifBuilder::section(0xD9, {}) + sos, false,
         {QStringLiteral("No image in jpeg!"), notJpeg}},
        {"an APP1 that is not EXIF", soi + ExifBuilder::section(0xE1, "http://ns") + sos, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwJpegExifReader reader = quietReader();
        EXPECT_EQ(readExactly(reader, c.bytes), c.read);
        EXPECT_EQ(reader.messages(), c.messages);
    }
}

TEST(JpegExifReader, EveryTruncationStaysInsideTheBytes)
{
    // A block with a value offset, a make, GPS, EXIF and next-directory links and a Canon
    // maker note, cut at every length: inside the block (the section shortened with it),
    // and inside the file.
    ExifBuilder exif(true);
    // Offsets are worked out ahead because directories point forward: GPS at 74, EXIF at 92, make
    // at 110, maker note at 118, shared value at 136. The calls below must add the parts in just
    // this order and size.
    const quint32 gpsAt = afterFirstDirectory(5);
    const quint32 exifAt = gpsAt + 2 + 12 + 4;
    const quint32 makeAt = exifAt + 2 + 12 + 4;
    const quint32 noteAt = makeAt + 8;
    const quint32 rationalAt = noteAt + 2 + 12 + 4;
    // The next-directory link also leads to the GPS directory, so that one is reached by two ways.
    exif.addDirectory({exif.entry(kMake, 2, 6, makeAt), exif.entry(kMakerNote, 7, 18, noteAt),
                       exif.entry(kOrientation, 5, 1, rationalAt), exif.entry(kGpsLink, 4, 1, gpsAt),
                       exif.entry(kExifLink, 4, 1, exifAt)},
                      gpsAt);
    // Three rationals need 24 bytes from 136, but the block ends at 144, so this value runs over
    // the end even before anything is cut.
    exif.addDirectory({exif.entry(0x0002, 5, 3, rationalAt)});
    // Format 12 is a double, eight bytes at the shared offset. The first directory's own
    // orientation comes earlier and wins.
    exif.addDirectory({exif.entry(kOrientation, 12, 1, rationalAt)});
    exif.addBytes(QByteArray("Canon\0\0\0", 8));
    exif.addDirectory({exif.entry(0x0001, 3, 4, rationalAt)});
    exif.addBytes(exif.u32(6) + exif.u32(1));
    TwJpegExifReader whole = quietReader();
    ASSERT_TRUE(readExactly(whole, ExifBuilder::jpegHeader(exif.app1())));
    // Makes sure the uncut block is really understood; otherwise the cuts below would prove
    // little.
    ASSERT_EQ(whole.orientation(), 6);

    const QByteArray soi{"\xFF\xD8", 2};
    for (qsizetype length = 0; length < exif.tiff().size(); ++length) {
        const QByteArray payload = QByteArray("Exif\0\0", 6) + exif.tiff().left(length);
        TwJpegExifReader reader = quietReader();
        // The block is the last thing in the bytes: the read then fails for want of a scan.
        EXPECT_FALSE(readExactly(reader, soi + ExifBuilder::section(0xE1, payload))) << length;
    }
    const QByteArray file = ExifBuilder::jpegHeader(exif.app1());
    // Stops one byte short of the whole file. The orientation must be 0 even where the cut lies
    // behind a complete EXIF block: a failed read leaves no value behind.
    for (qsizetype length = 0; length < file.size(); ++length) {
        TwJpegExifReader reader = quietReader();
        EXPECT_FALSE(readExactly(reader, file.left(length))) << length;
        EXPECT_EQ(reader.orientation(), 0) << length;
    }
}

TEST(JpegExifReader, EachReadReportsOnlyItsOwnFile)
{
    TwJpegExifReader reader = quietReader();
    ASSERT_TRUE(reader.readBytes(ExifBuilder::orientedHeader(6), QStringLiteral("turned")));
    ASSERT_EQ(reader.orientation(), 6);
    // Messages gather from one read to the next until reset(), as the two files in the last test
    // show, so a reader used again needs this call first.
    reader.reset();
    EXPECT_TRUE(reader.readBytes(ExifBuilder::jpegHeader({}), QStringLiteral("plain")));
    EXPECT_EQ(reader.orientation(), 0);
    EXPECT_THAT(reader.messages(), IsEmpty());
}

TEST(JpegExifReader, FilesThatAreNoJpegOrMissingAreNamed)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("picture.png"));
    // Only the PNG format matters here; the pixels are left unset.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_ARGB32).save(png));
    const QString missing = folder.filePath(QStringLiteral("missing.jpg"));

    TwJpegExifReader reader = quietReader();
    EXPECT_FALSE(reader.readFile(png));
    EXPECT_FALSE(reader.readFile(missing));
    // Both messages are there in reading order, as there is no reset() between the reads. A file
    // that opens but is no JPEG and one that cannot be opened are worded differently, each with
    // its path.
    EXPECT_THAT(reader.messages(),
                ElementsAre(QStringLiteral("Not JPEG: ") + png, QStringLiteral("can't open '") + missing + "'"));
}
