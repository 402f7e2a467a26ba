#ifndef TW_IO_HANDOVERREQUEST_H
#define TW_IO_HANDOVERREQUEST_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// What the image-editor plug-in hands over on the command line when it shares its images
// through two files: the seven values after "--gp".
//
//   result descriptor, source descriptor, width, height, bits per channel, byte order, name
//
// Both files hold height rows of width pixels, no padding, each pixel R, G, B, A of one
// byte (8 bits) or one 16-bit value (16 bits, in the host editor's scale, white 32768). The
// 16-bit values are in the host's byte order when the byte order is exactly "little";
// every other word means each value's two bytes are exchanged.
struct HandOverRequest {
    int resultDescriptor = -1;
    int sourceDescriptor = -1;
    qint32 width = 0;
    qint32 height = 0;
    int bitsPerChannel = 0;
    QString byteOrder;
    QString imageName;

    int bytesPerPixel() const { return bitsPerChannel / 8 * 4; }
    // The length of each file's pixels.
    qint64 byteLength() const { return qint64(width) * height * bytesPerPixel(); }
    bool swapsBytes() const { return bitsPerChannel == 16 && byteOrder != QLatin1String("little"); }
};

// Reads the seven values strictly: descriptors and sizes are plain decimal digits (no sign,
// space or other character) within range, both sides at least 1 and the image no larger
// than the holder's pixel limit, the bit count 8 or 16. Empty, with the reason in `error`,
// for anything else.
std::optional<HandOverRequest> parseHandOverRequest(const QList<QByteArray>& values, QString* error = nullptr);

#endif
