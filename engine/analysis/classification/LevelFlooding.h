// The histogram flood: the bins of one level are split into classes, each grown from a peak
// count over the bins whose feature value differs by one in one byte.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/analysis/classification/LevelTable.h"
#include "engine/analysis/watershed/SortedBucketQueue.h"
#include "engine/base/PageArray.h"
#include "engine/base/Progress.h"

namespace classification {

using HistogramWatershedEntry = WatershedEntry<std::int32_t, std::uint32_t>;

struct HistogramWatershedWork {
    LevelTable& table;
    LevelLabels& labels;
    SortedBucketQueue<HistogramWatershedEntry> queue;
};

// For every bin of a table, the bins whose key differs from its key by one in one byte, in
// flooding order (channel by channel, lower first). They are found by sorting the keys once and
// walking the sorted list beside itself shifted by one step in each byte, so the lookups read
// memory in order instead of probing the table at random; the lists are kept in bin order.
class BinNeighbours {
public:
    explicit BinNeighbours(const LevelTable& table);

    // Calls f(neighbour) for every neighbour of `bin`, in flooding order.
    template <typename F>
    void forEach(std::int32_t bin, F&& f) const
    {
        for (std::uint32_t k = begin_[std::size_t(bin)]; k < begin_[std::size_t(bin) + 1]; ++k)
            f(bins_[k]);
    }

    // Hints that the list of `bin` will be read soon: where it starts, or (once that is at hand)
    // the list itself.
    void prefetchStart(std::int32_t bin) const { __builtin_prefetch(&begin_[std::size_t(bin)]); }
    void prefetchList(std::int32_t bin) const { __builtin_prefetch(&bins_[begin_[std::size_t(bin)]]); }

private:
    PageArray<std::uint32_t> begin_; // per bin, where its list starts, and one past the last
    PageArray<std::int32_t> bins_;
};

// Gives every bin of the table whose label is -1 a class. Seeds are taken by decreasing count
// (equal counts in table order), so classes are numbered by decreasing peak. The step into a
// neighbour of bin b is half the count of b. An offer that could only be dropped when popped
// (below its target's count, or after an offer queued for its target before) is not queued,
// so a progress receiver hears less often than once per 32768 offers.
void watershedInner(HistogramWatershedWork& work, const BinNeighbours& neighbours, ProgressSpan span);
// The same, listing the neighbours first.
void watershedInner(HistogramWatershedWork& work, ProgressSpan span);

} // namespace classification
