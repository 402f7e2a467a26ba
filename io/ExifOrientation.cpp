#include "io/ExifOrientation.h"

#include "io/JpegExifReader.h"

#include <QImage>
#include <QString>
#include <QTransform>

namespace {

// The transformation that makes a picture of the given EXIF orientation upright; the
// identity for 1, for 0 (none) and for undefined values. Qt's y axis points down, so a
// positive rotation turns clockwise.
QTransform uprightTransform(int orientation)
{
    switch (orientation) {
    case 2: // mirrored left to right
        return QTransform(-1, 0, 0, 1, 0, 0);
    case 3:
        return QTransform().rotate(180);
    case 4: // mirrored top to bottom
        return QTransform(1, 0, 0, -1, 0, 0);
    case 5: // transpose: column x, row y goes to column y, row x
        return QTransform(0, 1, 1, 0, 0, 0);
    case 6:
        return QTransform().rotate(90);
    case 7: // transverse: mirrored across the other diagonal
        return QTransform(0, -1, -1, 0, 0, 0);
    case 8:
        return QTransform().rotate(270);
    default:
        return QTransform();
    }
}

} // namespace

void applyExifOrientation(QIODevice& file, const QString& name, QImage& image)
{
    resetJpegReader();
    if (!readJpegExif(file, name))
        return;
    const QTransform transform = uprightTransform(jpegExifOrientation());
    if (!transform.isIdentity())
        image = image.transformed(transform, Qt::FastTransformation);
}
