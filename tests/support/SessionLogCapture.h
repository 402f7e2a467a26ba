// Collects the session log's lines while it lives, for programs that link the io layer.
#pragma once

#include "io/SessionLog.h"

#include <QBuffer>
#include <QString>

class SessionLogCapture {
public:
    SessionLogCapture()
    {
        buffer_.open(QIODevice::WriteOnly);
        setSessionLogDevice(&buffer_);
    }
    ~SessionLogCapture() { setSessionLogDevice(nullptr); }
    SessionLogCapture(const SessionLogCapture&) = delete;
    SessionLogCapture& operator=(const SessionLogCapture&) = delete;

    QString text() const { return QString::fromUtf8(buffer_.data()); }

private:
    QBuffer buffer_;
};
