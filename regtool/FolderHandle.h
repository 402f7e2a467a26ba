#ifndef TW_REGTOOL_FOLDERHANDLE_H
#define TW_REGTOOL_FOLDERHANDLE_H

#include "regtool/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// An open folder that was reached from the root one component at a time without following
// a symbolic link. Every entry is named relative to it and every sub-folder is opened
// relative to its parent with no-follow and directory-only flags, so a symlinked component
// is refused like a missing one, and nothing is ever read, removed or made outside it.
//
// Names are single path components in the file system's own bytes. A handle that failed to
// open keeps the path it was meant to have and the error number.
class FolderHandle {
public:
    // Makes `path` canonical once, then opens it component by component.
    static FolderHandle openCanonical(const QString& path);

    bool isOpen() const { return fd_.isOpen(); }
    int error() const { return error_; }
    // The absolute path, in the file system's bytes.
    const QByteArray& path() const { return path_; }
    QByteArray pathOf(const QByteArray& name) const;

    // The real folder `name` inside this one.
    FolderHandle openChild(const QByteArray& name) const;
    // Makes the folder `name` with exactly `mode` and opens it.
    FolderHandle makeChild(const QByteArray& name, mode_t mode) const;

    // True when `name` exists; a symbolic link counts only when what it points to exists.
    bool entryExists(const QByteArray& name) const;
    // Removes the file or symbolic link `name`; a folder stays. 0 or the error number.
    int removeFile(const QByteArray& name) const;
    // The real sub-folders, symbolic links left out, in name order ignoring case.
    QList<QByteArray> subFolderNames() const;

    // Makes `name` a symbolic link to `target`: the link is made under a temporary name and
    // renamed over `name`, which replaces a file or a link but never enters a folder, then
    // read back. 0 or the error number.
    int placeLink(const QByteArray& name, const QByteArray& target) const;

private:
    FolderHandle(UniqueFd fd, QByteArray path, int error);
    FolderHandle adopt(int fd, const QByteArray& name) const;

    UniqueFd fd_;
    QByteArray path_;
    int error_ = 0;
};

#endif
