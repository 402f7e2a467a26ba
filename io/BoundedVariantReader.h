#ifndef TW_IO_BOUNDEDVARIANTREADER_H
#define TW_IO_BOUNDEDVARIANTREADER_H

#include <QByteArray>
#include <QDataStream>
#include <QVariant>

// Reads one QVariant that QDataStream wrote, from data that may be damaged or hostile
// (project files, test inputs).
//
// Qt's own reader reserves room for a list's declared length before reading any of it and
// follows nesting without limit, so a few bytes can make it ask for gigabytes or overflow
// the stack. Here the data is walked first: only the value types that stored documents use
// are accepted (numbers, texts, byte arrays, lists, maps, colours and the plain geometry
// types, polygons and painter paths, and images when `imagePixelLimit` allows them), every
// count must fit in the bytes that remain and nesting is limited. Only data that passes is
// handed to QDataStream. Every text (a string, an entry of a string list, a map's key) is
// at most maxVariantTextBytes long.
//
// An image (or bitmap) travels as a PNG file; it is accepted when its chunks are whole and
// it has at most `imagePixelLimit` pixels, so Qt never allocates more. With a limit of 0
// images are refused. A painter path is accepted only in the shape QPainterPath itself
// builds, so no later use of it reads outside its elements; reading one registers the
// type by its name.
//
// Returns false, with `value` invalid, when the data fails either step. `consumed` (when
// given) receives the bytes the value took; data after it is not read. Streams of the Qt 6
// versions, and of the Qt 4.2 to 4.9 versions that project files use.
bool readBoundedVariant(const QByteArray& data, QVariant& value, qsizetype* consumed = nullptr,
                        QDataStream::Version version = QDataStream::Qt_6_4, qint64 imagePixelLimit = 0);

// How deep lists and maps may nest.
constexpr int maxVariantNesting = 64;

// The longest text accepted, in the stream's UTF-16 bytes: 8192 characters, twice the
// longest path the system takes and far more than any name or setting a document holds. A
// longer one, such as a file name of megabytes, ends up in places (a window title) that
// cannot take it.
constexpr quint32 maxVariantTextBytes = 16 * 1024;

#endif
