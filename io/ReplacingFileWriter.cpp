#include "io/ReplacingFileWriter.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The reason for the last failed system call; read before anything else can change errno.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

bool twWriteFileReplacing(const QString& path, const std::function<bool(QIODevice& device, QString& reason)>& write,
                          QString* error)
{
    const QFileInfo target(path);
    if (target.fileName().isEmpty())
        return fail(error, QStringLiteral("no file name in \"%1\"").arg(path));
    // The new file starts hidden beside the target, in the same file system, so the rename
    // is one atomic step.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return fail(error, QStringLiteral("cannot create a file beside \"%1\": %2").arg(path, file.errorString()));
    QString reason;
    if (!write(file, reason))
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        const QString reason = systemError();
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
    }
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString reason = systemError();
        return fail(error, QStringLiteral("cannot replace \"%1\": %2").arg(path, reason));
    }
    file.setAutoRemove(false);
    return true;
}
