#include "engine/analysis/watershed/GradientWatershed.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/base/PageArray.h"
#include "engine/base/RowBands.h"

GradientWatershedWork::GradientWatershedWork(const blitz::Array<GradientRecord, 2>& image_, PixelLabels& labels_,
                                             std::int32_t offset_)
    : image(image_), labels(labels_), offset(PixelFloodGrid::safeStepOffset(offset_))
{
    if (offset_ < 0)
        throw std::invalid_argument("negative step offset of the gradient flood");
}

namespace {

using Cell = std::uint32_t;

constexpr int kBandRows = 32;
constexpr std::size_t kWordBits = 64;
constexpr std::int32_t kPrefetchDistance = 16;

using HeightCounts = std::array<std::size_t, 256>;

// The flood runs over copies of the step bytes and of the labels, laid out row by row over the
// label array with every row padded to whole 64-bit words, so that a neighbour is one fixed
// offset away and row bands copy in side by side without sharing a word of the labelled-cell
// bits. The flood reads a cell's label only through those bits (one per cell, small enough to
// stay in the processor's cache), and writes the labels it gives into the copy, which goes back
// into the caller's array however the flood ends.
class GradientFloodGrid {
public:
    GradientFloodGrid(const blitz::Array<GradientRecord, 2>& image, const blitz::Array<std::int32_t, 2>& labels)
        : image_(image), labelArray_(labels), domain_(PixelFloodGrid(image, labels).labelDomain())
    {
        if (domain_.empty())
            return;
        rowCells_ = (std::size_t(domain_.columns()) + kWordBits - 1) / kWordBits * kWordBits;
        const std::size_t cells = std::size_t(domain_.rows()) * rowCells_;
        if (cells > std::numeric_limits<Cell>::max())
            throw std::length_error("label array too large for the gradient flood");
        cells_ = PageArray<CellBytes>(cells, PageUse::dense);
        labels_ = PageArray<std::int32_t>(cells, PageUse::dense);
        labelled_ = PageArray<std::uint64_t>(cells / kWordBits, PageUse::dense);
    }

    const IndexRect& domain() const { return domain_; }
    std::size_t rowCells() const { return rowCells_; }

    bool labelled(Cell c) const { return (labelled_[c / kWordBits] >> (c % kWordBits)) & 1u; }
    void setLabel(Cell c, std::int32_t label)
    {
        labels_[c] = label;
        labelled_[c / kWordBits] |= std::uint64_t(1) << (c % kWordBits);
    }
    std::int32_t step(Cell c) const { return cells_[c].step; }
    void prefetch(Cell c) const
    {
        __builtin_prefetch(&cells_[c], 1);
        __builtin_prefetch(&cells_[c - rowCells_], 1);
        __builtin_prefetch(&cells_[c + rowCells_], 1);
        __builtin_prefetch(&labels_[c], 1);
    }

    // Whether an offer to flood unlabelled cell `c` at `priority` must be queued, and if so notes
    // it. It need not when an offer queued earlier has a priority at least as high: that one
    // leaves the queue first and labels the cell, so this one would only be dropped when popped.
    // (An offer of priority 0 is not noted, as 0 stands for none.)
    bool worthOffering(Cell c, std::int32_t priority)
    {
        std::uint8_t& best = cells_[c].bestOffer;
        if (best != 0 && priority <= best)
            return false;
        best = std::uint8_t(priority);
        return true;
    }

    // Copies row `r` in (its step bytes, its labels and which of them are set) and counts its
    // unlabelled cells by height. Throws std::invalid_argument for an unlabelled cell on the
    // border, which the unchecked neighbour offsets would step out of.
    void copyRowIn(std::int32_t r, HeightCounts& unlabelledHeights)
    {
        const bool borderRow = r == domain_.lboundRow || r == domain_.uboundRow;
        const GradientRecord* record = &image_(r, domain_.lboundColumn);
        const std::int32_t* label = &labelArray_(r, domain_.lboundColumn);
        const std::ptrdiff_t recordStride = image_.stride(1);
        const std::ptrdiff_t labelStride = labelArray_.stride(1);
        const std::size_t columns = std::size_t(domain_.columns());
        const Cell first = rowStart(r);
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < columns; ++k, record += recordStride, label += labelStride) {
            cells_[first + k].step = (*record)[kGradientLevel];
            labels_[first + k] = *label;
            if (*label != kUnlabelled) {
                bits |= std::uint64_t(1) << (k % kWordBits);
            } else {
                if (borderRow || k == 0 || k == columns - 1)
                    throw std::invalid_argument("unlabelled pixel on the frame of the flood");
                ++unlabelledHeights[(*record)[kGradientPriority]];
            }
            if (k % kWordBits == kWordBits - 1 || k == columns - 1) {
                labelled_[(first + k) / kWordBits] = bits;
                bits = 0;
            }
        }
    }

    // f(cell, height) for the unlabelled cells of row `r`, left to right.
    template <typename F>
    void forEachUnlabelled(std::int32_t r, F&& f) const
    {
        const GradientRecord* record = &image_(r, domain_.lboundColumn);
        const std::ptrdiff_t recordStride = image_.stride(1);
        const Cell first = rowStart(r);
        const Cell end = first + Cell(domain_.columns());
        for (Cell c = first; c < end; ++c, record += recordStride)
            if (!labelled(c))
                f(c, (*record)[kGradientPriority]);
    }

    void copyLabelsOut()
    {
        forEachRowBand(domain_.lboundRow, domain_.uboundRow, kBandRows, [&](int, int first, int last) {
            const std::ptrdiff_t labelStride = labelArray_.stride(1);
            for (std::int32_t r = first; r <= last; ++r) {
                std::int32_t* label = &labelArray_(r, domain_.lboundColumn);
                const Cell start = rowStart(r);
                for (std::size_t k = 0; k < std::size_t(domain_.columns()); ++k, label += labelStride)
                    *label = labels_[start + k];
            }
        });
    }

private:
    struct CellBytes {
        std::uint8_t step; // byte 1
        std::uint8_t bestOffer;
    };

    Cell rowStart(std::int32_t r) const { return Cell(std::size_t(r - domain_.lboundRow) * rowCells_); }

    blitz::Array<GradientRecord, 2> image_;
    blitz::Array<std::int32_t, 2> labelArray_;
    IndexRect domain_;
    std::size_t rowCells_ = 0;
    PageArray<CellBytes> cells_;
    PageArray<std::int32_t> labels_;
    PageArray<std::uint64_t> labelled_;
};

constexpr float kFloodSetUpEnd = 0.2f;

// The unlabelled cells, highest byte 0 first and equal heights in storage order: a counting
// sort over row bands side by side, with the grid copied in on the way.
class FloodPoints {
public:
    // `span` hears the share of the grid copied in.
    FloodPoints(GradientFloodGrid& grid, ProgressSpan span)
    {
        const IndexRect& d = grid.domain();
        const int bands = rowBandCount(d.lboundRow, d.uboundRow, kBandRows);
        std::vector<HeightCounts> bandCounts(std::size_t(bands), HeightCounts{});
        forEachRowBand(d.lboundRow, d.uboundRow, kBandRows, [&](int band, int first, int last) {
            for (std::int32_t r = first; r <= last; ++r)
                grid.copyRowIn(r, bandCounts[std::size_t(band)]);
        }, span);

        // Each band's first place for each height: after every higher height, then after the
        // earlier bands' cells of the same height.
        std::size_t placed = 0;
        for (int h = 255; h >= 0; --h) {
            for (HeightCounts& counts : bandCounts) {
                const std::size_t count = counts[std::size_t(h)];
                counts[std::size_t(h)] = placed;
                placed += count;
            }
            heightEnd_[std::size_t(h)] = placed;
        }
        cells_ = PageArray<Cell>(placed, PageUse::dense);
        forEachRowBand(d.lboundRow, d.uboundRow, kBandRows, [&](int band, int first, int last) {
            HeightCounts& next = bandCounts[std::size_t(band)];
            for (std::int32_t r = first; r <= last; ++r)
                grid.forEachUnlabelled(r, [&](Cell c, std::uint8_t height) { cells_[next[height]++] = c; });
        });
    }

    std::size_t size() const { return cells_.size(); }
    Cell operator[](std::size_t i) const { return cells_[i]; }
    // One past the last cell of height `h` or more.
    std::size_t heightEnd(int h) const { return heightEnd_[std::size_t(h)]; }

private:
    PageArray<Cell> cells_;
    std::array<std::size_t, 256> heightEnd_{};
};

// The flood of FloodGraph.h over the gradient grid, written out for this graph alone: the bucket
// queue orders by priority and arrival only, a labelled cell is never offered, and a region's
// label never changes once given, so an entry carries its region's label in place of the
// offering cell.
class GradientFlood {
public:
    GradientFlood(GradientWatershedWork& work, GradientFloodGrid& grid)
        : work_(work), grid_(grid), queue_(work.queue), width_(Cell(grid.rowCells()))
    {
    }

    void run(const FloodPoints& points, ProgressSpan span)
    {
        FloodProgress progress(span);
        std::size_t labelled = 0;
        std::size_t cursor = 0;
        int cursorHeight = 255;
        // Moves the cursor past labelled cells and keeps the height of the cell under it.
        const auto skipLabelled = [&] {
            while (cursor < points.size() && grid_.labelled(points[cursor]))
                ++cursor;
            while (cursorHeight > 0 && cursor >= points.heightEnd(cursorHeight))
                --cursorHeight;
        };
        skipLabelled();
        while (!queue_.empty() || cursor < points.size()) {
            while (!queue_.empty()) {
                if (cursor < points.size() && queue_.topPriority() < cursorHeight)
                    break;
                if (const Cell* ahead = queue_.upcomingTarget(kPrefetchDistance))
                    grid_.prefetch(*ahead);
                const GradientWatershedEntry entry = queue_.pop();
                if (!grid_.labelled(entry.to)) {
                    const auto label = std::int32_t(entry.from);
                    grid_.setLabel(entry.to, label);
                    expand(entry.to, label, entry.priority);
                    ++labelled;
                }
                skipLabelled();
                progress.popped(labelled, points.size());
            }
            if (cursor < points.size()) {
                const Cell seed = points[cursor];
                const std::int32_t label = work_.labels.take();
                grid_.setLabel(seed, label);
                expand(seed, label, cursorHeight);
                ++labelled;
                skipLabelled();
            }
        }
    }

private:
    // Offers every unlabelled neighbour of `cell`: left, right, up, down, then down-left,
    // down-right, up-left, up-right.
    void expand(Cell cell, std::int32_t label, std::int32_t priority)
    {
        const std::int32_t ownStep = grid_.step(cell);
        const auto offer = [&](Cell neighbour) {
            if (grid_.labelled(neighbour))
                return;
            const std::int32_t step = std::max(ownStep, grid_.step(neighbour)) + work_.offset;
            const std::int32_t offered = std::min(priority, step);
            if (grid_.worthOffering(neighbour, offered))
                queue_.push({Cell(label), neighbour, offered, 0, 0});
        };
        offer(cell - 1);
        offer(cell + 1);
        offer(cell - width_);
        offer(cell + width_);
        offer(cell + width_ - 1);
        offer(cell + width_ + 1);
        offer(cell - width_ - 1);
        offer(cell - width_ + 1);
    }

    GradientWatershedWork& work_;
    GradientFloodGrid& grid_;
    WatershedBucketQueue<GradientWatershedEntry>& queue_;
    Cell width_;
};

} // namespace

void watershedInner(GradientWatershedWork& work, ProgressSpan span)
{
    GradientFloodGrid grid(work.image, work.labels.labels);
    if (grid.domain().empty())
        return;
    // Setting the flood up (the grid copied in, its cells sorted) takes about a fifth of it.
    const FloodPoints points(grid, span.sub(kFloodSetUpEnd));
    span.set(kFloodSetUpEnd, kWatershedCheckpoint);
    GradientFlood flood(work, grid);
    try {
        flood.run(points, span);
    } catch (...) {
        grid.copyLabelsOut();
        throw;
    }
    grid.copyLabelsOut();
}
