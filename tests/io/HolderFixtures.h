#ifndef TW_TESTS_IO_HOLDERFIXTURES_H
#define TW_TESTS_IO_HOLDERFIXTURES_H

#include "io/SessionLog.h"
#include "io/TwPixelView.h"

#include <QBuffer>
#include <QString>

#include <vector>

// Collects the session log's lines while it lives.
class LogCapture {
public:
    LogCapture()
    {
        buffer_.open(QIODevice::WriteOnly);
        setSessionLogDevice(&buffer_);
    }
    ~LogCapture() { setSessionLogDevice(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QString text() const { return QString::fromUtf8(buffer_.data()); }

private:
    QBuffer buffer_;
};

// Caller-owned pixels of a plug-in hand-over, or of a test image, in B, G, R, A order.
struct Pixels8 {
    Pixels8(int w, int h, uchar fill = 0) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4, fill) {}
    TwPixelView view() { return {width, height, bytes.data(), width * 4}; }
    int width;
    int height;
    std::vector<uchar> bytes;
};

struct Pixels16 {
    Pixels16(int w, int h, quint16 fill = 0) : width(w), height(h), samples(size_t(w) * size_t(h) * 4, fill) {}
    TwPixelView view() { return {width, height, reinterpret_cast<uchar*>(samples.data()), width * 8}; }
    quint16* pixel(int x, int y) { return samples.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    int width;
    int height;
    std::vector<quint16> samples;
};

#endif
