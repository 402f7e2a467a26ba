#ifndef TW_TESTS_FUZZ_FUZZINPUTDEVICE_H
#define TW_TESTS_FUZZ_FUZZINPUTDEVICE_H

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <utility>

// The fuzzer's input as an open, read-only device, without a copy.
class FuzzInputDevice {
public:
    FuzzInputDevice(const uint8_t* data, size_t size)
        : FuzzInputDevice(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))
    {
    }
    // Over bytes of its own, such as a mended copy of the input.
    explicit FuzzInputDevice(QByteArray bytes) : bytes_(std::move(bytes)), buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
    }
    QIODevice& device() { return buffer_; }

    // An image limit small enough that the largest image an input can describe is read in
    // moments.
    static constexpr qint64 kPixelLimit = 1 << 20;

private:
    QByteArray bytes_;
    QBuffer buffer_;
};

#endif
