/*
 * Counts an image's pixels into a square table of bins over two channels and draws that table as a
 * colour map or a stacked histogram. paint() drives the work: with a rebuild pending it fetches
 * the inputs and calls rebuild(), which empties the table and lets build(), count() and
 * averageBins() fill it; both drawings then walk bins(). The table is indexed with side_, fixed at
 * the last rebuild, while binsPerChannel() follows droppedBits at once, so the two can differ
 * between setBits() and the next rebuild.
 */
#include "ui/colourworkspace/ColourMapModel.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The pixels a count visits: the mask's rectangle at its offset, or the whole working image,
// never past the ends of the colour and status images.
QRect countRegion(const QImage& colours, const QImage& statuses, const QImage& mask)
{
    // A 20 x 10 mask at offset (90, 75) over a 100 x 80 image covers x 90..109 and y 75..84; the
    // intersection below cuts that to x 90..99 and y 75..79.
    const QRect region = mask.isNull() ? colours.rect() : mask.rect().translated(mask.offset());
    return region & colours.rect() & statuses.rect();
}

uint8_t clampedByte(int64_t v)
{
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

// droppedBits is declared ahead of these members and is already 3 here, so the table starts as 32
// x 32 = 1024 empty bins. The image's pixels start uninitialised; imageDirty being true makes
// renderMap() fill them before the first drawing.
ColourMapModel::ColourMapModel()
    : image(256, 256, QImage::Format_ARGB32_Premultiplied)
    , cells_(size_t(binsPerChannel()) * binsPerChannel())
    , side_(binsPerChannel())
{
}

void ColourMapModel::setBits(int newBits)
{
    bits = std::clamp(newBits, 1, 8);
    droppedBits = unsigned(8 - bits);
    rebuildPending = true;
}

void ColourMapModel::rebuild(const ColourMapInputs& inputs)
{
    rebuildPending = false;
    imageDirty = true;
    side_ = binsPerChannel();
    cells_.assign(size_t(side_) * side_, BinStats{});
    if (Vn::colour::isValidChannel(hChannel))
        build(inputs);
}

template <bool Hls>
void ColourMapModel::count(const QImage& colours, const QImage& statuses, const QImage& mask, const QRect& region)
{
    const unsigned k = droppedBits;
    // Positions of the pair's channels in the HLS triple or the RGB triple.
    const int h = Hls ? hChannel : hChannel - Vn::colour::red;
    const int v = Hls ? vChannel : vChannel - Vn::colour::red;
    const int third = Vn::colour::thirdRgbChannel(hChannel, vChannel) - Vn::colour::red;
    const QPoint maskOffset = mask.offset();
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar* status = statuses.constScanLine(y);
        const QRgb* colour = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        const uchar* inside = mask.isNull() ? nullptr : mask.constScanLine(y - maskOffset.y());
        for (int x = region.left(); x <= region.right(); ++x) {
            if (inside && inside[x - maskOffset.x()] == 0)
                continue;
            if ((status[x] & statusMask) == 0)
                continue;
            const uint8_t rgb[3] = {uint8_t(qRed(colour[x])), uint8_t(qGreen(colour[x])), uint8_t(qBlue(colour[x]))};
            if constexpr (Hls) {
                // The conversion overwrites its argument, so it works on a copy and the sums below
                // still get red, green and blue.
                uint8_t hls[3] = {rgb[0], rgb[1], rgb[2]};
                rgbToHls(hls, 255.0f);
                BinStats& bin = cell(hls[h] >> k, hls[v] >> k);
                bin.sum0 += rgb[0];
                bin.sum1 += rgb[1];
                bin.sum2 += rgb[2];
                ++bin.count;
            } else {
                BinStats& bin = cell(rgb[h] >> k, rgb[v] >> k);
                // Only the third channel needs a sum: binColour() recovers the other two from the
                // bin's key.
                bin.sum0 += rgb[third];
                ++bin.count;
            }
        }
    }
}

void ColourMapModel::build(const ColourMapInputs& inputs)
{
    if (!Vn::colour::isSupportedPair(hChannel, vChannel) || inputs.colours.isNull() || inputs.statuses.isNull() ||
        inputs.statuses.depth() != 8)
        return;
    const QImage colours =
        inputs.colours.depth() == 32 ? inputs.colours : inputs.colours.convertToFormat(QImage::Format_RGB32);
    const QImage mask = inputs.mask.isNull() || inputs.mask.format() == QImage::Format_Indexed8
                            ? inputs.mask
                            : inputs.mask.convertToFormat(QImage::Format_Indexed8);
    const QRect region = countRegion(colours, inputs.statuses, mask);
    if (Vn::colour::isHlsChannel(hChannel))
        count<true>(colours, inputs.statuses, mask, region);
    else
        count<false>(colours, inputs.statuses, mask, region);
    // Must run exactly once per count, since a second pass would divide the means again.
    averageBins();
}

void ColourMapModel::averageBins()
{
    for (BinStats& bin : cells_) {
        if (bin.count == 0)
            continue;
        bin.sum0 /= bin.count;
        bin.sum1 /= bin.count;
        bin.sum2 /= bin.count;
    }
}

std::vector<std::pair<ColourMapModel::BinKey, ColourMapModel::BinStats>> ColourMapModel::bins() const
{
    std::vector<std::pair<BinKey, BinStats>> occupied;
    // The index splits back into the key: with 32 bins a side, index 70 is first 2, second 6.
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].count != 0)
            occupied.push_back({BinKey{uint16_t(i / side_), uint16_t(i % side_)}, cells_[i]});
    return occupied;
}

const ColourMapModel::BinStats* ColourMapModel::bin(BinKey key) const
{
    // Both halves need the check: with 32 bins a side, key (1, 40) would otherwise read index 72,
    // which is bin (2, 8).
    if (key.first >= side_ || key.second >= side_)
        return nullptr;
    const BinStats& stats = cells_[size_t(key.first) * side_ + key.second];
    return stats.count ? &stats : nullptr;
}

uint64_t ColourMapModel::maxColumnTotal() const
{
    uint64_t best = 0;
    for (size_t first = 0; first < size_t(side_); ++first) {
        uint64_t total = 0;
        for (size_t second = 0; second < size_t(side_); ++second)
            total += cells_[first * side_ + second].count;
        best = std::max(best, total);
    }
    return best;
}

QColor ColourMapModel::binColour(BinKey key, const BinStats& stats) const
{
    if (Vn::colour::isHlsChannel(hChannel))
        return QColor(clampedByte(stats.sum0), clampedByte(stats.sum1), clampedByte(stats.sum2));
    uint8_t rgb[3];
    // The key holds only the kept high bits, so it is widened to a byte again with the same
    // droppedBits it was counted with.
    rgb[hChannel - Vn::colour::red] = expandQuantised(uint8_t(key.first), droppedBits);
    rgb[vChannel - Vn::colour::red] = expandQuantised(uint8_t(key.second), droppedBits);
    rgb[Vn::colour::thirdRgbChannel(hChannel, vChannel) - Vn::colour::red] = clampedByte(stats.sum0);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void ColourMapModel::renderMap()
{
    if (!imageDirty)
        return;
    imageDirty = false;
    image.fill(background);
    const int n = binsPerChannel();
    // Row 0 is the top of the image, so the vertical value is flipped: with n = 32, second 0 lands
    // in row 31. The key check matters when the bit count has dropped since the last rebuild.
    for (const auto& [key, stats] : bins())
        if (key.first < n && key.second < n)
            image.setPixel(key.first, n - 1 - key.second, binColour(key, stats).rgba());
}

void ColourMapModel::drawHistogram(QPainter& painter, const QColor& fill)
{
    const qreal width = painter.device()->width();
    const qreal height = painter.device()->height();
    painter.fillRect(QRectF(0, 0, width, height), fill);
    const int n = binsPerChannel();
    QPen pen(Qt::SolidLine);
    pen.setWidthF(width / n); // one column; Qt's default square cap and bevel join
    painter.setPen(pen);
    // This is 0 without bins, but then the loop that divides by it has nothing to visit.
    const float sqrtMax = std::sqrt(float(maxColumnTotal()));
    std::vector<uint64_t> cumulative(size_t(std::max(n, side_)), 0);
    for (const auto& [key, stats] : bins()) {
        pen.setColor(binColour(key, stats));
        painter.setPen(pen);
        uint64_t& below = cumulative[key.first];
        const qreal x = (key.first + 0.5) * width / n;
        // For a height of 100 and a fullest column of 400, a bin of 300 pixels above 100 others
        // runs from y = 50 (root 10 of 20) up to y = 0.
        const qreal top = height * (1 - std::sqrt(float(below + stats.count)) / sqrtMax);
        const qreal bottom = below > 0 ? height * (1 - std::sqrt(float(below)) / sqrtMax) : height;
        painter.drawLine(QPointF(x, bottom), QPointF(x, top));
        below += stats.count;
    }
}

void ColourMapModel::paint(QPainter& painter, int mode, const QColor& fill)
{
    if (mode != Histogram && mode != ColourMap)
        return;
    if (rebuildPending)
        rebuild(gatherInputs ? gatherInputs() : ColourMapInputs{});
    if (mode == Histogram) {
        drawHistogram(painter, fill);
        return;
    }
    if (fill != background) {
        background = fill;
        imageDirty = true;
    }
    renderMap();
    // Only the n x n corner holds bins; scaling without smoothing keeps each one a sharp-edged
    // cell.
    const int n = binsPerChannel();
    const QPaintDevice* device = painter.device();
    painter.drawImage(0, 0, image.copy(0, 0, n, n).scaled(device->width(), device->height(), Qt::IgnoreAspectRatio,
                                                           Qt::FastTransformation));
}
