#ifndef TW_IO_JPEGDAMAGEWATCH_H
#define TW_IO_JPEGDAMAGEWATCH_H

#include <QtGlobal>

// Qt's JPEG reader decodes a file that was cut short, or whose compressed data is damaged,
// without failing: what it could not read comes out flat grey, and it says so only in a
// warning. While a watch lives, it listens on the thread that made it for those warnings,
// passing every message on to the handler that was installed before.
//
// One watch at a time, on the thread that reads the image.
class JpegDamageWatch {
public:
    JpegDamageWatch();
    ~JpegDamageWatch();
    JpegDamageWatch(const JpegDamageWatch&) = delete;
    JpegDamageWatch& operator=(const JpegDamageWatch&) = delete;

    // Whether the reader reported data cut short or damaged (bytes between markers, which
    // some cameras leave in whole pictures, do not count).
    bool heardDamage() const { return heardDamage_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QtMessageHandler previous_;
    bool heardDamage_ = false;
};

#endif
