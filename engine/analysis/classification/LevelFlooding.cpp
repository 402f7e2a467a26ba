#include "engine/analysis/classification/LevelFlooding.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"

namespace classification {
namespace {

// Most neighbour keys of a bin do not occur, and a table lookup that misses still costs a
// cache miss or two. This bit set answers most of those lookups from a block small enough to
// stay in cache: a clear bit means the key is certainly absent.
class KeyPresenceFilter {
public:
    explicit KeyPresenceFilter(const LevelTable& table)
    {
        std::size_t bits = kMinBits;
        while (bits < table.size() * kBitsPerKey)
            bits *= 2;
        words_.assign(bits / 64, 0);
        shift_ = 64 - std::countr_zero(bits);
        for (const LevelTable::Element& bin : table.elements()) {
            const std::uint64_t h = hash(bin.key);
            words_[h / 64] |= std::uint64_t(1) << (h % 64);
        }
    }

    bool mayHold(const FeatureKey& key) const
    {
        const std::uint64_t h = hash(key);
        return (words_[h / 64] >> (h % 64) & 1) != 0;
    }

private:
    static constexpr std::size_t kMinBits = 64;
    static constexpr std::size_t kBitsPerKey = 16;

    // The 48 key bits, scrambled by a multiplicative hash; the top bits index the set.
    std::uint64_t hash(const FeatureKey& key) const
    {
        std::uint64_t packed = 0;
        for (std::uint8_t byte : key)
            packed = packed << 8 | byte;
        return (packed * 0x9e3779b97f4a7c15ull) >> shift_;
    }

    std::vector<std::uint64_t> words_;
    int shift_ = 0;
};

class HistogramGraph {
public:
    using Node = std::int32_t;
    static constexpr bool kMeetsLabelled = false;
    using Priority = std::uint32_t;

    explicit HistogramGraph(HistogramWatershedWork& work) : work_(work), table_(work.table), present_(work.table) {}

    void collectPoints(std::vector<Node>& points) const
    {
        points.clear();
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (table_.element(i).value.label == kUnlabelled)
                points.push_back(static_cast<Node>(i));
        std::sort(points.begin(), points.end(), [this](Node a, Node b) {
            const std::uint32_t ca = height(a);
            const std::uint32_t cb = height(b);
            return ca != cb ? ca > cb : a < b;
        });
    }

    Priority height(Node b) const { return table_.element(b).value.count; }
    std::int32_t label(Node b) const { return table_.element(b).value.label; }
    void setLabel(Node b, std::int32_t label) { table_.element(b).value.label = label; }
    void labelSeed(Node b) { setLabel(b, work_.labels.take()); }
    Priority stepValue(Node b, Node) const { return height(b) >> 1; }
    WatershedHeap<HistogramWatershedEntry>& queue() { return work_.queue; }
    void meetLabelled(const HistogramWatershedEntry&) {}

    // The bins whose key differs from b's by one in one byte, channel by channel, lower first.
    template <typename F>
    void forEachNeighbour(Node b, F&& f) const
    {
        FeatureKey key = table_.element(b).key;
        for (std::size_t j = 0; j < key.size(); ++j) {
            const std::uint8_t byte = key[j];
            if (byte > 0)
                visit(key, j, byte - 1, f);
            if (byte < 255)
                visit(key, j, byte + 1, f);
            key[j] = byte;
        }
    }

private:
    template <typename F>
    void visit(FeatureKey& key, std::size_t j, int byte, F& f) const
    {
        key[j] = static_cast<std::uint8_t>(byte);
        if (!present_.mayHold(key))
            return;
        const std::int32_t n = table_.find(key);
        if (n != LevelTable::kMissing)
            f(n, 1);
    }

    HistogramWatershedWork& work_;
    LevelTable& table_;
    KeyPresenceFilter present_;
};

} // namespace

void watershedInner(HistogramWatershedWork& work, ProgressSpan span)
{
    HistogramGraph graph(work);
    floodGraph(graph, span);
}

} // namespace classification
