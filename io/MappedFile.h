#ifndef TW_IO_MAPPEDFILE_H
#define TW_IO_MAPPEDFILE_H

#include <QString>
#include <QtGlobal>

// The first bytes of a file the process was handed as an open descriptor, mapped shared into
// memory for as long as the object lives. The descriptor stays open: it belongs to whoever
// handed it over.
//
// Mapping checks everything that could make a later access fault or reach outside the file:
// the length must be positive and fit the address space, the descriptor must name a
// regular file at least that long, and the mapping must succeed. Nothing is mapped
// otherwise, and error() says why.
class MappedFile {
public:
    enum Access { ReadOnly, ReadWrite };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first `length` bytes of `descriptor`; unmaps what was mapped before. A
    // read-write mapping needs a descriptor open for reading and writing.
    bool map(int descriptor, qint64 length, Access access);
    void unmap();

    bool isMapped() const { return data_ != nullptr; }
    const uchar* constData() const { return data_; }
    // Null for a read-only mapping.
    uchar* data() const { return writable_ ? data_ : nullptr; }
    qint64 length() const { return length_; }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& reason);

    uchar* data_ = nullptr;
    qint64 length_ = 0;
    bool writable_ = false;
    QString error_;
};

#endif
