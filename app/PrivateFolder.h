#ifndef TW_APP_PRIVATEFOLDER_H
#define TW_APP_PRIVATEFOLDER_H

#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <memory>

// A folder of this user's own, held open by its descriptor: a real directory (never a
// symbolic link) owned by the effective user, with no rights for group and others. Files
// inside are created, removed and moved by name relative to the open folder and only when
// they are regular files, so a link planted in the folder is never followed.
class PrivateFolder {
public:
    enum Creation { OpenExisting, CreateMissing };

    // Opens `path` (made with its missing parents when asked) and takes away the rights of
    // group and others. Null, with `error` set, when the path is missing, a symbolic link,
    // not a directory, someone else's, or cannot be made private.
    static std::unique_ptr<PrivateFolder> open(const QString& path, Creation creation, QString* error);
    // A sub-folder by name under the same rules.
    std::unique_ptr<PrivateFolder> subfolder(const QString& name, Creation creation, QString* error) const;

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const QString& path() const { return path_; }
    // The regular files (no links, no hidden files) whose names match the filters
    // (wildcards, case-insensitive), in the given order.
    QFileInfoList regularFiles(const QStringList& nameFilters, QDir::SortFlags sort) const;
    // Creates a new file for writing, mode 0600; fails (-1, errno set) when anything of that
    // name exists, a link included. Returns the open descriptor, owned by the caller.
    int createFile(const QString& name) const;
    // Both false, doing nothing, unless `name` is a regular file of this folder.
    bool removeFile(const QString& name) const;
    bool moveFile(const QString& name, const PrivateFolder& target) const;

private:
    PrivateFolder(QString path, int descriptor);
    static std::unique_ptr<PrivateFolder> adopt(const QString& path, int descriptor, QString* error);
    bool isRegularFile(const QByteArray& name) const;

    QString path_;
    int descriptor_;
};

#endif
