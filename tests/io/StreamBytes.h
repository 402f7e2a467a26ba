#ifndef TW_TESTS_IO_STREAMBYTES_H
#define TW_TESTS_IO_STREAMBYTES_H

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <QtEndian>

// Bytes of QDataStream's stream forms, whole or built piece by piece.

inline QByteArray streamed(const QVariant& value, QDataStream::Version version = QDataStream::Qt_6_4)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return data;
}

inline QByteArray bigEndian(quint32 n)
{
    QByteArray bytes(4, 0);
    qToBigEndian(n, bytes.data());
    return bytes;
}

// A variant header: type id and null flag.
inline QByteArray header(int type) { return bigEndian(quint32(type)) + QByteArray(1, 0); }

#endif
