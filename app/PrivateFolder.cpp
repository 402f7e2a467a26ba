/*
 * Opens folders as descriptors, checks them, and then works on their files relative to those
 * descriptors. Both ways in, by path or from a folder already open, end in adopt, which takes over
 * the descriptor and examines what was really opened. Creating, removing and moving files stay
 * with that folder even if its path is later renamed or replaced.
 */
#include "app/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = S_IRWXU;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

PrivateFolder::PrivateFolder(QString path, int descriptor)
    : path_(std::move(path))
    , descriptor_(descriptor)
{
}

PrivateFolder::~PrivateFolder()
{
    ::close(descriptor_);
}

std::unique_ptr<PrivateFolder> PrivateFolder::open(const QString& path, Creation creation, QString* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (creation == CreateMissing) {
        // Makes only the parents, so that the last folder is created by mkdir with the private
        // mode.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // An existing entry is accepted here; the open below finds out whether it is a real
        // folder.
        if (::mkdir(encoded.constData(), privateMode) != 0 && errno != EEXIST) {
            *error = QStringLiteral("Failed to mkdir %1").arg(path);
            return nullptr;
        }
    }
    return adopt(path, ::open(encoded.constData(), folderFlags), error);
}

std::unique_ptr<PrivateFolder> PrivateFolder::subfolder(const QString& name, Creation creation, QString* error) const
{
    const QByteArray encoded = QFile::encodeName(name);
    const QString path = path_ + QLatin1Char('/') + name;
    if (creation == CreateMissing && ::mkdirat(descriptor_, encoded.constData(), privateMode) != 0 && errno != EEXIST) {
        *error = QStringLiteral("Failed to mkdir %1").arg(path);
        return nullptr;
    }
    return adopt(path, ::openat(descriptor_, encoded.constData(), folderFlags), error);
}

std::unique_ptr<PrivateFolder> PrivateFolder::adopt(const QString& path, int descriptor, QString* error)
{
    // errno still comes from the caller's open, so no other call may slip in between.
    if (descriptor < 0) {
        *error = errno == ELOOP || errno == ENOTDIR
            ? QStringLiteral("Refused %1: a symbolic link or not a folder").arg(path)
            : QStringLiteral("Failed to open folder %1").arg(path);
        return nullptr;
    }
    // From here the object owns the descriptor, and every early return closes it.
    std::unique_ptr<PrivateFolder> folder(new PrivateFolder(path, descriptor));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid()) {
        *error = QStringLiteral("Refused %1: owned by another user").arg(path);
        return nullptr;
    }
    // The mask includes the set-id and sticky bits, so 02700 is brought to 0700 just as 0755 is.
    if ((status.st_mode & 07777) != privateMode && ::fchmod(descriptor, privateMode) != 0) {
        *error = QStringLiteral("Failed to set permissions for %1").arg(path);
        return nullptr;
    }
    return folder;
}

QFileInfoList PrivateFolder::regularFiles(const QStringList& nameFilters, QDir::SortFlags sort) const
{
    return QDir(path_).entryInfoList(nameFilters, QDir::Files | QDir::NoSymLinks, sort);
}

int PrivateFolder::createFile(const QString& name) const
{
    return ::openat(descriptor_, QFile::encodeName(name).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool PrivateFolder::isRegularFile(const QByteArray& name) const
{
    struct stat status {};
    // Without following, a link is described as itself and so fails the regular-file test.
    return ::fstatat(descriptor_, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

bool PrivateFolder::removeFile(const QString& name) const
{
    const QByteArray encoded = QFile::encodeName(name);
    return isRegularFile(encoded) && ::unlinkat(descriptor_, encoded.constData(), 0) == 0;
}

bool PrivateFolder::moveFile(const QString& name, const PrivateFolder& target) const
{
    const QByteArray encoded = QFile::encodeName(name);
    // A file of the same name in the target is replaced, and a move to another file system fails.
    return isRegularFile(encoded) && ::renameat(descriptor_, encoded.constData(), target.descriptor_, encoded.constData()) == 0;
}
