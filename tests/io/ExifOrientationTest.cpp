/*
 * Checks the turning of an image by its EXIF orientation, using pixels coloured with their own
 * coordinates so that each can be found again after the move. ExifBuilder makes JPEG headers
 * without picture data, writeFixture stores them, and orient opens the stored file and has
 * applyExifOrientation change a separate image in place. The files thus supply only the
 * orientation, while the pixels come from coordinateImage.
 */
#include "io/ExifOrientation.h"
#include "tests/io/ExifBuilder.h"
#include "tests/io/ImageFixtures.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A 3 x 2 image whose pixel at (x, y) has red x and green y.
QImage coordinateImage()
{
    // Unequal sides make a swap of width and height visible, and all six pixels differ.
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

// Turns the image by the orientation of the file at `path`, read as the image loading reads it.
void orient(const QString& path, QImage& image)
{
    // A failed ASSERT leaves only this function; the calling test goes on with the image unturned.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    applyExifOrientation(file, path, image);
}

} // namespace

TEST(ExifOrientation, EachValueMovesEveryPixelWhereTheStandardSays)
{
    // Constants known at compile time, which the lambdas below can use without capturing them.
    const int w = 3;
    const int h = 2;
    const struct {
        quint16 orientation;
        QSize size;
        // Gives the new place of the pixel from (x, y). For orientation 6, (0, 0) goes to (1, 0)
        // and (2, 1) to (0, 2), a quarter turn clockwise. The values 0 and 9 lie outside 1 to 8
        // and must change nothing.
        std::function<QPoint(int x, int y)> target;
    } cases[] = {
        {0, {w, h}, [](int x, int y) { return QPoint(x, y); }},
        {1, {w, h}, [](int x, int y) { return QPoint(x, y); }},
        {2, {w, h}, [](int x, int y) { return QPoint(w - 1 - x, y); }},
        {3, {w, h}, [](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
        {4, {w, h}, [](int x, int y) { return QPoint(x, h - 1 - y); }},
        {5, {h, w}, [](int x, int y) { return QPoint(y, x); }},
        {6, {h, w}, [](int x, int y) { return QPoint(h - 1 - y, x); }},
        {7, {h, w}, [](int x, int y) { return QPoint(h - 1 - y, w - 1 - x); }},
        {8, {h, w}, [](int x, int y) { return QPoint(y, w - 1 - x); }},
        {9, {w, h}, [](int x, int y) { return QPoint(x, y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = writeFixture(QStringLiteral("oriented.jpg"), ExifBuilder::orientedHeader(c.orientation));
        QImage image = coordinateImage();
        orient(path, image);
        // Stops before pixel() is asked for places outside a wrongly sized image.
        ASSERT_EQ(image.size(), c.size);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(image.pixel(c.target(x, y)), qRgb(x, y, 0)) << x << ", " << y;
    }
}

// The turned file comes first on purpose: an orientation kept from it would turn the images after
// it.
TEST(ExifOrientation, AFileWithoutOrientationLeavesTheImageAfterOneWithIt)
{
    const QString turned = writeFixture(QStringLiteral("turned.jpg"), ExifBuilder::orientedHeader(6));
    ExifBuilder otherTags(false);
    otherTags.addDirectory({otherTags.shortValue(0x0100, 3)});
    const QString withoutOrientation = writeFixture(QStringLiteral("untagged.jpg"), ExifBuilder::jpegHeader(otherTags.app1()));
    const QString withoutExif = writeFixture(QStringLiteral("plain.jpg"), ExifBuilder::jpegHeader({}));

    QImage first = coordinateImage();
    orient(turned, first);
    // Proves that the first file did turn its image; otherwise the unchanged ones below would show
    // nothing.
    ASSERT_EQ(first.size(), QSize(2, 3));
    for (const QString& path : {withoutOrientation, withoutExif}) {
        QImage image = coordinateImage();
        orient(path, image);
        EXPECT_EQ(image, coordinateImage()) << path.toStdString();
    }
}
