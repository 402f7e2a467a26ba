/*
 * Checks a descriptor obtained elsewhere and copies byte ranges between it and memory. A
 * successful open records the descriptor and the usable length, and read and write depend on both.
 * Nothing here closes the descriptor.
 */
#include "io/SharedFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

// Of the methods here only open clears the text, so it can outlast a later successful call.
bool SharedFile::fail(const QString& reason)
{
    error_ = reason;
    return false;
}

bool SharedFile::open(int descriptor, qint64 length)
{
    // Reset first, so that after a failed open the other calls refuse instead of using the
    // previous descriptor.
    descriptor_ = -1;
    length_ = 0;
    error_.clear();
    if (length <= 0)
        return fail(QStringLiteral("cannot take %1 bytes").arg(length));
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        // A negative descriptor never reaches fstat, so errno would be stale.
        const int error = descriptor < 0 ? EBADF : errno;
        return fail(QStringLiteral("descriptor %1 is not open: %2").arg(descriptor).arg(systemError(error)));
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("descriptor %1 is not a regular file").arg(descriptor));
    // A longer file is accepted, but only its first `length` bytes can be reached.
    if (status.st_size < length)
        return fail(QStringLiteral("descriptor %1 holds %2 bytes, %3 needed")
                        .arg(descriptor)
                        .arg(qint64(status.st_size))
                        .arg(length));
    descriptor_ = descriptor;
    length_ = length;
    return true;
}

bool SharedFile::isWritable()
{
    if (descriptor_ < 0)
        return fail(QStringLiteral("no descriptor was taken"));
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0) {
        const int error = errno;
        return fail(QStringLiteral("descriptor %1 is not open: %2").arg(descriptor_).arg(systemError(error)));
    }
    // The access mode is a field of values, not separate bits, so it is masked and compared.
    if ((flags & O_ACCMODE) == O_RDONLY)
        return fail(QStringLiteral("descriptor %1 is open for reading only").arg(descriptor_));
    return true;
}

bool SharedFile::read(qint64 offset, uchar* to, qint64 count)
{
    // Subtracting avoids overflow in offset + count. With length_ 100 and offset 90, a count of 10
    // passes and 11 is refused.
    if (descriptor_ < 0 || offset < 0 || count < 0 || count > length_ - offset)
        return fail(QStringLiteral("no bytes %1 to %2 to read").arg(offset).arg(offset + count));
    while (count > 0) {
        // pread leaves the file position alone, which duplicates of the descriptor share. It may
        // return fewer bytes than asked: 60 of 100 leaves 40 for the next round.
        const ssize_t got = ::pread(descriptor_, to, size_t(count), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            return fail(QStringLiteral("descriptor %1 cannot be read: %2").arg(descriptor_).arg(systemError(error)));
        }
        if (got == 0)
            return fail(QStringLiteral("descriptor %1 ends at byte %2, %3 needed: the file was cut short")
                            .arg(descriptor_)
                            .arg(offset)
                            .arg(length_));
        to += got;
        offset += got;
        count -= got;
    }
    return true;
}

bool SharedFile::write(qint64 offset, const uchar* from, qint64 count)
{
    if (descriptor_ < 0 || offset < 0 || count < 0 || count > length_ - offset)
        return fail(QStringLiteral("no bytes %1 to %2 to write").arg(offset).arg(offset + count));
    while (count > 0) {
        const ssize_t put = ::pwrite(descriptor_, from, size_t(count), off_t(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in; ending here also keeps the
            // loop from spinning.
            const int error = put < 0 ? errno : EIO;
            return fail(QStringLiteral("descriptor %1 cannot be written: %2").arg(descriptor_).arg(systemError(error)));
        }
        from += put;
        offset += put;
        count -= put;
    }
    return true;
}
