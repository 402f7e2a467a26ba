#include "engine/analysis/classification/LevelFlooding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

#include "engine/analysis/watershed/FloodGraph.h"

namespace classification {

namespace {

// A bin's key as one number, byte 0 the most significant, and the bin.
struct PackedBin {
    std::uint64_t key;
    std::int32_t bin;
};

constexpr int kKeyBits = 8 * kAnalysisChannels;
constexpr int kRadixBits = 8;
constexpr std::uint64_t kRadixMask = (std::uint64_t(1) << kRadixBits) - 1;
constexpr std::size_t kDirections = 2 * kAnalysisChannels;

// The bins of the table by increasing key: a radix sort, one pass per byte.
std::vector<PackedBin> binsByKey(const LevelTable& table)
{
    std::vector<PackedBin> sorted(table.size());
    for (std::size_t b = 0; b < table.size(); ++b) {
        std::uint64_t packed = 0;
        for (std::uint8_t byte : table.element(b).key)
            packed = packed << 8 | byte;
        sorted[b] = PackedBin{packed, static_cast<std::int32_t>(b)};
    }
    std::vector<PackedBin> buffer(sorted.size());
    std::vector<std::size_t> start(std::size_t(1) << kRadixBits);
    for (int shift = 0; shift < kKeyBits; shift += kRadixBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const PackedBin& p : sorted)
            ++start[p.key >> shift & kRadixMask];
        std::size_t sum = 0;
        for (std::size_t& s : start)
            sum += std::exchange(s, sum);
        for (const PackedBin& p : sorted)
            buffer[start[p.key >> shift & kRadixMask]++] = p;
        sorted.swap(buffer);
    }
    return sorted;
}

} // namespace

// One walk over the sorted keys with a cursor per direction: the keys one step away in a
// direction are the sorted keys shifted by one constant, so each cursor only moves forward.
BinNeighbours::BinNeighbours(const LevelTable& table) : position_(table.size()), begin_(table.size() + 1, 0)
{
    const std::vector<PackedBin> sorted = binsByKey(table);
    std::array<std::size_t, kDirections> cursor{};
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::uint64_t key = sorted[i].key;
        position_[std::size_t(sorted[i].bin)] = static_cast<std::uint32_t>(i);
        for (std::size_t d = 0; d < kDirections; ++d) {
            const int byteShift = 8 * (kAnalysisChannels - 1 - int(d / 2));
            const std::uint64_t byte = key >> byteShift & 0xff;
            const bool raise = d % 2 == 1;
            if (raise ? byte == 255 : byte == 0)
                continue;
            const std::uint64_t target = raise ? key + (std::uint64_t(1) << byteShift) : key - (std::uint64_t(1) << byteShift);
            std::size_t& p = cursor[d];
            while (p < sorted.size() && sorted[p].key < target)
                ++p;
            if (p < sorted.size() && sorted[p].key == target)
                bins_.push_back(sorted[p].bin);
        }
        begin_[i + 1] = static_cast<std::uint32_t>(bins_.size());
    }
    bins_.shrink_to_fit();
}

namespace {

// The flood reads counts and labels from arrays of their own, which stay in cache far better
// than the table's bins; the labels go back into the table however the flood ends.
class HistogramGraph {
public:
    using Node = std::int32_t;
    using Priority = std::uint32_t;
    static constexpr bool kMeetsLabelled = false;

    HistogramGraph(HistogramWatershedWork& work, const BinNeighbours& neighbours)
        : work_(work), neighbours_(neighbours), queued_(work.table.size(), kNoOffer)
    {
        counts_.reserve(work.table.size());
        labels_.reserve(work.table.size());
        for (const LevelTable::Element& bin : work.table.elements()) {
            counts_.push_back(bin.value.count);
            labels_.push_back(bin.value.label);
        }
    }

    ~HistogramGraph()
    {
        for (std::size_t b = 0; b < labels_.size(); ++b)
            work_.table.element(b).value.label = labels_[b];
    }

    HistogramGraph(const HistogramGraph&) = delete;
    HistogramGraph& operator=(const HistogramGraph&) = delete;

    // By decreasing count, equal counts in table order: one sort of packed 64-bit keys.
    void collectPoints(std::vector<Node>& points) const
    {
        std::vector<std::uint64_t> order;
        for (std::size_t b = 0; b < labels_.size(); ++b)
            if (labels_[b] == kUnlabelled)
                order.push_back(std::uint64_t(std::numeric_limits<std::uint32_t>::max() - counts_[b]) << 32 | b);
        std::sort(order.begin(), order.end());
        points.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            points[i] = static_cast<Node>(order[i] & 0xffffffffu);
    }

    Priority height(Node b) const { return counts_[std::size_t(b)]; }
    std::int32_t label(Node b) const { return labels_[std::size_t(b)]; }
    void setLabel(Node b, std::int32_t label) { labels_[std::size_t(b)] = label; }
    void labelSeed(Node b) { setLabel(b, work_.labels.take()); }
    Priority stepValue(Node b, Node) const { return height(b) >> 1; }
    WatershedHeap<HistogramWatershedEntry>& queue() { return work_.queue; }
    void meetLabelled(const HistogramWatershedEntry&) {}

    template <typename F>
    void forEachNeighbour(Node b, F&& f) const
    {
        neighbours_.forEach(b, [&f](std::int32_t n) { f(n, 1); });
    }

    // Two kinds of offer could only be dropped when popped, so they are not queued:
    //  - one below its target's count: offers leave only while no unlabelled bin is higher than
    //    their priority, so by then the target has a class (at the latest as a seed);
    //  - one that leaves after the best offer queued for its target: an unlabelled bin's
    //    offers all stay queued until the first of them labels it.
    void offer(const HistogramWatershedEntry& entry)
    {
        if (entry.priority < height(entry.to))
            return;
        HistogramWatershedEntry& best = queued_[std::size_t(entry.to)];
        if (best.to == entry.to && !leavesAfter(best, entry))
            return;
        best = entry;
        work_.queue.push(entry);
    }

private:
    HistogramWatershedWork& work_;
    const BinNeighbours& neighbours_;
    std::vector<std::uint32_t> counts_;
    std::vector<std::int32_t> labels_;
    static constexpr HistogramWatershedEntry kNoOffer{kUnlabelled, kUnlabelled, 0, 0, 0};
    // Per bin, the best offer queued for it; kNoOffer (no bin's target) before the first.
    std::vector<HistogramWatershedEntry> queued_;
};

} // namespace

void watershedInner(HistogramWatershedWork& work, const BinNeighbours& neighbours, ProgressSpan span)
{
    HistogramGraph graph(work, neighbours);
    floodGraph(graph, span);
}

void watershedInner(HistogramWatershedWork& work, ProgressSpan span)
{
    watershedInner(work, BinNeighbours(work.table), span);
}

} // namespace classification
