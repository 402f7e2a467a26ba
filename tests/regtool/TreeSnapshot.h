#ifndef TW_TESTS_REGTOOL_TREESNAPSHOT_H
#define TW_TESTS_REGTOOL_TREESNAPSHOT_H

#include <QString>
#include <QStringList>

// Every entry below `folder`, symbolic links not followed, one line each in sorted order:
// "path/" for a folder, "path -> target" for a link, "path" for anything else. Two equal
// snapshots mean nothing below the folder was made, removed or re-pointed.
QStringList treeSnapshot(const QString& folder);

// The target of the symbolic link at `path`, or an empty string when it is no link.
QString linkTarget(const QString& path);

// Makes a symbolic link at `path` pointing to `target`.
void makeSymlink(const QString& target, const QString& path);

#endif
