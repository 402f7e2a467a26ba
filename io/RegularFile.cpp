/*
 * Turns a path into an open QFile, or a refusal built from errno or from the file's mode bits. The
 * raw descriptor belongs to the function until QFile takes it over; failures before that go
 * through one closing helper.
 */
#include "io/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TwFileRefusal refusalFor(int error)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {TwFileRefusal::NotFound, reason};
    case EACCES:
    case EPERM:
        return {TwFileRefusal::NoPermission, reason};
    default:
        return {TwFileRefusal::CannotOpen, reason};
    }
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("no regular file");
}

TwFileRefusal notAFile(mode_t mode)
{
    return {TwFileRefusal::NotAFile, QStringLiteral("it is %1, not a regular file").arg(kindOf(mode))};
}

} // namespace

TwFileRefusal twOpenRegularFile(QFile& file, const QString& path)
{
    // An empty path is answered as NotFound.
    if (path.isEmpty())
        return refusalFor(ENOENT);
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(name.constData(), &status) != 0)
        return refusalFor(errno);
    if (!S_ISREG(status.st_mode))
        return notAFile(status.st_mode);

    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return refusalFor(errno);
    // The refusal is an argument, so errno is read before close can change it.
    const auto refuse = [descriptor](const TwFileRefusal& refusal) {
        ::close(descriptor);
        return refusal;
    };
    if (::fstat(descriptor, &status) != 0)
        return refuse(refusalFor(errno));
    if (!S_ISREG(status.st_mode))
        return refuse(notAFile(status.st_mode));
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1)
        return refuse(refusalFor(errno));
    // With AutoCloseHandle, closing the QFile also closes the descriptor.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return refuse({TwFileRefusal::CannotOpen, file.errorString()});
    return {};
}
