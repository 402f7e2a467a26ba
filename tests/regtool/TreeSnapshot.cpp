/*
 * Turns a folder into text lines that tests can compare, and makes and reads the symbolic links in
 * it.
 */
#include "TreeSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <stdexcept>

QStringList treeSnapshot(const QString& folder)
{
    QStringList lines;
    // QDir::System also lists links whose target is missing.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString path = base.relativeFilePath(entry.filePath());
        // Must come before isDir(), which follows links and would report a link to a folder as a
        // folder.
        if (entry.isSymLink())
            lines << path + " -> " + linkTarget(entry.filePath());
        else if (entry.isDir())
            lines << path + '/';
        else
            lines << path;
    }
    // The iterator promises no order, so equal trees compare equal only once sorted.
    lines.sort();
    return lines;
}

QString linkTarget(const QString& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // readlink() adds no terminating zero, hence the explicit length.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

void makeSymlink(const QString& target, const QString& path)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("cannot make the link " + path.toStdString());
}
