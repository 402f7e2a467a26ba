/*
 * Runs the shared flood over a pixel's four neighbours and records where regions touch. Each new
 * region gets a label and a contact list at the same index, until the limit is reached. Entries
 * already in the work's queue take part in the flood, so they are checked before it starts.
 */
#include "engine/analysis/watershed/PixelWatershed.h"

#include <stdexcept>

#include "engine/analysis/watershed/FloodGraph.h"

WatershedLabels::WatershedLabels(const blitz::Array<std::int32_t, 2>& labelArray, std::int32_t labelLimit)
    : limit(labelLimit), labels(labelArray)
{
    // A limit of -1 would be handed out as a label and read as unlabelled, so the flood would
    // never get past that seed.
    if (limit < 0)
        throw std::invalid_argument("negative label limit");
}

std::int32_t labelPointList(WatershedLabels& labels, IndexPoint pixel)
{
    // The list count is the next label. With a limit of 2, seeds get 0, 1, 2 and then 2 again,
    // sharing the last list.
    const auto count = static_cast<std::int64_t>(labels.pointLists.size());
    std::int32_t label = labels.limit;
    if (count <= labels.limit) {
        labels.pointLists.emplace_back();
        label = static_cast<std::int32_t>(count);
    }
    labels.labels(pixel.row, pixel.column) = label;
    return label;
}

WatershedWork::WatershedWork(const blitz::Array<GradientRecord, 2>& image_, WatershedLabels& labels_, std::int32_t offset_)
    : image(image_), labels(labels_), offset(PixelFloodGrid::safeStepOffset(offset_))
{
}

namespace {

class PixelGraph : public PixelGraphNodes<kGradientLevel> {
public:
    // Makes the flood also offer pixels that another region holds; without those offers many
    // contacts would go unseen.
    static constexpr bool kMeetsLabelled = true;

    // The caller's entries must lie in the label array and come from a pixel whose label has a
    // contact list, so that the flood neither leaves the array nor records into a missing list.
    explicit PixelGraph(WatershedWork& work) : PixelGraphNodes(work.image, work.labels.labels), work_(work)
    {
        const IndexRect& d = labelDomain();
        const auto lists = static_cast<std::int64_t>(work.labels.pointLists.size());
        for (const PixelWatershedEntry& e : work.queue.entries()) {
            if (!d.contains(e.from.row, e.from.column) || !d.contains(e.to.row, e.to.column))
                throw std::invalid_argument("queued flood entry outside the label array");
            if (label(e.from) < 0 || label(e.from) >= lists)
                throw std::invalid_argument("queued flood entry from a pixel without a contact list");
        }
    }

    void labelSeed(Node p) { labelPointList(work_.labels, p); }
    // Only the target's byte counts. From priority 90, a pixel of byte 100 is offered at 90 with
    // offset 0, but at 80 with offset -20.
    Priority stepValue(Node, Node n) const { return byte(n, kGradientLevel) + work_.offset; }
    WatershedHeap<PixelWatershedEntry>& queue() { return work_.queue; }
    void offer(const PixelWatershedEntry& entry) { work_.queue.push(entry); }

    template <typename F>
    void forEachNeighbour(Node p, F&& f) const
    {
        // No bounds test is needed: only pixels that were unlabelled get expanded, and none of
        // those lies on the frame.
        f(Node{p.row - 1, p.column}, 1);
        f(Node{p.row + 1, p.column}, 1);
        f(Node{p.row, p.column - 1}, 1);
        f(Node{p.row, p.column + 1}, 1);
    }

    void meetLabelled(const PixelWatershedEntry& e)
    {
        // The target may have joined the same region since the offer was queued, so labels are
        // compared again. The contact goes only into the offering region's list.
        const std::int32_t own = label(e.from);
        if (label(e.to) != own)
            work_.labels.pointLists[static_cast<std::size_t>(own)].emplace_back(e.from, e.to);
    }

private:
    WatershedWork& work_;
};

} // namespace

void watershedInner(WatershedWork& work, ProgressSpan span)
{
    PixelGraph graph(work);
    floodGraph(graph, span);
}
