/*
 * Maps the start of an open descriptor as shared memory and releases it when the object is
 * remapped, assigned to or destroyed. In map() every failed check leaves through fail(), which
 * stores the reason and returns false. The fields are filled only after mmap has succeeded, so a
 * failed call leaves the object unmapped, even if it held a mapping before.
 */
#include "io/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

MappedFile::~MappedFile() { unmap(); }

// The moved-from object is left with a null pointer, so its destructor unmaps nothing and the
// mapping is released once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)),
      writable_(std::exchange(other.writable_, false)), error_(std::move(other.error_))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    // Without this test a self-assignment would unmap the very bytes it is about to keep.
    if (this != &other) {
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        length_ = std::exchange(other.length_, 0);
        writable_ = std::exchange(other.writable_, false);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool MappedFile::fail(const QString& reason)
{
    error_ = reason;
    return false;
}

bool MappedFile::map(int descriptor, qint64 length, Access access)
{
    unmap();
    error_.clear();
    if (length <= 0 || quint64(length) > std::numeric_limits<size_t>::max())
        return fail(QStringLiteral("cannot map %1 bytes").arg(length));
    struct stat status {};
    // fstat is not called for a negative descriptor, so errno would be stale there and EBADF
    // stands in for it.
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        const int error = descriptor < 0 ? EBADF : errno;
        return fail(QStringLiteral("descriptor %1 is not open: %2").arg(descriptor).arg(systemError(error)));
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("descriptor %1 is not a regular file").arg(descriptor));
    // Touching a mapped page beyond the end of the file faults, so the file must hold it all.
    if (status.st_size < length)
        return fail(QStringLiteral("descriptor %1 holds %2 bytes, %3 needed").arg(descriptor).arg(qint64(status.st_size)).arg(length));
    const int protection = access == ReadWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* mapped = ::mmap(nullptr, size_t(length), protection, MAP_SHARED, descriptor, 0);
    if (mapped == MAP_FAILED) {
        // errno is saved first because building the message may change it.
        const int error = errno;
        return fail(QStringLiteral("descriptor %1 cannot be mapped: %2").arg(descriptor).arg(systemError(error)));
    }
    data_ = static_cast<uchar*>(mapped);
    length_ = length;
    writable_ = access == ReadWrite;
    return true;
}

void MappedFile::unmap()
{
    if (data_)
        ::munmap(data_, size_t(length_));
    data_ = nullptr;
    length_ = 0;
    writable_ = false;
}
