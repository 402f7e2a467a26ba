// Project files: the header, the tree in the Qt 4.3 stream, and the reader's checks, which
// all happen before the open document is touched.
#include "io/ProjectFile.h"
#include "tests/io/FillingBuffer.h"
#include "tests/io/HolderFixtures.h"
#include "tests/io/ImageFixtures.h"
#include "tests/support/MessageCapture.h"

#include <QBuffer>
#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr quint16 kChecksum = 0xbeef;

// A status image: one status byte a pixel, with a colour table.
QImage statuses(const QSize& size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgba(i, 255 - i, i / 2, 200));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, uint((x + 3 * y) % 5) * 0x11);
    return image;
}

QVariantList targets()
{
    QPainterPath stroke;
    stroke.moveTo(1, 1);
    stroke.lineTo(4, 2);
    const QVariantMap region{{"isProtected_", true}, {"smeg_", QVariantMap{{"isChecked_", false}}}};
    return {
        QVariantMap{{"type", 0}, {"GmRegion", region}, {"rectangle_", QVariantMap{{"rect_", QRectF(1, 1, 2, 2)}}}},
        QVariantMap{{"type", 2}, {"GmRegion", region}, {"path_", QVariant::fromValue(stroke)}, {"color_", QColor(Qt::red)}},
        QVariantMap{{"type", 3},
                    {"poly_", QVariantMap{{"qpoly_", QVariant::fromValue(QPolygonF({QPointF(0, 0), QPointF(4, 2)}))},
                                          {"openness_", 0}}},
                    {"width_", 5}},
    };
}

// A document's tree around a source and an output image.
QVariantMap documentTree(const TwSourceImage& source, const TwSourceImage& output, QVariant resolution = 2)
{
    return {
        {TwProjectTree::sourceImage, source.toVariant()},
        {TwProjectTree::outputImage, output.toVariant()},
        {TwProjectTree::statusImage, statuses(twWorkingSize(source.displayImage().size(), resolution.toInt()))},
        {TwProjectTree::analysis, QVariantMap{{"isChecked_", true}, {"edos_", QVariantList{50, 3, 1, 1}}}},
        {TwProjectTree::blending, QVariantMap{{"bos_", QVariantMap{{"feather_", 2}, {"blendRatioF_", 0.5f}}}}},
        {TwProjectTree::resolution, resolution},
        {TwProjectTree::targets, targets()},
    };
}

QByteArray projectBytes(const QVariant& tree, quint16 checksum = kChecksum)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(twWriteProject(buffer, checksum, tree));
    return bytes;
}

struct ReadResult {
    bool headerRead = false;
    bool contentsRead = false;
    TwProjectReader::Failure failure = TwProjectReader::NoFailure;
    qint32 version = 0;
    TwProjectContents contents;
};

ReadResult readProject(const QByteArray& bytes, qint64 pixelLimit = kTwMaxImagePixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TwProjectReader reader(buffer, pixelLimit);
    ReadResult result;
    result.headerRead = reader.readHeader();
    result.contentsRead = result.headerRead && reader.readContents();
    result.failure = reader.failure();
    result.version = reader.version();
    if (result.contentsRead)
        result.contents = reader.takeContents();
    return result;
}

class ProjectFileTest : public ::testing::Test {
protected:
    std::unique_ptr<TwSourceImage> source = variedSixteenBitImage(9, 5, 1);
    std::unique_ptr<TwSourceImage> output = variedSixteenBitImage(9, 5, 2);
};

} // namespace

TEST_F(ProjectFileTest, AWrittenFileStartsWithMagicVersionAndChecksumHighByteFirst)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.twpj"));
    ASSERT_TRUE(twSaveProjectFile(path, kChecksum, documentTree(*source, *output)).saved());
    const QByteArray bytes = readFileBytes(path);
    EXPECT_EQ(bytes.left(10).toHex(' '), QByteArray("08 e1 16 02 00 00 00 0b be ef"));
    EXPECT_EQ(bytes, projectBytes(documentTree(*source, *output)));

    // Any Qt 4.3 stream reader takes the tree after the header.
    QDataStream in(bytes.mid(10));
    in.setVersion(QDataStream::Qt_4_3);
    QVariant tree;
    in >> tree;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(tree.toMap().value(TwProjectTree::targets), QVariant(targets()));
}

TEST_F(ProjectFileTest, ADocumentComesBackWholeWithDecodedImages)
{
    const QVariantMap tree = documentTree(*source, *output);
    ReadResult read = readProject(projectBytes(tree, 0x8001));
    ASSERT_TRUE(read.contentsRead) << read.failure;
    const TwProjectContents& contents = read.contents;
    EXPECT_EQ(contents.version, kTwProjectVersion);
    EXPECT_EQ(contents.checksum, 0x8001) << "the signed field read as the unsigned checksum";
    EXPECT_EQ(contents.resolution, 2);
    EXPECT_TRUE(sameMaster16(*contents.sourceImage, *source));
    EXPECT_TRUE(sameMaster16(*contents.outputImage, *output));
    EXPECT_EQ(contents.sourceImage->layout(), source->layout());
    for (const QString& key : {TwProjectTree::sourceImage, TwProjectTree::outputImage, TwProjectTree::analysis,
                               TwProjectTree::blending, TwProjectTree::resolution, TwProjectTree::targets})
        EXPECT_EQ(contents.tree.value(key), tree.value(key)) << key.toStdString();
    const QImage statusImage = contents.tree.value(TwProjectTree::statusImage).value<QImage>();
    EXPECT_EQ(statusImage.format(), QImage::Format_Indexed8);
    EXPECT_EQ(statusImage, tree.value(TwProjectTree::statusImage).value<QImage>());
}

TEST_F(ProjectFileTest, HeadersAreCheckedInOrder)
{
    const QByteArray whole = projectBytes(documentTree(*source, *output));
    const auto withVersion = [&](qint32 version) {
        QByteArray bytes = whole;
        qToBigEndian(version, bytes.data() + 4);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool headerRead;
        bool contentsRead;
        TwProjectReader::Failure failure;
    } cases[] = {
        {"version 8", withVersion(8), true, true, TwProjectReader::NoFailure},
        {"version 9", withVersion(9), true, true, TwProjectReader::NoFailure},
        {"version 10", withVersion(10), true, true, TwProjectReader::NoFailure},
        {"version 7", withVersion(7), false, false, TwProjectReader::UnsupportedVersion},
        {"version 12", withVersion(12), false, false, TwProjectReader::UnsupportedVersion},
        {"an empty file", {}, false, false, TwProjectReader::NotAProject},
        {"3 bytes", whole.left(3), false, false, TwProjectReader::NotAProject},
        {"another magic number", QByteArray("\x08\xe1\x16\x03", 4) + whole.mid(4), false, false,
         TwProjectReader::NotAProject},
        {"the magic number alone", whole.left(4), false, false, TwProjectReader::Damaged},
        {"no checksum", whole.left(9), false, false, TwProjectReader::Damaged},
        {"the header alone", whole.left(10), true, false, TwProjectReader::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = readProject(c.bytes);
        EXPECT_EQ(read.headerRead, c.headerRead);
        EXPECT_EQ(read.contentsRead, c.contentsRead);
        EXPECT_EQ(read.failure, c.failure);
    }
    EXPECT_EQ(readProject(withVersion(12)).version, 12) << "for the message";
}

TEST_F(ProjectFileTest, CutOrCorruptedFilesFailOrGiveAConsistentDocument)
{
    const QByteArray whole = projectBytes(documentTree(*source, *output));
    const MessageCapture qtsComplaints;
    for (qsizetype length = 0; length < whole.size(); ++length)
        ASSERT_FALSE(readProject(whole.left(length)).contentsRead) << length;
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray corrupted = whole;
        corrupted[at] = char(corrupted[at] ^ 0x5a);
        const ReadResult read = readProject(corrupted);
        if (!read.contentsRead)
            continue;
        const TwProjectContents& contents = read.contents;
        ASSERT_TRUE(contents.sourceImage && contents.sourceImage->isValid()) << at;
        ASSERT_TRUE(contents.outputImage && contents.outputImage->isValid()) << at;
        ASSERT_EQ(contents.sourceImage->displayImage().size(), contents.outputImage->displayImage().size()) << at;
        ASSERT_TRUE(QList<int>({1, 2, 4, 8}).contains(contents.resolution)) << at;
    }
}

TEST_F(ProjectFileTest, StoredValuesMustFitTheDocument)
{
    Pixels16 smaller(8, 5, 100);
    const auto otherSize = TwSourceImage::overExternalHost16(smaller.view(), QStringLiteral("smaller"));
    const auto with = [&](const QString& key, const QVariant& value) {
        QVariantMap tree = documentTree(*source, *output);
        tree.insert(key, value);
        return tree;
    };
    QVariantMap invalidSource = source->toVariant();
    invalidSource.insert(QStringLiteral("valid_"), false);
    QVariantMap damagedSource = source->toVariant();
    damagedSource.insert(QStringLiteral("imageImage_"), damagedSource.value(QStringLiteral("imageImage_")).toByteArray().left(60));
    QVariantMap noResolution = documentTree(*source, *output);
    noResolution.remove(TwProjectTree::resolution);
    Pixels16 hostScale(9, 5, 100);
    const auto otherLayout = TwSourceImage::overExternalHost16(hostScale.view(), QStringLiteral("host scale"));
    Pixels8 eightBits(9, 5, 100);
    const auto otherDepth = TwSourceImage::overExternal8(eightBits.view(), QStringLiteral("eight bits"));
    const auto named = [&](qsizetype characters) {
        QVariantMap map = source->toVariant();
        map.insert(QStringLiteral("filename_"), QString(characters, QLatin1Char('n')));
        return with(TwProjectTree::sourceImage, map);
    };
    QVariantMap longKey = documentTree(*source, *output);
    longKey.insert(QString(20000, QLatin1Char('k')), 1);
    const struct {
        const char* name;
        QVariant tree;
        qint64 pixelLimit;
    } cases[] = {
        {"resolution 0", with(TwProjectTree::resolution, 0), kTwMaxImagePixels},
        {"resolution 3", with(TwProjectTree::resolution, 3), kTwMaxImagePixels},
        {"resolution 16", with(TwProjectTree::resolution, 16), kTwMaxImagePixels},
        {"resolution as words", with(TwProjectTree::resolution, QStringLiteral("two")), kTwMaxImagePixels},
        {"no resolution", noResolution, kTwMaxImagePixels},
        {"an output of another size", with(TwProjectTree::outputImage, otherSize->toVariant()), kTwMaxImagePixels},
        {"a source marked invalid", with(TwProjectTree::sourceImage, invalidSource), kTwMaxImagePixels},
        {"a source with damaged pixels", with(TwProjectTree::sourceImage, damagedSource), kTwMaxImagePixels},
        {"no output", with(TwProjectTree::outputImage, QVariant()), kTwMaxImagePixels},
        {"images larger than allowed", documentTree(*source, *output), 44},
        {"a tree that is no map", QVariantList{1, 2}, kTwMaxImagePixels},
        {"an output on the host's scale", with(TwProjectTree::outputImage, otherLayout->toVariant()), kTwMaxImagePixels},
        {"an 8-bit output", with(TwProjectTree::outputImage, otherDepth->toVariant()), kTwMaxImagePixels},
        {"a file name of 20000 characters", named(20000), kTwMaxImagePixels},
        {"a key of 20000 characters", longKey, kTwMaxImagePixels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = readProject(projectBytes(c.tree), c.pixelLimit);
        EXPECT_TRUE(read.headerRead);
        EXPECT_FALSE(read.contentsRead);
        EXPECT_EQ(read.failure, TwProjectReader::Damaged);
    }
    EXPECT_TRUE(readProject(projectBytes(documentTree(*source, *output)), 45).contentsRead) << "the limit's edge";
    const ReadResult longestName = readProject(projectBytes(named(8192)));
    ASSERT_TRUE(longestName.contentsRead) << "the longest name taken";
    EXPECT_EQ(longestName.contents.sourceImage->fileName().size(), 8192);
}

TEST_F(ProjectFileTest, StatusesThatDoNotFitTheWorkingImageAreDroppedWithALogLine)
{
    // 9 x 5 pixels at divisor 4 work on 3 x 2.
    QImage wide = statuses(QSize(3, 2)).convertToFormat(QImage::Format_ARGB32);
    const struct {
        const char* name;
        QVariant statuses;
        bool kept;
    } cases[] = {
        {"the working size", statuses(QSize(3, 2)), true},
        {"one column more", statuses(QSize(4, 2)), false},
        {"the image's size", statuses(QSize(9, 5)), false},
        {"four bytes a pixel", wide, false},
        {"not an image", QStringLiteral("0x22"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap tree = documentTree(*source, *output, 4);
        tree.insert(TwProjectTree::statusImage, c.statuses);
        const SessionLogCapture log;
        const ReadResult read = readProject(projectBytes(tree));
        ASSERT_TRUE(read.contentsRead);
        const QVariant loaded = read.contents.tree.value(TwProjectTree::statusImage);
        EXPECT_EQ(loaded.value<QImage>().isNull(), !c.kept);
        EXPECT_EQ(log.text().contains(QStringLiteral("statuses")), !c.kept) << log.text().toStdString();
    }
    QVariantMap withoutStatuses = documentTree(*source, *output);
    withoutStatuses.remove(TwProjectTree::statusImage);
    EXPECT_FALSE(readProject(projectBytes(withoutStatuses)).contents.tree.contains(TwProjectTree::statusImage));
}

TEST_F(ProjectFileTest, AWriteThatFailsPartWayIsReported)
{
    const QByteArray whole = projectBytes(documentTree(*source, *output));
    for (const qint64 room : {qint64(0), qint64(3), qint64(9), whole.size() / 2, whole.size() - 1}) {
        FillingBuffer device(room);
        EXPECT_FALSE(twWriteProject(device, kChecksum, documentTree(*source, *output))) << room;
    }
    FillingBuffer roomy(whole.size());
    EXPECT_TRUE(twWriteProject(roomy, kChecksum, documentTree(*source, *output)));

    const QString notAFolder = writeFixture(QStringLiteral("not a folder"), "x");
    EXPECT_EQ(twSaveProjectFile(notAFolder + QStringLiteral("/doc.twpj"), 0, documentTree(*source, *output)).status,
              TwSaveOutcome::NotOpened);
}
