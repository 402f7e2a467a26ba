#include "engine/analysis/watershed/GradientWatershed.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"

GradientWatershedWork::GradientWatershedWork(const blitz::Array<GradientRecord, 2>& image_, PixelLabels& labels_,
                                             std::int32_t offset_)
    : image(image_), labels(labels_), offset(PixelFloodGrid::safeStepOffset(offset_))
{
    if (offset_ < 0)
        throw std::invalid_argument("negative step offset of the gradient flood");
}

namespace {

// The flood runs over copies of the two bytes it reads and of the labels, laid out row by row
// over the label array, so a neighbour is one fixed offset away and a queue entry is two
// 32-bit cell numbers; the labels go back into the caller's array however the flood ends.
class GradientGraph {
public:
    using Node = std::uint32_t;
    using Priority = std::int32_t;
    static constexpr bool kMeetsLabelled = false;

    explicit GradientGraph(GradientWatershedWork& work) : work_(work), grid_(work.image, work.labels.labels)
    {
        const IndexRect& d = grid_.labelDomain();
        if (d.empty())
            return;
        if (std::uint64_t(d.rows()) * std::uint64_t(d.columns()) > std::numeric_limits<Node>::max())
            throw std::length_error("label array too large for the gradient flood");
        width_ = static_cast<std::ptrdiff_t>(d.columns());
        const std::size_t cells = std::size_t(d.rows()) * std::size_t(d.columns());
        heights_.resize(cells);
        steps_.resize(cells);
        labels_.resize(cells);
        std::size_t i = 0;
        for (std::int32_t r = d.lboundRow; r <= d.uboundRow; ++r)
            for (std::int32_t c = d.lboundColumn; c <= d.uboundColumn; ++c, ++i) {
                const IndexPoint p{r, c};
                heights_[i] = grid_.byte(p, kGradientPriority);
                steps_[i] = grid_.byte(p, kGradientLevel);
                labels_[i] = grid_.label(p);
            }
    }

    ~GradientGraph()
    {
        const IndexRect& d = grid_.labelDomain();
        std::size_t i = 0;
        for (std::int32_t r = d.lboundRow; r <= d.uboundRow && i < labels_.size(); ++r)
            for (std::int32_t c = d.lboundColumn; c <= d.uboundColumn; ++c, ++i)
                grid_.setLabel(IndexPoint{r, c}, labels_[i]);
    }

    GradientGraph(const GradientGraph&) = delete;
    GradientGraph& operator=(const GradientGraph&) = delete;

    // Highest first, equal heights in storage order: a counting sort. Refuses an unlabelled
    // cell on the border, which the unchecked neighbour offsets would step out of.
    void collectPoints(std::vector<Node>& points) const
    {
        const IndexRect& d = grid_.labelDomain();
        std::array<std::size_t, 257> start{};
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            if (labels_[i] != kUnlabelled)
                continue;
            const auto row = std::ptrdiff_t(i) / width_;
            const auto column = std::ptrdiff_t(i) % width_;
            if (row == 0 || row == d.rows() - 1 || column == 0 || column == width_ - 1)
                throw std::invalid_argument("unlabelled pixel on the frame of the flood");
            ++start[256 - heights_[i]];
        }
        for (std::size_t h = 1; h < start.size(); ++h)
            start[h] += start[h - 1];
        points.assign(start[256], Node{});
        for (std::size_t i = 0; i < labels_.size(); ++i)
            if (labels_[i] == kUnlabelled)
                points[start[255 - heights_[i]]++] = static_cast<Node>(i);
    }

    Priority height(Node p) const { return heights_[p]; }
    std::int32_t label(Node p) const { return labels_[p]; }
    void setLabel(Node p, std::int32_t label) { labels_[p] = label; }
    void labelSeed(Node p) { setLabel(p, work_.labels.take()); }
    Priority stepValue(Node b, Node n) const { return std::max(steps_[b], steps_[n]) + work_.offset; }
    WatershedBucketQueue<GradientWatershedEntry>& queue() { return work_.queue; }
    void offer(const GradientWatershedEntry& entry) { work_.queue.push(entry); }
    void meetLabelled(const GradientWatershedEntry&) {}

    // Left, right, up, down, then down-left, down-right, up-left, up-right.
    template <typename F>
    void forEachNeighbour(Node p, F&& f) const
    {
        const auto w = static_cast<Node>(width_);
        f(p - 1, kAxialWeight);
        f(p + 1, kAxialWeight);
        f(p - w, kAxialWeight);
        f(p + w, kAxialWeight);
        f(p + w - 1, kDiagonalWeight);
        f(p + w + 1, kDiagonalWeight);
        f(p - w - 1, kDiagonalWeight);
        f(p - w + 1, kDiagonalWeight);
    }

private:
    static constexpr std::int32_t kAxialWeight = 70;
    static constexpr std::int32_t kDiagonalWeight = 99;

    GradientWatershedWork& work_;
    PixelFloodGrid grid_;
    std::ptrdiff_t width_ = 0;
    std::vector<std::uint8_t> heights_; // byte 0
    std::vector<std::uint8_t> steps_;   // byte 1
    std::vector<std::int32_t> labels_;
};

} // namespace

void watershedInner(GradientWatershedWork& work, ProgressSpan span)
{
    GradientGraph graph(work);
    floodGraph(graph, span);
}
