#include "engine/blending/DistanceMap.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <queue>
#include <vector>

#include "engine/base/NeighbourCollector.h"
#include "engine/base/PixelStatus.h"
#include "engine/base/RowBands.h"
#include "engine/base/WorkerThreads.h"
#include "engine/blending/StatusFormulas.h"

namespace {

constexpr int kSeedBandRows = 64;
// Steps between two cancel points of the propagation: a step spreads one distance.
constexpr std::size_t kStepsPerCancelPoint = 256;

// The pixels that took a distance, listed under it. A list is dropped once both of its
// steps have been taken, so the map holds only the front of the propagation.
using Buckets = std::map<float, std::vector<IndexPoint>>;

// A step still to take: the pixels of bucket `from` hand `from + step` to their neighbours.
struct PendingStep {
    float from;
    float step;
    float reaches() const { return from + step; }
};

struct ReachesLater {
    bool operator()(const PendingStep& a, const PendingStep& b) const { return a.reaches() > b.reaches(); }
};

using StepQueue = std::priority_queue<PendingStep, std::vector<PendingStep>, ReachesLater>;

// One component's pass. Its progress, readable from any thread: the share of the rows seeded,
// then of the pixels left unreached by the seeding that the propagation has reached (each
// half of it). Seeding a row is a cancel point, and so is spreading every 256th distance.
class DistancePass {
public:
    DistancePass(const StatusArray& status, blitz::Array<DistancePair, 2>& distances, int component, int classBit)
        : status_(status), distances_(distances), component_(component), classBit_(classBit),
          neighbours_(domainOf(status))
    {
    }

    void run()
    {
        seed(bucket(kAxialStep), bucket(kDiagonalStep));
        propagate();
    }

    float share() const { return share_.load(std::memory_order_relaxed); }

private:
    float& distance(const IndexPoint& p) { return distances_(p.row, p.column)[component_]; }
    bool unreached(const IndexPoint& p) { return distance(p) == kFarDistance; }

    // The list of distance d, made on first use together with its two steps.
    std::vector<IndexPoint>& bucket(float d)
    {
        const auto [entry, made] = buckets_.try_emplace(d);
        if (made) {
            steps_.push({d, kAxialStep});
            steps_.push({d, kDiagonalStep});
        }
        return entry->second;
    }

    bool touchesClass()
    {
        for (const IndexPoint& q : neighbours_.points)
            if (status_(q.row, q.column) & classBit_)
                return true;
        return false;
    }

    // The pixels next to the class take the first step by hand; an edge neighbour wins over
    // a corner one.
    void seed(std::vector<IndexPoint>& axial, std::vector<IndexPoint>& diagonal)
    {
        const IndexRect domain = domainOf(status_);
        for (std::int32_t row = domain.lboundRow; row <= domain.uboundRow; ++row) {
            cancelPoint();
            share_.store(0.5f * float(row - domain.lboundRow) / float(domain.rows()), std::memory_order_relaxed);
            for (std::int32_t column = domain.lboundColumn; column <= domain.uboundColumn; ++column) {
                const IndexPoint p{row, column};
                if (!unreached(p))
                    continue;
                ++unreachedAfterSeeding_;
                neighbours_.collectEdgeNeighbours(p);
                if (touchesClass()) {
                    reach(p, kAxialStep, axial);
                    continue;
                }
                neighbours_.collectDiagonalNeighbours(p);
                if (touchesClass())
                    reach(p, kDiagonalStep, diagonal);
            }
        }
        unreachedAfterSeeding_ -= reached_;
        reached_ = 0;
    }

    void reach(const IndexPoint& p, float d, std::vector<IndexPoint>& list)
    {
        distance(p) = d;
        list.push_back(p);
        ++reached_;
    }

    // Steps are taken in increasing order of the distance they hand out, so the first
    // distance a pixel is offered is its shortest.
    void propagate()
    {
        for (std::size_t taken = 0; !steps_.empty(); ++taken) {
            if (taken % kStepsPerCancelPoint == 0) {
                cancelPoint();
                const double reached = double(reached_) / double(std::max<std::size_t>(unreachedAfterSeeding_, 1));
                share_.store(0.5f + 0.5f * float(reached), std::memory_order_relaxed);
            }
            const PendingStep next = steps_.top();
            steps_.pop();
            const auto bucket = buckets_.find(next.from);
            if (!bucket->second.empty())
                spread(bucket->second, next);
            // The edge step, with the shorter reach, has already been taken.
            if (next.step == kDiagonalStep)
                buckets_.erase(bucket);
        }
    }

    void spread(const std::vector<IndexPoint>& pixels, const PendingStep& next)
    {
        const float reached = next.reaches();
        std::vector<IndexPoint>& target = bucket(reached);
        // Indexed, because the target could be the list being read if a sum ever rounded
        // back to its own bucket.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const IndexPoint p = pixels[i];
            if (next.step == kAxialStep)
                neighbours_.collectEdgeNeighbours(p);
            else
                neighbours_.collectDiagonalNeighbours(p);
            for (const IndexPoint& q : neighbours_.points)
                if (unreached(q))
                    reach(q, reached, target);
        }
    }

    const StatusArray& status_;
    blitz::Array<DistancePair, 2>& distances_;
    const int component_;
    const int classBit_;
    NeighbourCollector neighbours_;
    Buckets buckets_;
    StepQueue steps_;
    std::size_t unreachedAfterSeeding_ = 0;
    std::size_t reached_ = 0;
    std::atomic<float> share_{0.0f};
};

} // namespace

blitz::Array<DistancePair, 2> keepDeleteDistances(const StatusArray& status, ProgressSpan span)
{
    blitz::Array<DistancePair, 2> distances(status.lbound(), status.extent());
    if (distances.numElements() == 0)
        return distances;
    const IndexRect domain = domainOf(status);
    // The seeding writes every pixel of the new array for the first time, which takes longer than
    // the passes.
    forEachRowBand(domain.lboundRow, domain.uboundRow, kSeedBandRows, [&](int, int firstRow, int lastRow) {
        const IndexRect rows(firstRow, domain.lboundColumn, lastRow, domain.uboundColumn);
        seedDistancePairs(viewOf(distances, rows), viewOf(status, rows));
    }, span.sub(0.7f));
    span.set(0.7f);
    ProgressSpan passes = span.sub(1.0f);
    // The two components are written apart, side by side.
    DistancePass keep(status, distances, 0, LmStatusKeep);
    DistancePass remove(status, distances, 1, LmStatusDelete);
    runNumberedWorkItems(
        1, WorkerCount::onePerProcessor, [&](int component) { (component == 0 ? keep : remove).run(); },
        [&] { passes.set(0.5f * (keep.share() + remove.share())); });
    return distances;
}
