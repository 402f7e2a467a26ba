#include "engine/analysis/classification/SegmentMajorities.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/analysis/classification/SegmentSpans.h"
#include "engine/base/IndexRect.h"
#include "engine/base/ProcessorCount.h"
#include "engine/base/RowBands.h"

// Running through a segment's pixels in row-major order, the class whose count first rises above
// every count so far is the one that reached the highest count first: the majority. The pixels
// are gathered by segment as row spans, and the segments are counted independently on worker
// threads, small ones several to a work item. A large segment's classes are dealt into shares,
// one work item each: each share's leader is the class of the share that reached the share's
// highest count first, and the majority is the leader with the highest count, among equals
// the one that reached it first.
namespace classification {
namespace {

constexpr std::int32_t kReportRows = 256;
// Pixels per work item, so that items of many small segments and items of a few large ones
// take similar times.
constexpr std::size_t kItemPixels = std::size_t(1) << 16;
// The most classes a class table is sized for at first, whatever its segment's size; it grows
// when needed.
constexpr std::size_t kMostInitialClasses = std::size_t(1) << 16;

// Pixel counts of classes: open addressing over one flat array kept at most half full. An
// empty slot has count 0.
class ClassCounts {
public:
    // Empties the table for about `classes` classes.
    void reset(std::size_t classes)
    {
        slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * std::min(classes, kMostInitialClasses), 16)), Slot{});
        used_ = 0;
    }

    // The count of the class, after adding `pixels` to it.
    std::int32_t add(std::int32_t colourClass, std::int32_t pixels)
    {
        Slot& slot = slotOf(colourClass);
        if (slot.count == 0) {
            slot.colourClass = colourClass;
            if (++used_ * 2 > slots_.size()) {
                slot.count = pixels;
                grow();
                return pixels;
            }
        }
        return slot.count += pixels;
    }

private:
    struct Slot {
        std::int32_t colourClass = 0;
        std::int32_t count = 0;
    };

    // The slot holding the class, or the empty one where it would go.
    Slot& slotOf(std::int32_t colourClass)
    {
        const std::size_t mask = slots_.size() - 1;
        const int shift = 32 - std::countr_zero(slots_.size());
        for (std::size_t i = (std::uint32_t(colourClass) * 0x9e3779b1u) >> shift;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.count == 0 || slot.colourClass == colourClass)
                return slot;
        }
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.count != 0)
                slotOf(slot.colourClass) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Share `index` of `count` shares of all classes; with one share, every class.
struct ClassShare {
    std::uint32_t index = 0;
    std::uint32_t count = 1;

    bool holds(std::int32_t colourClass) const { return count == 1 || shareOf(colourClass) == index; }

private:
    // Mixed apart from the class tables' slot hash, so that a share's classes spread over its
    // table as well as all classes would.
    std::uint32_t shareOf(std::int32_t colourClass) const
    {
        std::uint32_t x = std::uint32_t(colourClass);
        x ^= x >> 16;
        x *= 0x85ebca6bu;
        x ^= x >> 13;
        x *= 0xc2b2ae35u;
        x ^= x >> 16;
        return std::uint32_t((std::uint64_t(x) * count) >> 32);
    }
};

// The class of a share that reached the share's highest count first, with that count and the
// pixel (numbered along the segment's spans) at which it reached it. Count 0: no pixels.
struct Leader {
    std::int32_t count = 0;
    std::int32_t colourClass = 0;
    std::size_t reachedAt = 0;

    bool beats(const Leader& other) const
    {
        return count > other.count || (count == other.count && reachedAt < other.reachedAt);
    }
};

Leader leaderOf(const Span* first, const Span* end, const LabelRows& classRows, ClassShare share, ClassCounts& counts)
{
    counts.reset(pixelsOf(first, end) / share.count);
    Leader leader;
    // Runs of one class are common, so a run is counted by one lookup. The count passed the
    // leader's somewhere in the run exactly when it ends above it, and then reached its new
    // value at the run's last pixel.
    std::int32_t runClass = 0;
    std::int32_t runLength = 0;
    std::size_t runEnd = 0;
    const auto countRun = [&] {
        const std::int32_t count = counts.add(runClass, runLength);
        if (count > leader.count)
            leader = Leader{count, runClass, runEnd};
    };
    std::size_t pixel = 0;
    for (const Span* span = first; span != end; ++span) {
        const std::int32_t* row = classRows.row(span->row);
        for (std::int32_t c = span->first; c < span->end; ++c, ++pixel) {
            const std::int32_t colourClass = classRows.at(row, c);
            if (!share.holds(colourClass))
                continue;
            if (colourClass != runClass || runLength == 0) {
                if (runLength > 0)
                    countRun();
                runClass = colourClass;
                runLength = 0;
            }
            ++runLength;
            runEnd = pixel;
        }
    }
    if (runLength > 0)
        countRun();
    return leader;
}

// Segments first .. end - 1, or with several shares, one share of the single segment `first`;
// `pixels` it reads.
struct WorkItem {
    std::size_t first;
    std::size_t end;
    ClassShare share;
    std::size_t pixels;
};

// Items of whole segments, each cut once it has kItemPixels. A segment larger than one
// processor's part of all pixels is dealt into shares of its classes instead, one item each, so
// that no item holds up the others: every share reads all of the segment's pixels.
std::vector<WorkItem> planItems(const SpansBySegment& spans, std::size_t segments)
{
    const auto processors = std::size_t(orvane::utility::activeProcessorCount());
    const std::size_t total = pixelsOf(spans.spans.data(), spans.spans.data() + spans.spans.size());
    const std::size_t part = std::max(kItemPixels, (total + processors - 1) / processors);
    std::vector<WorkItem> items;
    std::size_t first = 0;
    std::size_t pixels = 0;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t own = pixelsOf(spans.first(s), spans.end(s));
        const auto shares = std::uint32_t(std::min(processors, (own + part - 1) / part));
        if (shares >= 2) {
            if (first < s)
                items.push_back({first, s, {}, pixels});
            for (std::uint32_t k = 0; k < shares; ++k)
                items.push_back({s, s + 1, {k, shares}, own});
            first = s + 1;
            pixels = 0;
            continue;
        }
        pixels += own;
        if (pixels >= kItemPixels) {
            items.push_back({first, s + 1, {}, pixels});
            first = s + 1;
            pixels = 0;
        }
    }
    if (first < segments)
        items.push_back({first, segments, {}, pixels});
    return items;
}

// The items' indices, the largest last: worker threads take the highest first, so the large
// items start early and the small ones fill in.
std::vector<std::size_t> largestLast(const std::vector<WorkItem>& items)
{
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&items](std::size_t a, std::size_t b) { return items[a].pixels < items[b].pixels; });
    return order;
}

bool covers(const IndexRect& outer, const IndexRect& inner)
{
    return inner.empty() || intersectRect(outer, inner) == inner;
}

} // namespace

void countLabelPairs(std::vector<std::int32_t>& result, std::int32_t segmentCount,
                     const blitz::Array<std::int32_t, 2>& segmentLabels, const blitz::Array<std::int32_t, 2>& classLabels,
                     ProgressSpan span)
{
    const IndexRect area = domainOf(segmentLabels);
    if (!covers(domainOf(classLabels), area))
        throw std::invalid_argument("class labels do not cover the segment labels");
    for (std::int32_t r = area.lboundRow; r <= area.uboundRow; ++r)
        if (r % kReportRows == 0)
            span.set(float(r - area.lboundRow) / float(area.rows()), "");
    const auto segments = static_cast<std::size_t>(std::max(segmentCount, 0));
    result.assign(segments, 0);
    const SpansBySegment spans = gatherSegmentSpans(segmentCount, segmentLabels);

    const std::vector<WorkItem> items = planItems(spans, segments);
    std::vector<Leader> shareLeaders(items.size());
    const LabelRows classRows(classLabels);
    const std::vector<std::size_t> order = largestLast(items);
    forEachIndexChunk(items.size(), 1, [&](int, std::size_t taken, std::size_t) {
        const std::size_t i = order[taken];
        const WorkItem& item = items[i];
        ClassCounts counts;
        if (item.share.count > 1) {
            shareLeaders[i] = leaderOf(spans.first(item.first), spans.end(item.first), classRows, item.share, counts);
            return;
        }
        for (std::size_t s = item.first; s < item.end; ++s)
            result[s] = leaderOf(spans.first(s), spans.end(s), classRows, item.share, counts).colourClass;
    });
    for (std::size_t i = 0; i < items.size(); i += items[i].share.count) {
        if (items[i].share.count == 1)
            continue;
        const auto shares = shareLeaders.begin() + std::ptrdiff_t(i);
        result[items[i].first] =
            std::min_element(shares, shares + items[i].share.count, [](const Leader& a, const Leader& b) {
                return a.beats(b);
            })->colourClass;
    }
}

} // namespace classification
