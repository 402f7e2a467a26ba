#include "model/HighlightThread.h"

HighlightThread::~HighlightThread()
{
    stop();
}

void HighlightThread::stop()
{
    abortRequested = true;
    wait();
}

template <typename Highlighted>
void HighlightThread::pass(Highlighted highlighted)
{
    const QRect visit = area & target.rect() & statusImage.rect();
    if (visit.isEmpty()) {
        passEnded = true;
        return;
    }
    const QPoint maskOffset = patchMask.offset();
    const auto insideMask = [&](int x, int y) {
        if (patchMask.isNull())
            return true;
        const int mx = x - maskOffset.x();
        const int my = y - maskOffset.y();
        return mx >= 0 && my >= 0 && mx < patchMask.width() && my < patchMask.height() &&
               patchMask.constScanLine(my)[mx] != 0;
    };
    try {
        for (int y = visit.top(); y <= visit.bottom(); ++y) {
            const uchar* statuses = statusImage.constScanLine(y);
            const QRgb* colours = workingImage && y < workingImage->height()
                                      ? reinterpret_cast<const QRgb*>(workingImage->constScanLine(y))
                                      : nullptr;
            uchar* out = target.scanLine(y);
            for (int x = visit.left(); x <= visit.right(); ++x) {
                if (!insideMask(x, y))
                    continue;
                if (abortRequested)
                    throw AbortException{};
                const bool on = (statuses[x] & statusMask) != 0 && colours && x < workingImage->width() &&
                                highlighted(colours[x]);
                const uchar bit = uchar(0x80 >> (x & 7)); // Format_Mono: first pixel in the high bit
                out[x >> 3] = on ? (out[x >> 3] | bit) : (out[x >> 3] & ~bit);
            }
        }
    } catch (const AbortException&) {
    }
    patchMask = QImage();
    passEnded = true;
}

// Until the colour workspace's channel conversions exist, both passes mark every visited
// pixel whose status takes part; the selection is not consulted yet.
void Set1DThread::run()
{
    pass([](QRgb) { return true; });
}

Set2DThread::Set2DThread()
    : selection(256, 256, QImage::Format_Mono)
{
    selection.fill(0);
}

void Set2DThread::run()
{
    pass([](QRgb) { return true; });
}
