// Select: which pixels of the status array take a new status, staged in the pending change
// and committed.
#include <algorithm>
#include <vector>

#include "engine/base/IndexPoint.h"
#include "engine/editing/LabelSet.h"
#include "engine/state/ClassificationState.h"

namespace {

using LabelArray = blitz::Array<std::int32_t, 2>;

// The 4-neighbours of a pixel, in the order the fills visit them.
constexpr IndexPoint kNeighbourSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Sends an absolute position straight to the span's receiver.
void report(const ProgressSpan& span, float position)
{
    if (span.receiver() != nullptr)
        span.receiver()->setProgress(position, "");
}

// The selection steps over one state, status array and rule. To take a pixel is to write
// its complete new status into the pending-change array and grow the changed rectangle
// over it; a non-zero pending value marks a pixel as taken.
class Selector {
public:
    Selector(ClassificationState& state, const StatusArray& status, const SelectionRule& rule)
        : state_(state), pending_(state.pendingArray), framed_(state.framedPending), status_(status), rule_(rule),
          image_(domainOf(state.imageView))
    {
    }

    void exact(const IndexRect& rect, const StatusArray* mask)
    {
        const IndexRect r = intersectRect(intersectRect(image_, domainOf(status_)), rect);
        forEachPixel(r, [&](int row, int column) {
            if (marked(mask, row, column) && rule_.allows(status_(row, column)))
                take(row, column);
            else
                pending_(row, column) = 0;
        });
    }

    // Floods the same-label area of every marked pixel of the rectangle that may change,
    // across the whole image. With `marks`, each seed's label is marked too.
    void fillSameLabel(const LabelArray& labels, const IndexRect& rect, const StatusArray* mask, LabelSet* marks)
    {
        const IndexRect r = intersectRect(image_, rect);
        if (r.empty())
            return;
        pending_ = 0;
        std::vector<IndexPoint> stack;
        forEachPixel(r, [&](int row, int column) {
            if (pending_(row, column) != 0 || !marked(mask, row, column) || !fillable(row, column))
                return;
            const std::int32_t label = labels(row, column);
            if (marks != nullptr)
                marks->mark(label);
            stack.push_back({row, column});
            while (!stack.empty()) {
                const IndexPoint q = stack.back();
                stack.pop_back();
                take(q.row, q.column);
                forEachNeighbour(q, [&](int nr, int nc) {
                    if (fillable(nr, nc) && labels(nr, nc) == label)
                        stack.push_back({nr, nc});
                });
            }
        });
    }

    // Grows the selection, 4-connected and across label borders, into every pixel that
    // carries a marked label and may change.
    void grow(const LabelArray& labels, const LabelSet& marks)
    {
        const IndexRect changed = state_.pending.changedRect;
        if (changed.empty())
            return;
        const auto joins = [&](int row, int column) {
            return fillable(row, column) && marks.contains(labels(row, column));
        };
        std::vector<IndexPoint> seeds;
        forEachPixel(changed, [&](int row, int column) {
            if (pending_(row, column) == 0)
                return;
            forEachNeighbour({row, column}, [&](int nr, int nc) {
                if (joins(nr, nc))
                    seeds.push_back({nr, nc});
            });
        });
        std::vector<IndexPoint> stack;
        while (!seeds.empty()) {
            const IndexPoint n = seeds.back();
            seeds.pop_back();
            if (pending_(n.row, n.column) != 0)
                continue;
            take(n.row, n.column);
            stack.push_back(n);
            while (!stack.empty()) {
                const IndexPoint q = stack.back();
                stack.pop_back();
                forEachNeighbour(q, [&](int nr, int nc) {
                    if (joins(nr, nc)) {
                        take(nr, nc);
                        stack.push_back({nr, nc});
                    }
                });
            }
        }
    }

    void markLabels(const LabelArray& labels, const IndexRect& rect, const StatusArray* mask, LabelSet& marks)
    {
        forEachPixel(intersectRect(image_, rect), [&](int row, int column) {
            if (marked(mask, row, column) && rule_.allows(status_(row, column)))
                marks.mark(labels(row, column));
        });
    }

    void takeMarkedLabels(const LabelArray& labels, const LabelSet& marks)
    {
        forEachPixel(image_, [&](int row, int column) {
            if (marks.contains(labels(row, column)) && rule_.allows(status_(row, column)))
                take(row, column);
            else
                pending_(row, column) = 0;
        });
    }

private:
    template <typename F>
    static void forEachPixel(const IndexRect& r, F f)
    {
        for (int row = r.lboundRow; row <= r.uboundRow; ++row)
            for (int column = r.lboundColumn; column <= r.uboundColumn; ++column)
                f(row, column);
    }

    template <typename F>
    static void forEachNeighbour(const IndexPoint& p, F f)
    {
        for (const IndexPoint& d : kNeighbourSteps)
            f(p.row + d.row, p.column + d.column);
    }

    static bool marked(const StatusArray* mask, int row, int column)
    {
        return mask == nullptr || (*mask)(row, column) != 0;
    }

    // A pixel a fill may take: inside the image (the frame holds 1), not yet taken, allowed
    // to change, and with a non-zero new value. A pixel whose new value is 0 could never be
    // told apart from one not yet taken, so a fill through it would revisit it forever.
    bool fillable(int row, int column) const
    {
        if (framed_(row, column) != 0)
            return false;
        const StatusByte s = status_(row, column);
        return rule_.allows(s) && rule_.selectedValue(s) != 0;
    }

    void take(int row, int column)
    {
        pending_(row, column) = rule_.selectedValue(status_(row, column));
        state_.pending.addPixel(row, column);
    }

    ClassificationState& state_;
    StatusArray pending_;
    StatusArray framed_;
    StatusArray status_;
    SelectionRule rule_;
    IndexRect image_;
};

// Brings the analysis owner's partition to `level` when it holds another one; returns the
// position reached. The level is recorded only once the partition is complete, so that an
// interrupted partition is run again by the next request.
float followPartitionLevel(ClassificationState& state, std::int32_t level, const PartitionFunction& partition,
                           ProgressSpan& span)
{
    ClassificationState& owner = state.analysisOwner();
    if (owner.partitionLevel != level) {
        // The partition reads the level it is to make from the owner.
        owner.partitionLevel = level;
        try {
            partition(owner, span.sub(0.5f));
        } catch (...) {
            owner.partitionLevel = ClassificationState::kPartitionInterrupted;
            throw;
        }
    }
    // A borrowing sub-session follows the level its windows now show, even when the
    // parent already held it.
    state.partitionLevel = level;
    return span.map(span.current());
}

} // namespace

void ClassificationState::select(const IndexRect& rect, const StatusArray* mask, StatusArray& status, int type,
                                 const SelectionRule& rule, int level, const PartitionFunction& partition,
                                 ProgressSpan span)
{
    const float to = span.to();
    float pos = span.map(span.current());
    if (type != SelectExact)
        pos = followPartitionLevel(*this, std::clamp(level, 0, kMaxSelectLevel) - 1, partition, span);

    pending.changedRect.resetToEmpty();
    pending.changeType = type;
    pending.newStatus = rule.newStatus;
    pending.writeMask = rule.writeMask;
    pending.allowedSet = rule.allowedSet;
    pending.testMask = rule.testMask;

    Selector selector(*this, status, rule);
    const bool onSegments = partitionLevel == -1 && params.imageTol > 1.0f;
    switch (type) {
    case SelectExact:
        selector.exact(rect, mask);
        report(span, (pos + to) / 2);
        break;
    case SelectLocal:
        if (onSegments) {
            selector.fillSameLabel(segmentLabelView, rect, mask, nullptr);
            report(span, (pos + to) / 2);
        } else {
            LabelSet marks(analysisOwner().classCount);
            selector.fillSameLabel(classLabelView, rect, mask, &marks);
            report(span, 0.75f * pos + 0.25f * to);
            selector.grow(classLabelView, marks);
            report(span, 0.25f * pos + 0.75f * to);
        }
        break;
    case SelectGlobal: {
        LabelSet marks(analysisOwner().classCount);
        selector.markLabels(classLabelView, rect, mask, marks);
        report(span, 0.75f * pos + 0.25f * to);
        selector.takeMarkedLabels(classLabelView, marks);
        report(span, 0.25f * pos + 0.75f * to);
        break;
    }
    case SelectSameLabel:
        selector.fillSameLabel(onSegments ? segmentLabelView : classLabelView, rect, mask, nullptr);
        report(span, (pos + to) / 2);
        break;
    default:
        break;
    }

    // The last report comes before the commit: a change committed without an undo step
    // could not be taken back if the caller cancelled after it.
    report(span, to);
    if (rule.allowedSet == rule.newStatus)
        return; // the selection stays staged for the operation that reads it
    const bool flagOnly = rule.allowedSet == LmStatusForcedEdge || rule.allowedSet == LmStatusProtected ||
                          rule.newStatus == LmStatusForcedEdge || rule.newStatus == LmStatusProtected;
    commitStatusChange(status, flagOnly ? nullptr : &history);
}
