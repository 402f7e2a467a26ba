#ifndef TW_TESTS_IO_INDEPENDENTREADERS_H
#define TW_TESTS_IO_INDEPENDENTREADERS_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Image files read straight through libpng's and libtiff's C interfaces, without the
// project's readers and without any transformation of the stored samples.

struct PngFileContents {
    bool read = false;
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    QByteArray firstRow; // as stored: 16-bit samples big-endian
    QList<QByteArray> rows;
    QStringList chunks; // the chunk types in file order
};
PngFileContents readPngDirectly(const QByteArray& fileBytes);

struct TiffFileContents {
    bool read = false;
    bool littleEndian = false;
    quint32 width = 0;
    quint32 height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
    int photometric = -1;
    int orientation = -1;
    int planarConfig = -1;
    int resolutionUnit = -1;
    int compression = -1;
    quint32 rowsPerStrip = 0;
    quint32 defaultRowsPerStrip = 0; // TIFFDefaultStripSize(tiff, 0) for this image
    QList<int> extraSamples;
    QByteArray firstStrip; // the raw bytes of strip 0
    QList<QByteArray> rows; // the scanlines as libtiff hands them over
};
TiffFileContents readTiffDirectly(const QString& path);

#endif
