#include "io/ReplacingFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The reason for the last failed system call; read before anything else can change errno.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The permission bits of the regular file at `path`, which the new file takes over; none
// when nothing, or something else (a link, a folder), stands there.
std::optional<mode_t> modeToKeep(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 0777;
}

// A new file that exists only until it is renamed over the target, or removed on failure.
class NewNeighbour {
public:
    ~NewNeighbour()
    {
        if (created_ && !renamed_)
            file_.remove();
    }

    // Creates a file of a fresh name beginning with `stem`; a new file gets the mode an
    // ordinary new file gets (read and write for all, less the user's umask).
    bool create(const QString& stem, QString& why)
    {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            file_.setFileName(stem + QString::number(QRandomGenerator::global()->generate64(), 36));
            const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                      QFileDevice::ReadOther | QFileDevice::WriteOther;
            if (file_.open(QIODevice::ReadWrite | QIODevice::NewOnly, everyone)) {
                created_ = true;
                return true;
            }
            if (!file_.exists()) {
                why = file_.errorString();
                return false;
            }
        }
        why = QStringLiteral("no free name");
        return false;
    }

    QFile& file() { return file_; }
    void renamed() { renamed_ = true; }

private:
    QFile file_;
    bool created_ = false;
    bool renamed_ = false;
};

} // namespace

bool twWriteFileReplacing(const QString& path, const std::function<bool(QIODevice& device, QString& reason)>& write,
                          QString* error)
{
    const QFileInfo target(path);
    if (target.fileName().isEmpty())
        return fail(error, QStringLiteral("no file name in \"%1\"").arg(path));
    const std::optional<mode_t> keptMode = modeToKeep(target.absoluteFilePath());
    // The new file starts hidden beside the target, in the same file system, so the rename
    // is one atomic step.
    NewNeighbour neighbour;
    QString reason;
    if (!neighbour.create(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.'), reason))
        return fail(error, QStringLiteral("cannot create a file beside \"%1\": %2").arg(path, reason));
    QFile& file = neighbour.file();
    // The file replaced keeps its permissions: the program that reads it set them.
    if (keptMode && ::fchmod(file.handle(), *keptMode) != 0) {
        const QString reason = systemError();
        return fail(error, QStringLiteral("cannot give the new \"%1\" the old one's permissions: %2").arg(path, reason));
    }
    if (!write(file, reason))
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        const QString reason = systemError();
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
    }
    file.close();
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString reason = systemError();
        return fail(error, QStringLiteral("cannot replace \"%1\": %2").arg(path, reason));
    }
    neighbour.renamed();
    return true;
}
