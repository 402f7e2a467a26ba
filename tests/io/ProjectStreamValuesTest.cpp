// The bounded reader on the stream version of project files, whose values include images,
// bitmaps, polygons and painter paths.
#include "io/BoundedVariantReader.h"
#include "tests/io/StreamBytes.h"

#include <QBitmap>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr QDataStream::Version kProjectStream = QDataStream::Qt_4_3;
constexpr qint64 kPixels = 1 << 20;

QByteArray bigEndianDouble(double d)
{
    QByteArray bytes(8, 0);
    qToBigEndian(d, bytes.data());
    return bytes;
}

bool read(const QByteArray& data, QVariant& value, qint64 pixelLimit = kPixels)
{
    return readBoundedVariant(data, value, nullptr, kProjectStream, pixelLimit);
}

QPainterPath strokePath()
{
    QPainterPath path;
    path.moveTo(1, 2);
    path.lineTo(3, 4);
    path.cubicTo(5, 6, 7, 8, 9, 10);
    path.moveTo(20, 20);
    path.lineTo(21, 22);
    return path;
}

QImage statusLikeImage()
{
    QImage image(5, 3, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, i, i));
    image.fill(0x22);
    image.setPixel(4, 2, 0x10);
    return image;
}

QImage colourImage()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 40));
    image.setPixel(3, 1, qRgba(200, 100, 50, 255));
    return image;
}

QVariantMap projectLikeTree()
{
    QBitmap bitmap(6, 4);
    bitmap.fill(Qt::color0);
    return {
        {"resolution_", 2},
        {"statusArray_", statusLikeImage()},
        {"imageImage_", colourImage()},
        {"nullImage", QImage()},
        {"bytes", QByteArray("\x89PNG\r\n", 6)},
        {"float", 0.25f},
        {"colour", QColor(1, 2, 3, 4)},
        {"rect_", QRectF(1.5, 2, 3, 4)},
        {"qpoly_", QVariant::fromValue(QPolygonF({QPointF(0, 0), QPointF(3, 1), QPointF(2, 5)}))},
        {"path_", QVariant::fromValue(strokePath())},
        {"emptyPath", QVariant::fromValue(QPainterPath())},
        {"Bitmap", QVariant::fromValue(bitmap)},
        {"arrowTargetList", QVariantList{QVariantMap{{"type", 3}, {"width_", 5}}, QVariant()}},
    };
}

// A painter path's stream form from its element (type, x, y) triples, start and fill rule.
QByteArray pathStream(const QList<int>& types, qint32 start, qint32 fillRule)
{
    QByteArray data = header(127) + bigEndian(13) + QByteArray("QPainterPath", 13) +
                      bigEndian(quint32(types.size()));
    for (int type : types)
        data += bigEndian(quint32(type)) + bigEndianDouble(1) + bigEndianDouble(2);
    return data + bigEndian(quint32(start)) + bigEndian(quint32(fillRule));
}

} // namespace

TEST(ProjectStreamValuesTest, ProjectValuesReadBackAsWritten)
{
    const QVariantMap original = projectLikeTree();
    QVariant value;
    qsizetype consumed = 0;
    const QByteArray data = streamed(original, kProjectStream);
    ASSERT_TRUE(readBoundedVariant(data + "after", value, &consumed, kProjectStream, kPixels));
    EXPECT_EQ(consumed, data.size());
    const QVariantMap tree = value.toMap();
    ASSERT_EQ(tree.keys(), original.keys());
    for (const char* key : {"resolution_", "float", "colour", "rect_", "qpoly_", "bytes", "arrowTargetList"})
        EXPECT_EQ(tree.value(key), original.value(key)) << key;
    // A grey colour table comes back as a grey image: the bytes are what counts.
    const QImage status = tree.value("statusArray_").value<QImage>();
    ASSERT_EQ(status.depth(), 8);
    EXPECT_EQ(status.constScanLine(2)[4], 0x10);
    EXPECT_EQ(status.constScanLine(0)[0], 0x22);
    EXPECT_EQ(tree.value("imageImage_").value<QImage>(), colourImage());
    EXPECT_TRUE(tree.value("nullImage").value<QImage>().isNull());
    EXPECT_EQ(tree.value("path_").value<QPainterPath>(), strokePath());
    EXPECT_TRUE(tree.value("emptyPath").value<QPainterPath>().isEmpty());
    EXPECT_EQ(tree.value("Bitmap").value<QBitmap>().size(), QSize(6, 4));
}

TEST(ProjectStreamValuesTest, EveryTruncationIsRefused)
{
    const QByteArray data = streamed(projectLikeTree(), kProjectStream);
    for (qsizetype length = 0; length < data.size(); ++length) {
        QVariant value = 1;
        ASSERT_FALSE(read(data.left(length), value)) << length;
        EXPECT_FALSE(value.isValid());
    }
}

TEST(ProjectStreamValuesTest, ImagesAreLimitedBeforeQtDecodesThem)
{
    const QByteArray small = streamed(QImage(100, 100, QImage::Format_ARGB32), kProjectStream);
    QVariant value;
    EXPECT_TRUE(read(small, value, 100 * 100));
    EXPECT_FALSE(read(small, value, 100 * 100 - 1));
    EXPECT_FALSE(read(small, value, 0)) << "no images without a limit";

    // A header claiming 65536 x 65536 pixels in a few bytes.
    QByteArray huge = streamed(QImage(1, 1, QImage::Format_ARGB32), kProjectStream);
    const qsizetype header = huge.indexOf("IHDR") + 4;
    qToBigEndian(quint32(65536), huge.data() + header);
    qToBigEndian(quint32(65536), huge.data() + header + 4);
    EXPECT_FALSE(read(huge, value));

    // A chunk whose length runs past the data.
    QByteArray cut = small;
    qToBigEndian(quint32(0x7ffffff0), cut.data() + cut.indexOf("IDAT") - 4);
    EXPECT_FALSE(read(cut, value));
}

TEST(ProjectStreamValuesTest, MalformedOrForeignValuesAreRefused)
{
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"a path starting with a line", pathStream({1, 1}, 0, 0)},
        {"a curve without its data", pathStream({0, 2, 3}, 0, 0)},
        {"curve data without a curve", pathStream({0, 1, 3}, 0, 0)},
        {"an element type out of range", pathStream({0, 7}, 0, 0)},
        {"a start past the elements", pathStream({0, 1}, 2, 0)},
        {"a start on a line", pathStream({0, 1}, 1, 0)},
        {"a negative start", pathStream({0, 1}, -1, 0)},
        {"an unknown fill rule", pathStream({0, 1}, 0, 2)},
        {"a path claiming more elements than there are", pathStream({0}, 0, 0).replace(22, 4, bigEndian(1 << 28))},
        {"an unknown user type", header(127) + bigEndian(5) + QByteArray("Evil", 5)},
        {"a pixmap", header(65) + bigEndian(0)},
        {"a font", header(64)},
        {"a hash", header(28) + bigEndian(0)},
        {"an image that is no PNG", header(70) + bigEndian(1) + QByteArray(64, 'x')},
        {"a polygon claiming a billion points", header(71) + bigEndian(1u << 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariant value;
        EXPECT_FALSE(read(c.data, value));
    }
    QVariant value;
    EXPECT_TRUE(read(pathStream({0, 1, 2, 3, 3, 0, 1}, 5, 1), value)) << "the well-formed path the cases start from";
    EXPECT_EQ(value.value<QPainterPath>().elementCount(), 7);
}
