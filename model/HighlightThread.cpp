#include "model/HighlightThread.h"

#include <algorithm>
#include <array>

MaskedRectIterator::MaskedRectIterator(const QRect& rect, const QImage* patchMask)
    : x(rect.left())
    , y(rect.top())
    , left(rect.left())
    , top(rect.top())
    , right(rect.right())
    , bottom(rect.bottom())
    , mask(patchMask && !patchMask->isNull() ? patchMask : nullptr)
{
    if (rect.isEmpty())
        y = bottom + 1;
    else if (mask && !insideMask())
        advance();
}

bool MaskedRectIterator::insideMask() const
{
    const int mx = x - mask->offset().x();
    const int my = y - mask->offset().y();
    // Outside the mask's own rectangle counts as outside the patch.
    return mx >= 0 && my >= 0 && mx < mask->width() && my < mask->height() && mask->constScanLine(my)[mx] != 0;
}

void MaskedRectIterator::advance()
{
    do {
        if (++x > right) {
            x = left;
            ++y;
        }
    } while (mask && y >= top && y <= bottom && !insideMask());
}

HighlightThread::~HighlightThread()
{
    stop();
}

void HighlightThread::stop()
{
    abort = true;
    wait();
}

template <typename Selected>
void HighlightThread::pass(bool supported, Selected selected)
{
    // Images that do not cover the rectangle are never read or written past their ends.
    const QRect visit = rect & output.rect() & statusImage.rect() & (colourImage ? colourImage->rect() : QRect());
    if (supported && !visit.isEmpty()) {
        // The working image is 32-bit; any other depth is read through a converted copy.
        QImage converted;
        const QImage* colours = colourImage;
        if (colourImage->depth() != 32) {
            converted = colourImage->convertToFormat(QImage::Format_RGB32);
            colours = &converted;
        }
        if (!mask.isNull() && mask.format() != QImage::Format_Indexed8)
            mask = mask.convertToFormat(QImage::Format_Indexed8);
        try {
            int rowY = visit.top() - 1;
            const uchar* statuses = nullptr;
            const QRgb* pixels = nullptr;
            uchar* out = nullptr;
            for (MaskedRectIterator at(visit, &mask); !at.atEnd(); at.advance()) {
                if (at.y != rowY) {
                    rowY = at.y;
                    statuses = statusImage.constScanLine(rowY);
                    pixels = reinterpret_cast<const QRgb*>(colours->constScanLine(rowY));
                    out = output.scanLine(rowY);
                }
                const uchar status = statuses[at.x];
                const QRgb colour = pixels[at.x];
                if (abort)
                    throw AbortException{};
                const bool on = (status & statusMask) != 0 && selected(colour);
                const uchar bit = uchar(0x80 >> (at.x & 7)); // Format_Mono: first pixel in the high bit
                out[at.x >> 3] = on ? (out[at.x >> 3] | bit) : (out[at.x >> 3] & ~bit);
            }
        } catch (const AbortException&) {
        }
    }
    mask = QImage();
    passEnded = true;
}

void Set1DThread::run()
{
    // The request's entries as a fixed table: a shorter vector selects nothing past its end.
    std::array<bool, 256> selected{};
    for (size_t v = 0; v < selected.size() && v < bits.size(); ++v)
        selected[v] = bits[v];
    const Vn::colour::channel c = channel;
    pass(Vn::colour::isValidChannel(c), [&](QRgb colour) { return selected[channelValue(colour, c)]; });
}

Set2DThread::Set2DThread()
    : selection(256, 256, QImage::Format_Mono)
{
    selection.fill(0);
}

void Set2DThread::run()
{
    // One byte per value pair, indexed by (second << 8) | first; pairs outside a smaller
    // selection image are not selected.
    std::vector<uint8_t> selected(256 * 256, 0);
    const QImage bits = selection.format() == QImage::Format_Mono ? selection
                                                                  : selection.convertToFormat(QImage::Format_Mono);
    for (int b = 0; b < std::min(256, bits.height()); ++b) {
        const uchar* row = bits.constScanLine(b);
        for (int a = 0; a < std::min(256, bits.width()); ++a)
            selected[size_t(b) << 8 | size_t(a)] = (row[a >> 3] >> (7 - (a & 7))) & 1;
    }
    const Vn::colour::channel first = firstChannel;
    const Vn::colour::channel second = secondChannel;
    const auto isSelected = [&](uint8_t a, uint8_t b) { return selected[size_t(b) << 8 | a] != 0; };
    if (Vn::colour::isHlsChannel(first) && Vn::colour::isHlsChannel(second)) {
        // Both values from one conversion: the same steps channelValue takes, done once.
        pass(Vn::colour::isSupportedPair(first, second), [&](QRgb colour) {
            uint8_t hls[3] = {uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour))};
            rgbToHls(hls, 255.0f);
            return isSelected(hls[first], hls[second]);
        });
        return;
    }
    pass(Vn::colour::isSupportedPair(first, second),
         [&](QRgb colour) { return isSelected(channelValue(colour, first), channelValue(colour, second)); });
}
