#include "io/SessionLog.h"

#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

QIODevice* logDevice = nullptr;

} // namespace

void sessionLogLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&logMutex());
    if (logDevice) {
        logDevice->write(bytes);
    } else {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

void setSessionLogDevice(QIODevice* device)
{
    QMutexLocker lock(&logMutex());
    logDevice = device;
}
