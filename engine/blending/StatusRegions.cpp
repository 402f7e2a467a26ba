#include "engine/blending/StatusRegions.h"

#include <map>
#include <queue>
#include <vector>

#include "engine/base/PixelStatus.h"
#include "engine/blending/NeighbourCollector.h"
#include "engine/blending/StatusFormulas.h"

namespace {

// A step of length `step` still to be taken from the pixels at distance `from`.
struct PendingStep {
    float from;
    float step;
    float reach() const { return from + step; }
};

struct FartherReach {
    bool operator()(const PendingStep& a, const PendingStep& b) const { return a.reach() > b.reach(); }
};

// One component of the distance pairs, grown outward from the pixels next to the class in
// order of distance: each pixel keeps the first (hence shortest) distance it is offered.
// The pixels at each exact distance are listed in a bucket; a bucket is dropped once both
// of its steps are taken, so the buckets follow the front, not the area.
class DistanceFront {
public:
    DistanceFront(blitz::Array<DistancePair, 2>& pairs, const StatusArray& status, int component, StatusByte classBit)
        : pairs_(pairs), status_(status), component_(component), classBit_(classBit), neighbours_(domainOf(status))
    {
    }

    void run()
    {
        openBucket(kAxialStep);
        openBucket(kDiagonalStep);
        steps_.push({kAxialStep, kAxialStep});
        steps_.push({kAxialStep, kDiagonalStep});
        steps_.push({kDiagonalStep, kAxialStep});
        steps_.push({kDiagonalStep, kDiagonalStep});
        seed();
        while (!steps_.empty()) {
            const PendingStep s = steps_.top();
            steps_.pop();
            take(s);
        }
    }

private:
    float& distanceAt(const IndexPoint& p) { return pairs_(p.row, p.column)[component_]; }
    bool unreached(const IndexPoint& p) { return distanceAt(p) == kFarDistance; }
    bool hasClass(const IndexPoint& p) const { return (status_(p.row, p.column) & classBit_) != 0; }

    void openBucket(float d) { buckets_.emplace(d, std::vector<IndexPoint>()); }

    bool anyNeighbourHasClass() const
    {
        for (const IndexPoint& n : neighbours_.points)
            if (hasClass(n))
                return true;
        return false;
    }

    void reach(const IndexPoint& p, float d, std::vector<IndexPoint>& bucket)
    {
        distanceAt(p) = d;
        bucket.push_back(p);
    }

    // Pixels beside the class start at one axial step, those touching it only at a corner at
    // one diagonal step.
    void seed()
    {
        const IndexRect r = neighbours_.bounds;
        for (int i = r.lboundRow; i <= r.uboundRow; ++i)
            for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
                const IndexPoint p{i, j};
                if (!unreached(p))
                    continue;
                neighbours_.collectEdgeNeighbours(p);
                if (anyNeighbourHasClass()) {
                    reach(p, kAxialStep, buckets_[kAxialStep]);
                    continue;
                }
                neighbours_.collectDiagonalNeighbours(p);
                if (anyNeighbourHasClass())
                    reach(p, kDiagonalStep, buckets_[kDiagonalStep]);
            }
    }

    void take(const PendingStep& s)
    {
        const auto source = buckets_.find(s.from);
        if (source == buckets_.end())
            return;
        if (!source->second.empty()) {
            const float d = s.reach();
            auto [target, created] = buckets_.emplace(d, std::vector<IndexPoint>());
            if (created) {
                steps_.push({d, kAxialStep});
                steps_.push({d, kDiagonalStep});
            }
            for (const IndexPoint& p : source->second) {
                if (s.step == kAxialStep)
                    neighbours_.collectEdgeNeighbours(p);
                else
                    neighbours_.collectDiagonalNeighbours(p);
                for (const IndexPoint& q : neighbours_.points)
                    if (unreached(q))
                        reach(q, d, target->second);
            }
        }
        // The axial step of a bucket, being shorter, is always taken before its diagonal one.
        if (s.step == kDiagonalStep)
            buckets_.erase(source);
    }

    blitz::Array<DistancePair, 2>& pairs_;
    const StatusArray& status_;
    int component_;
    StatusByte classBit_;
    NeighbourCollector neighbours_;
    std::map<float, std::vector<IndexPoint>> buckets_;
    std::priority_queue<PendingStep, std::vector<PendingStep>, FartherReach> steps_;
};

} // namespace

blitz::Array<DistancePair, 2> buildStatusRegions(const StatusArray& status)
{
    const IndexRect r = domainOf(status);
    if (r.empty())
        return {};
    blitz::Array<DistancePair, 2> pairs(blitz::Range(r.lboundRow, r.uboundRow),
                                        blitz::Range(r.lboundColumn, r.uboundColumn));
    seedDistancePairs(pairs, status);
    DistanceFront(pairs, status, 0, LmKeep).run();
    DistanceFront(pairs, status, 1, LmDelete).run();
    return pairs;
}
