/*
 * Backs the hand-over tests with anonymous in-memory files and builds the argument strings and
 * 16-bit sample bytes that go with them, so a test can pass descriptor numbers and later read back
 * what the files hold.
 */
#include "tests/io/HandOverFixtures.h"

#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile(const QByteArray& content) : descriptor_(::memfd_create("hand-over", 0))
{
    if (descriptor_ >= 0 && ::write(descriptor_, content.constData(), size_t(content.size())) != content.size()) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

MemoryFile::~MemoryFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (readOnly_ >= 0)
        ::close(readOnly_);
}

int MemoryFile::readOnlyDescriptor()
{
    // Opening through /proc gives a new open file description with its own access mode, while
    // dup() would share the writable one. It is opened on first use and kept for later calls.
    if (readOnly_ < 0)
        readOnly_ = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(descriptor_)).constData(), O_RDONLY);
    return readOnly_;
}

QByteArray MemoryFile::content() const
{
    QByteArray bytes(qsizetype(::lseek(descriptor_, 0, SEEK_END)), '\0');
    if (::pread(descriptor_, bytes.data(), size_t(bytes.size()), 0) != bytes.size())
        return {};
    return bytes;
}

QList<QByteArray> handOverValues(int resultDescriptor, int sourceDescriptor, int width, int height, int bits,
                                 const char* byteOrder, const char* name)
{
    return {QByteArray::number(resultDescriptor), QByteArray::number(sourceDescriptor), QByteArray::number(width),
            QByteArray::number(height), QByteArray::number(bits), byteOrder, name};
}

QByteArray samples16(const QList<quint16>& values, bool swapped)
{
    QByteArray bytes;
    for (quint16 value : values) {
        // Swapped, 258 (0x0102) becomes 513 (0x0201) before its two bytes are appended.
        const quint16 stored = swapped ? qbswap(value) : value;
        bytes.append(reinterpret_cast<const char*>(&stored), 2);
    }
    return bytes;
}
