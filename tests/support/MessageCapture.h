// Collects the Qt messages issued while it lives (from any thread) instead of printing
// them, and puts the previous handler back afterwards. One at a time.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

class MessageCapture {
public:
    MessageCapture()
    {
        std::lock_guard lock(mutex());
        captured().clear();
        previous_ = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const
    {
        std::lock_guard lock(mutex());
        return captured();
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard lock(mutex());
        captured().append(text);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& captured()
    {
        static QStringList list;
        return list;
    }

    QtMessageHandler previous_;
};
