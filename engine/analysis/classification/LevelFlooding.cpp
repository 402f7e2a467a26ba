#include "engine/analysis/classification/LevelFlooding.h"

#include <algorithm>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"

namespace classification {
namespace {

class HistogramGraph {
public:
    using Node = std::int32_t;
    static constexpr bool kMeetsLabelled = false;
    using Priority = std::uint32_t;

    explicit HistogramGraph(HistogramWatershedWork& work) : work_(work), table_(work.table) {}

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
        const std::int32_t n = table_.find(key);
        if (n != LevelTable::kMissing)
            f(n, 1);
    }

    HistogramWatershedWork& work_;
    LevelTable& table_;
};

} // namespace

void watershedInner(HistogramWatershedWork& work, ProgressSpan span)
{
    HistogramGraph graph(work);
    floodGraph(graph, span);
}

} // namespace classification
