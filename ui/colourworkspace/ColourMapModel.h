#ifndef TW_UI_COLOURWORKSPACE_COLOURMAPMODEL_H
#define TW_UI_COLOURWORKSPACE_COLOURMAPMODEL_H

#include "ui/colourworkspace/ColourMapInputs.h"

#include "engine/api/LmEngine.h"
#include "model/ColourChannel.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// Which colours occur among the viewed pixels of the working image (or of the active patch),
// counted into bins over two channels of one family, each quantised to `bits` bits, with the
// mean of the rest of the colour per bin. Drawn as a colour map (one cell per bin, in the
// bin's colour) or as a histogram over the horizontal channel (one column per horizontal bin,
// stacked by the vertical bins on a square-root scale).
//
// Rebuilt lazily: a change of channels, bits or viewed statuses only marks a rebuild, and the
// next paint counts once. GUI thread only.
class ColourMapModel {
public:
    // A bin: the quantised horizontal value, then the quantised vertical one. Every walk over
    // the bins goes in this order.
    struct BinKey {
        uint16_t first = 0;
        uint16_t second = 0;
        auto operator<=>(const BinKey&) const = default;
    };

    // While counting, the sums over the bin's pixels; after it, their means. An RGB pair uses
    // sum0 for its third channel; an HLS pair holds red, green and blue. The sums are 64-bit
    // so that a bin of a whole large photograph (over 8.4 million white pixels) stays exact.
    struct BinStats {
        int64_t sum0 = 0;
        uint32_t count = 0;
        int64_t sum1 = 0;
        int64_t sum2 = 0;
    };

    enum PaintMode { Histogram = 0, ColourMap = 1 };

    ColourMapModel();

    // Keeps `bits` (limited to 1..8) bits per channel and marks a rebuild.
    void setBits(int bits);
    // Marks the bins stale; the next paint rebuilds them.
    void markRebuild() { rebuildPending = true; }

    // Counts afresh from `inputs`: clears the pending mark, marks the map image dirty, empties
    // the bins and, for a supported pair, counts and averages.
    void rebuild(const ColourMapInputs& inputs);
    // Counts the region's pixels whose status shares a bit with `statusMask` into the bins.
    void build(const ColourMapInputs& inputs);
    // Turns every bin's sums into means (truncating).
    void averageBins();

    // Bins per channel (at least one, whatever droppedBits holds).
    int binsPerChannel() const { return 256 >> std::min(droppedBits, 8u); }
    // The occupied bins in key order.
    std::vector<std::pair<BinKey, BinStats>> bins() const;
    // The statistics of one bin; null when it holds no pixel.
    const BinStats* bin(BinKey key) const;
    // The greatest total count of one column (bins sharing `first`); 0 without bins.
    uint64_t maxColumnTotal() const;
    // The opaque colour a bin is drawn in.
    QColor binColour(BinKey key, const BinStats& stats) const;

    // Draws the map (mode 1) or the histogram (mode 0) over the whole paint device, rebuilding
    // first when a rebuild is pending; any other mode draws nothing.
    void paint(QPainter& painter, int mode, const QColor& background);
    // Redraws the map image from the bins, only when it is dirty.
    void renderMap();
    void drawHistogram(QPainter& painter, const QColor& background);

    const QImage& mapImage() const { return image; }

    Vn::colour::channel hChannel = Vn::colour::hue;
    Vn::colour::channel vChannel = Vn::colour::lightness;
    int bits = 5;
    unsigned droppedBits = 3; // 8 - bits, written with it by setBits
    uint8_t statusMask = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;
    bool imageDirty = true;
    bool rebuildPending = false;
    // What a pending rebuild counts (the display's document's inputs); unset, nothing.
    std::function<ColourMapInputs()> gatherInputs;

private:
    // Counts the pixels of `region` (inside the mask, when there is one) for an HLS or an
    // RGB pair.
    template <bool Hls>
    void count(const QImage& colours, const QImage& statuses, const QImage& mask, const QRect& region);
    BinStats& cell(unsigned first, unsigned second) { return cells_[size_t(first) * side_ + second]; }

    QImage image;      // 256 x 256; its top-left n x n pixels carry the bins
    QColor background; // the colour the map image was last filled with
    // The bins of the last rebuild, side_ x side_ in key order (first, then second), as one
    // flat table rather than a node per bin; empty bins have count 0.
    std::vector<BinStats> cells_;
    int side_;
};

#endif
