#include "io/SessionLog.h"

#include <QFileDevice>
#include <QIODevice>
#include <QTime>

#include <algorithm>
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

// The text with every control character written out ("\n", "\x1b", "\u2028"), so that a
// name read from outside can never begin a line of its own in the log.
QString escapedControls(const QString& text)
{
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!isControl(c))
            escaped += c;
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c.unicode() < 0x100)
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}

void writeToStandardError(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void sessionLogLine(const QString& text)
{
    const QByteArray bytes =
        (QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + escapedControls(text)).toUtf8() + '\n';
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
