/*
 * Walks down to a folder from the root and then works inside it through its descriptor, so a path
 * renamed later does not redirect the work. openCanonical() descends with openChild(); openChild()
 * and makeChild() both pass their new descriptor to adopt(), which checks it and builds the
 * handle. A failed open gives a closed handle with its errno value, copied before building the
 * handle can change it.
 */
#include "regtool/FolderHandle.h"

#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// O_PATH needs no read permission on the folder. Such a descriptor serves as a base for the calls
// relative to it, but it cannot be listed or given a new mode.
constexpr int TraversalFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One path component: never empty, never a step up or sideways, never a separator.
bool isSingleComponent(const QByteArray& name)
{
    // A NUL byte would end the name early in the system call, which would then act on another
    // entry than the one checked.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isRealFolder(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

FolderHandle::FolderHandle(UniqueFd fd, QByteArray path, int error)
    : fd_(std::move(fd)), path_(std::move(path)), error_(error)
{
}

FolderHandle FolderHandle::openCanonical(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Symbolic links are followed here and nowhere later in the walk: a component replaced by a
    // link after this makes its open fail. realpath allocates the result, hence the free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native.constData(), nullptr),
                                                               &std::free);
    if (!resolved) {
        const int error = errno;
        return FolderHandle({}, native, error);
    }

    UniqueFd root(::open("/", TraversalFlags));
    if (!root.isOpen()) {
        const int error = errno;
        return FolderHandle({}, native, error);
    }
    FolderHandle folder(std::move(root), "/", 0);
    const QList<QByteArray> components = QByteArray(resolved.get()).split('/');
    for (const QByteArray& component : components) {
        // Splitting "/usr/lib" gives "", "usr" and "lib". The root alone gives only empty parts,
        // so the handle stays on the root.
        if (component.isEmpty())
            continue;
        folder = folder.openChild(component);
        // The first component that fails ends the walk, and its handle carries the path up to
        // there and the error.
        if (!folder.isOpen())
            break;
    }
    return folder;
}

QByteArray FolderHandle::pathOf(const QByteArray& name) const
{
    // The root's path already ends in a separator: "usr" in "/" gives "/usr", and "lib" in "/usr"
    // gives "/usr/lib".
    return path_.endsWith('/') ? path_ + name : path_ + '/' + name;
}

FolderHandle FolderHandle::adopt(int fd, const QByteArray& name) const
{
    // This must directly follow the open call, while errno still holds its reason.
    if (fd < 0) {
        const int error = errno;
        return FolderHandle({}, pathOf(name), error);
    }
    UniqueFd owned(fd);
    if (!isRealFolder(owned.get()))
        return FolderHandle({}, pathOf(name), ENOTDIR);
    return FolderHandle(std::move(owned), pathOf(name), 0);
}

FolderHandle FolderHandle::openChild(const QByteArray& name) const
{
    if (!isSingleComponent(name))
        return FolderHandle({}, pathOf(name), EINVAL);
    return adopt(::openat(fd_.get(), name.constData(), TraversalFlags), name);
}

FolderHandle FolderHandle::makeChild(const QByteArray& name, mode_t mode) const
{
    if (!isSingleComponent(name))
        return FolderHandle({}, pathOf(name), EINVAL);
    if (::mkdirat(fd_.get(), name.constData(), mode) != 0) {
        const int error = errno;
        return FolderHandle({}, pathOf(name), error);
    }
    // The creation mask may have narrowed the mode; the new folder gets exactly `mode`.
    FolderHandle made =
        adopt(::openat(fd_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), name);
    // fchmod refuses an O_PATH descriptor, so the folder was opened with O_RDONLY. With a mask of
    // 022, a mode of 0775 is created as 0755 and becomes 0775 here.
    if (made.isOpen() && ::fchmod(made.fd_.get(), mode) != 0) {
        const int error = errno;
        return FolderHandle({}, made.path_, error);
    }
    return made;
}

bool FolderHandle::entryExists(const QByteArray& name) const
{
    struct stat status {};
    return isSingleComponent(name) && ::fstatat(fd_.get(), name.constData(), &status, 0) == 0;
}

int FolderHandle::removeFile(const QByteArray& name) const
{
    if (!isSingleComponent(name))
        return EINVAL;
    return ::unlinkat(fd_.get(), name.constData(), 0) == 0 ? 0 : errno;
}

QList<QByteArray> FolderHandle::subFolderNames() const
{
    QList<QByteArray> names;
    // Opens the folder anew, since fd_ may be an O_PATH descriptor and closedir closes the one the
    // listing uses.
    const int listing = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listing));
    // fdopendir takes the descriptor over only when it succeeds.
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems leave the type unknown. Only then is the entry examined, without
        // following it, so that a link to a folder stays out.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            folder = ::fstatat(fd_.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(status.st_mode);
        }
        if (folder)
            names << name;
    }
    // Names that differ only in case are ordered by their bytes, "Abc" before "abc", so the result
    // does not depend on the listing order.
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        const int order = QFile::decodeName(a).compare(QFile::decodeName(b), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

int FolderHandle::placeLink(const QByteArray& name, const QByteArray& target) const
{
    if (!isSingleComponent(name))
        return EINVAL;
    QByteArray temporary;
    int error = EEXIST;
    // Only a temporary name already taken is worth another try, up to 100 in all; another error
    // ends the loop at once.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        error = ::symlinkat(target.constData(), fd_.get(), temporary.constData()) == 0 ? 0 : errno;
    }
    if (error != 0)
        return error;
    // The rename replaces an old entry in one step, so `name` is not missing in between. If it
    // fails, the temporary link is removed, after errno is saved from that call.
    if (::renameat(fd_.get(), temporary.constData(), fd_.get(), name.constData()) != 0) {
        error = errno;
        ::unlinkat(fd_.get(), temporary.constData(), 0);
        return error;
    }
    // Something else may have taken the name between the rename and now.
    QByteArray readBack(target.size() + 1, Qt::Uninitialized);
    // One byte more than the target is read, because readlink cuts long results silently: a longer
    // link that begins with the target would otherwise compare equal.
    const ssize_t length = ::readlinkat(fd_.get(), name.constData(), readBack.data(), size_t(readBack.size()));
    if (length < 0)
        return errno;
    return QByteArrayView(readBack.constData(), length) == target ? 0 : EIO;
}
