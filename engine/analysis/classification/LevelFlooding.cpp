#include "engine/analysis/classification/LevelFlooding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/base/RowBands.h"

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

constexpr std::size_t kChunkBins = 65536; // bins per work item of the passes below
constexpr std::size_t kDigits = std::size_t(1) << kRadixBits;

using DigitCounts = std::array<std::size_t, kDigits>;

// The bins of the table by increasing key: a radix sort, one pass per byte. Every pass counts
// and scatters chunk by chunk on worker threads; the chunks keep their order within a digit,
// so each pass is stable and the order is that of a plain radix sort.
PageArray<PackedBin> binsByKey(const LevelTable& table)
{
    const std::size_t n = table.size();
    PageArray<PackedBin> sorted(n, PageUse::dense);
    forEachIndexChunk(n, kChunkBins, [&](int, std::size_t first, std::size_t end) {
        for (std::size_t b = first; b < end; ++b) {
            std::uint64_t packed = 0;
            for (std::uint8_t byte : table.element(b).key)
                packed = packed << 8 | byte;
            sorted[b] = PackedBin{packed, static_cast<std::int32_t>(b)};
        }
    });
    PageArray<PackedBin> buffer(n, PageUse::dense);
    std::vector<DigitCounts> place((n + kChunkBins - 1) / kChunkBins);
    for (int shift = 0; shift < kKeyBits; shift += kRadixBits) {
        forEachIndexChunk(n, kChunkBins, [&](int chunk, std::size_t first, std::size_t end) {
            DigitCounts& counts = place[std::size_t(chunk)];
            counts.fill(0);
            for (std::size_t i = first; i < end; ++i)
                ++counts[sorted[i].key >> shift & kRadixMask];
        });
        std::size_t sum = 0;
        for (std::size_t digit = 0; digit < kDigits; ++digit)
            for (DigitCounts& counts : place)
                sum += std::exchange(counts[digit], sum);
        forEachIndexChunk(n, kChunkBins, [&](int chunk, std::size_t first, std::size_t end) {
            DigitCounts& next = place[std::size_t(chunk)];
            for (std::size_t i = first; i < end; ++i)
                buffer[next[sorted[i].key >> shift & kRadixMask]++] = sorted[i];
        });
        std::swap(sorted, buffer);
    }
    return sorted;
}

bool lowered(std::size_t direction)
{
    return direction % 2 == 0;
}

// The position of the byte a direction steps in.
int directionShift(std::size_t direction)
{
    return 8 * (kAnalysisChannels - 1 - int(direction / 2));
}

// Walks the sorted bins first..end-1 beside the sorted keys shifted by one step in each
// direction, calling found(i, neighbour bin) for the neighbours of sorted bin i in flooding
// order. The cursors start where a walk from the first bin would have them.
template <typename Found>
void walkNeighbours(const PageArray<PackedBin>& sorted, std::size_t first, std::size_t end, const Found& found)
{
    std::array<std::size_t, kDirections> cursor{};
    for (std::size_t d = 0; d < kDirections; ++d) {
        const std::uint64_t key = sorted[first].key, step = std::uint64_t(1) << directionShift(d);
        const std::uint64_t target = lowered(d) ? (key >= step ? key - step : 0) : key + step;
        cursor[d] = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), target,
                                                 [](const PackedBin& p, std::uint64_t t) { return p.key < t; }) -
                                sorted.begin());
    }
    for (std::size_t i = first; i < end; ++i) {
        const std::uint64_t key = sorted[i].key;
        for (std::size_t d = 0; d < kDirections; ++d) {
            const int shift = directionShift(d);
            const std::uint64_t step = std::uint64_t(1) << shift;
            const std::uint64_t byte = key >> shift & 0xff;
            if (lowered(d) ? byte == 0 : byte == 255)
                continue;
            const std::uint64_t target = lowered(d) ? key - step : key + step;
            std::size_t& p = cursor[d];
            while (p < sorted.size() && sorted[p].key < target)
                ++p;
            if (p < sorted.size() && sorted[p].key == target)
                found(i, sorted[p].bin);
        }
    }
}

} // namespace

// The keys one step away in a direction are the sorted keys shifted by one constant, so a
// cursor per direction only moves forward over the sorted keys. The sorted keys are walked in
// chunks on worker threads, twice: once counting each bin's neighbours, so that the lists can
// be laid out in one array in bin order, and once writing them.
BinNeighbours::BinNeighbours(const LevelTable& table) : begin_(table.size() + 1, PageUse::dense)
{
    const PageArray<PackedBin> sorted = binsByKey(table);
    forEachIndexChunk(sorted.size(), kChunkBins, [&](int, std::size_t first, std::size_t end) {
        walkNeighbours(sorted, first, end, [&](std::size_t i, std::int32_t) { ++begin_[std::size_t(sorted[i].bin) + 1]; });
    });
    for (std::size_t b = 0; b < table.size(); ++b)
        begin_[b + 1] += begin_[b];
    bins_ = PageArray<std::int32_t>(begin_[table.size()], PageUse::dense);
    forEachIndexChunk(sorted.size(), kChunkBins, [&](int, std::size_t first, std::size_t end) {
        std::size_t listing = first; // the sorted bin whose list is being written, and where
        std::uint32_t next = first < end ? begin_[std::size_t(sorted[first].bin)] : 0;
        walkNeighbours(sorted, first, end, [&](std::size_t i, std::int32_t neighbour) {
            if (i != listing) {
                listing = i;
                next = begin_[std::size_t(sorted[i].bin)];
            }
            bins_[next++] = neighbour;
        });
    });
}

namespace {

// The flood reads each bin's count and label from one array of its own, which stays in cache
// far better than the table's bins, and finds both in one cache line; the labels go back into
// the table however the flood ends.
class HistogramGraph {
public:
    using Node = std::int32_t;
    using Priority = std::uint32_t;
    static constexpr bool kMeetsLabelled = false;

    HistogramGraph(HistogramWatershedWork& work, const BinNeighbours& neighbours)
        : work_(work), neighbours_(neighbours), bins_(work.table.size(), PageUse::dense),
          queued_(work.table.size(), PageUse::dense)
    {
        for (std::size_t b = 0; b < work.table.size(); ++b) {
            const HistogramBin& bin = work.table.element(b).value;
            bins_[b] = {bin.count, bin.label};
        }
    }

    ~HistogramGraph()
    {
        for (std::size_t b = 0; b < bins_.size(); ++b)
            work_.table.element(b).value.label = bins_[b].label;
    }

    HistogramGraph(const HistogramGraph&) = delete;
    HistogramGraph& operator=(const HistogramGraph&) = delete;

    // By decreasing count, equal counts in table order: a stable radix sort of the unlabelled
    // bins, in table order, by their count's complement, a byte at a time from the lowest;
    // bytes in which all counts agree (most of them, counts being small) take no pass.
    void collectPoints(std::vector<Node>& points) const
    {
        PageArray<std::uint64_t> order(bins_.size(), PageUse::dense);
        std::array<DigitCounts, 4> digits{};
        std::size_t unlabelled = 0;
        for (std::size_t b = 0; b < bins_.size(); ++b)
            if (bins_[b].label == kUnlabelled) {
                const std::uint32_t key = ~bins_[b].count;
                for (std::size_t d = 0; d < digits.size(); ++d)
                    ++digits[d][key >> (8 * d) & 0xff];
                order[unlabelled++] = std::uint64_t(key) << 32 | b;
            }
        std::vector<int> passes;
        for (std::size_t d = 0; d < digits.size(); ++d)
            if (std::count(digits[d].begin(), digits[d].end(), unlabelled) == 0)
                passes.push_back(int(d));
        points.resize(unlabelled);
        PageArray<std::uint64_t> buffer(passes.size() > 1 ? unlabelled : 0, PageUse::dense);
        for (std::size_t p = 0; p < passes.size(); ++p) {
            const int shift = 32 + 8 * passes[p];
            DigitCounts& next = digits[std::size_t(passes[p])];
            std::size_t sum = 0;
            for (std::size_t& count : next)
                sum += std::exchange(count, sum);
            if (p + 1 == passes.size()) {
                for (std::size_t i = 0; i < unlabelled; ++i)
                    points[next[order[i] >> shift & 0xff]++] = static_cast<Node>(order[i] & 0xffffffffu);
                return;
            }
            for (std::size_t i = 0; i < unlabelled; ++i)
                buffer[next[order[i] >> shift & 0xff]++] = order[i];
            std::swap(order, buffer);
        }
        for (std::size_t i = 0; i < unlabelled; ++i)
            points[i] = static_cast<Node>(order[i] & 0xffffffffu);
    }

    Priority height(Node b) const { return bins_[std::size_t(b)].count; }
    std::int32_t label(Node b) const { return bins_[std::size_t(b)].label; }
    void setLabel(Node b, std::int32_t label) { bins_[std::size_t(b)].label = label; }
    void labelSeed(Node b) { setLabel(b, work_.labels.take()); }
    Priority stepValue(Node b, Node) const { return height(b) >> 1; }
    // The queue, fetching what the next few pops will read into cache a step at a time while
    // the flood works on this one: first their states and where their lists start, then their
    // lists, then their neighbours' states.
    class PrefetchingQueue {
    public:
        explicit PrefetchingQueue(const HistogramGraph& graph) : graph_(graph) {}
        bool empty() const { return graph_.work_.queue.empty(); }
        std::size_t size() const { return graph_.work_.queue.size(); }
        Priority topPriority() const { return graph_.work_.queue.topPriority(); }
        HistogramWatershedEntry pop()
        {
            graph_.prefetchAhead();
            return graph_.work_.queue.pop();
        }

    private:
        const HistogramGraph& graph_;
    };
    PrefetchingQueue& queue() { return prefetchingQueue_; }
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
        QueuedOffer& best = queued_[std::size_t(entry.to)];
        if (best.fromPlusOne != 0 &&
            !leavesAfter({best.fromPlusOne - 1, entry.to, best.priority, best.levelSteps, best.distance}, entry))
            return;
        best = {entry.from + 1, entry.priority, entry.levelSteps, entry.distance};
        work_.queue.push(entry);
    }

private:
    HistogramWatershedWork& work_;
    const BinNeighbours& neighbours_;
    struct BinState {
        std::uint32_t count;
        std::int32_t label;
    };
    PageArray<BinState> bins_;
    // The best offer queued for a bin, its source counted from 1 so that the zero bytes the
    // array starts with stand for no offer yet, and no bin needs to be written before the flood.
    struct QueuedOffer {
        std::int32_t fromPlusOne;
        Priority priority;
        std::int32_t levelSteps;
        std::int32_t distance;
    };
    PageArray<QueuedOffer> queued_;
    PrefetchingQueue prefetchingQueue_{*this};

    void prefetchAhead() const
    {
        const SortedBucketQueue<HistogramWatershedEntry>& queue = work_.queue;
        if (const HistogramWatershedEntry* ahead = queue.upcoming(8)) {
            __builtin_prefetch(&bins_[std::size_t(ahead->to)]);
            neighbours_.prefetchStart(ahead->to);
        }
        if (const HistogramWatershedEntry* ahead = queue.upcoming(4))
            neighbours_.prefetchList(ahead->to);
        if (const HistogramWatershedEntry* ahead = queue.upcoming(1))
            neighbours_.forEach(ahead->to, [this](std::int32_t n) { __builtin_prefetch(&bins_[std::size_t(n)]); });
    }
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
