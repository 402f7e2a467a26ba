#include "io/SessionLog.h"

#include <QFileDevice>
#include <QIODevice>
#include <QTime>

#include <cstdio>
#include <mutex>

namespace {

// A std::mutex rather than a QMutex: its waits go through pthreads, which the thread
// sanitizer understands also inside the uninstrumented Qt libraries.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

QIODevice* logDevice = nullptr;

void writeToStandardError(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void sessionLogLine(const QString& text)
{
    const QByteArray bytes = (QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + text).toUtf8() + '\n';
    std::lock_guard lock(logMutex());
    if (!logDevice) {
        writeToStandardError(bytes);
        return;
    }
    logDevice->write(bytes);
    if (auto* file = qobject_cast<QFileDevice*>(logDevice))
        file->flush();
}

void sessionLogEcho(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::lock_guard lock(logMutex());
    writeToStandardError(bytes);
}

void setSessionLogDevice(QIODevice* device)
{
    std::lock_guard lock(logMutex());
    logDevice = device;
}
