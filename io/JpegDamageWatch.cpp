#include "io/JpegDamageWatch.h"

#include <QString>

#include <atomic>
#include <cstring>

namespace {

// The handler the watch passes messages on to; it stays set after the watch, for messages
// of other threads still in flight.
std::atomic<QtMessageHandler> passedOn{nullptr};
thread_local JpegDamageWatch* listening = nullptr;

bool isDamageReport(const QMessageLogContext& context, const QString& text)
{
    if (!context.category || std::strcmp(context.category, "qt.gui.imageio.jpeg") != 0)
        return false;
    // libjpeg's words for data that ends early or cannot be decoded.
    return text.startsWith(QLatin1String("Premature end of JPEG file")) ||
           (text.startsWith(QLatin1String("Corrupt JPEG data")) && !text.contains(QLatin1String("extraneous bytes")));
}

} // namespace

JpegDamageWatch::JpegDamageWatch() : previous_(qInstallMessageHandler(&JpegDamageWatch::handle))
{
    passedOn = previous_;
    listening = this;
}

JpegDamageWatch::~JpegDamageWatch()
{
    listening = nullptr;
    // Put the earlier handler back, unless another one replaced this watch's meanwhile.
    const QtMessageHandler current = qInstallMessageHandler(previous_);
    if (current != &JpegDamageWatch::handle)
        qInstallMessageHandler(current);
}

void JpegDamageWatch::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (listening && type == QtWarningMsg && isDamageReport(context, text))
        listening->heardDamage_ = true;
    if (const QtMessageHandler next = passedOn.load())
        next(type, context, text);
}
