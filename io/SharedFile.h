#ifndef TW_IO_SHAREDFILE_H
#define TW_IO_SHAREDFILE_H

#include <QString>
#include <QtGlobal>

// A file the process was handed as an open descriptor (the image-editor plug-in's shared
// files), read and written in place through the descriptor. The descriptor stays open: it
// belongs to whoever handed it over.
//
// Opening checks that the descriptor names a regular file holding at least the length
// asked for. The bytes are read and written with pread and pwrite, never through a memory
// mapping: the other side may cut the file short at any moment, and a mapped page beyond
// the new end would end the process with SIGBUS. Here such a file only makes a read fail.
class SharedFile {
public:
    // Takes `descriptor` for its first `length` bytes; false, with error() saying why, for
    // a length that is not positive, a descriptor that is not open or not a regular file,
    // or a file shorter than `length`.
    bool open(int descriptor, qint64 length);

    // False, with error() saying why, unless the descriptor taken was opened for writing.
    bool isWritable();

    // Reads `count` bytes at `offset` (within the length) into `to`; false when the file
    // ends before them.
    bool read(qint64 offset, uchar* to, qint64 count);
    // Writes `count` bytes at `offset` (within the length).
    bool write(qint64 offset, const uchar* from, qint64 count);

    qint64 length() const { return length_; }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& reason);

    int descriptor_ = -1;
    qint64 length_ = 0;
    QString error_;
};

#endif
