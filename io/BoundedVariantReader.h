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
// types), every count must fit in the bytes that remain and nesting is limited. Only data
// that passes is handed to QDataStream.
//
// Returns false, with `value` invalid, when the data fails either step. `consumed` (when
// given) receives the bytes the value took; data after it is not read. Streams of Qt 6
// versions only.
bool readBoundedVariant(const QByteArray& data, QVariant& value, qsizetype* consumed = nullptr,
                        QDataStream::Version version = QDataStream::Qt_6_4);

// How deep lists and maps may nest.
constexpr int maxVariantNesting = 64;

#endif
