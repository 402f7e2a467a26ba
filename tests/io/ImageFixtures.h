#ifndef TW_TESTS_IO_IMAGEFIXTURES_H
#define TW_TESTS_IO_IMAGEFIXTURES_H

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Small image files made at test time, in a folder that lives as long as the test process.

// The path of a file of that name in the fixture folder.
QString fixturePath(const QString& name);

// Runs ImageMagick's convert with the arguments; true when it succeeded.
bool convertWithImageMagick(const QStringList& arguments);

// Writes bytes to a fixture file and answers its path.
QString writeFixture(const QString& name, const QByteArray& bytes);

// Writes a 16-bit RGB (3 samples) or RGBA (4 samples, unassociated alpha) TIFF in strips
// with libtiff, from samples in the file's R, G, B(, A) order; with or without the
// resolution tags. Answers its path, empty on failure.
QString writeTiff16(const QString& name, int width, int height, int samples, const QList<quint16>& values,
                    bool resolutionTags);

// The image encoded as a JPEG file of the highest quality.
QByteArray jpegBytes(const QImage& image);

#endif
