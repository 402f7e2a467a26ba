#include "engine/analysis/watershed/GradientWatershed.h"

#include <algorithm>
#include <stdexcept>

#include "engine/analysis/watershed/FloodGraph.h"

GradientWatershedWork::GradientWatershedWork(const blitz::Array<GradientRecord, 2>& image_, PixelLabels& labels_,
                                             std::int32_t offset_)
    : image(image_), labels(labels_), offset(PixelFloodGrid::safeStepOffset(offset_))
{
    if (offset_ < 0)
        throw std::invalid_argument("negative step offset of the gradient flood");
}

namespace {

class GradientGraph : public PixelGraphNodes<kGradientPriority> {
public:
    static constexpr bool kMeetsLabelled = false;

    explicit GradientGraph(GradientWatershedWork& work) : PixelGraphNodes(work.image, work.labels.labels), work_(work) {}

    void labelSeed(Node p) { setLabel(p, work_.labels.take()); }
    Priority stepValue(Node b, Node n) const { return std::max(byte(b, kGradientLevel), byte(n, kGradientLevel)) + work_.offset; }
    WatershedBucketQueue<GradientWatershedEntry>& queue() { return work_.queue; }
    void offer(const GradientWatershedEntry& entry) { work_.queue.push(entry); }
    void meetLabelled(const GradientWatershedEntry&) {}

    template <typename F>
    void forEachNeighbour(Node p, F&& f) const
    {
        f(Node{p.row, p.column - 1}, kAxialWeight);
        f(Node{p.row, p.column + 1}, kAxialWeight);
        f(Node{p.row - 1, p.column}, kAxialWeight);
        f(Node{p.row + 1, p.column}, kAxialWeight);
        f(Node{p.row + 1, p.column - 1}, kDiagonalWeight);
        f(Node{p.row + 1, p.column + 1}, kDiagonalWeight);
        f(Node{p.row - 1, p.column - 1}, kDiagonalWeight);
        f(Node{p.row - 1, p.column + 1}, kDiagonalWeight);
    }

private:
    static constexpr std::int32_t kAxialWeight = 70;
    static constexpr std::int32_t kDiagonalWeight = 99;

    GradientWatershedWork& work_;
};

} // namespace

void watershedInner(GradientWatershedWork& work, ProgressSpan span)
{
    GradientGraph graph(work);
    floodGraph(graph, span);
}
