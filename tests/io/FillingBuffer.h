#ifndef TW_TESTS_IO_FILLINGBUFFER_H
#define TW_TESTS_IO_FILLINGBUFFER_H

#include <QBuffer>

// Bytes in memory that fill up like a disk: a write that would end beyond `room` bytes is
// refused whole. Seeking back and writing within the room still works, as libtiff needs.
class FillingBuffer : public QBuffer {
public:
    explicit FillingBuffer(qint64 room) : room_(room) { open(QIODevice::ReadWrite); }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        return pos() + length > room_ ? -1 : QBuffer::writeData(data, length);
    }

private:
    qint64 room_;
};

#endif
