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

// Runs an ImageMagick program ("identify", "convert") and answers what it printed on
// standard output; empty when it failed.
QString imageMagickOutput(const QString& program, const QStringList& arguments);

// The pixel ImageMagick's convert prints for (x, y) of the file at the depth, such as
// "(0,32767,65535,65535)"; empty when it printed none.
QString imageMagickPixel(const QString& path, int x, int y, int depth);

// Makes the fixture file `name` with convert, the arguments ending in "FORMAT:%1" for its
// path. Answers the path, empty on failure.
QString makeWithImageMagick(const QString& name, QStringList arguments);

// The bytes of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Writes bytes to a fixture file and answers its path.
QString writeFixture(const QString& name, const QByteArray& bytes);

// Writes a 16-bit RGB (3 samples) or RGBA (4 samples, unassociated alpha) TIFF with
// libtiff, from samples in the file's R, G, B(, A) order; with or without the resolution
// tags; in strips of one row, or as one 16 x 16 tile (images up to that size). Answers its
// path, empty on failure.
enum class TiffOrganisation { Strips, Tile };
QString writeTiff16(const QString& name, int width, int height, int samples, const QList<quint16>& values,
                    bool resolutionTags, TiffOrganisation organisation = TiffOrganisation::Strips);

// The image encoded as a JPEG file of the highest quality.
QByteArray jpegBytes(const QImage& image);

#endif
