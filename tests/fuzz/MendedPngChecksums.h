#ifndef TW_TESTS_FUZZ_MENDEDPNGCHECKSUMS_H
#define TW_TESTS_FUZZ_MENDEDPNGCHECKSUMS_H

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

// libpng refuses a chunk whose checksum does not match its bytes, so almost every mutation of
// a PNG would end at the first chunk it touched. A copy of the input with the checksum of
// every chunk of every PNG in it rewritten lets the mutations reach the decoding behind the
// checksums. Chunks are followed from each PNG signature until IEND or a length that runs
// past the input.
inline QByteArray withPngChecksumsMended(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    char* base = bytes.data();
    qsizetype at = 0;
    while ((at = bytes.indexOf(QByteArrayView(kSignature, 8), at)) >= 0) {
        at += 8;
        while (bytes.size() - at >= 12) {
            const quint32 length = qFromBigEndian<quint32>(base + at);
            if (length > quint64(bytes.size() - at - 12))
                break;
            const auto* typeAndData = reinterpret_cast<const Bytef*>(base + at + 4);
            const uLong checksum = crc32(crc32(0, nullptr, 0), typeAndData, uInt(4 + length));
            qToBigEndian<quint32>(quint32(checksum), base + at + 8 + length);
            const bool end = QByteArrayView(base + at + 4, 4) == QByteArrayView("IEND", 4);
            at += 12 + qsizetype(length);
            if (end)
                break;
        }
    }
    return bytes;
}

#endif
