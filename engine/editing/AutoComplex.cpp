// Auto complex: the Blend band where a freshly selected class meets the opposite class. The
// selection and the opposite class flood the neighbourhood of the selection over the
// analysis's edge levels; discs of Blend are laid where the two floods meet, so the band
// follows the strongest edge between them rather than the stroke's own outline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/analysis/watershed/FloodGraph.h"
#include "engine/analysis/watershed/PixelWatershed.h"
#include "engine/editing/BlendDisc.h"
#include "engine/state/ClassificationState.h"

namespace {

// How far beyond the selection's rectangle the floods may reach.
constexpr std::int32_t kFloodMargin = 32;
// Labels: the barrier, the two seed classes, and one label shared by every basin the flood
// opens by itself.
constexpr std::int32_t kBarrier = 0;
constexpr std::int32_t kMaxFloodLabel = 3;

using LabelArray = blitz::Array<std::int32_t, 2>;
using RecordArray = blitz::Array<GradientRecord, 2>;

// The flood's step allowance: ln(max(2, tolerance)) in units of the gradient scale.
std::int32_t floodTolerance(float imageTol, float gradientScale)
{
    const float t = float(std::log(std::max(2.0f, imageTol))) * gradientScale;
    // Levels are bytes, so any allowance beyond this range floods alike.
    return std::int32_t(std::clamp(t, -65536.0f, 65536.0f));
}

// The floods of one call over the working region, framed by barrier labels so that neither
// the flood nor the hole clearing needs a bounds test.
class MeetingFlood {
public:
    MeetingFlood(const RecordArray& records, const IndexRect& region, std::int32_t tolerance)
        : region_(region), grid_(makeGrid(region)), labels_(grid_, kMaxFloodLabel),
          work_(viewOf(records, domainOf(grid_)), labels_, tolerance)
    {
        const IndexRect framed = domainOf(grid_);
        labelPointList(labels_, {framed.lboundRow, framed.lboundColumn}); // the barrier
        fillOutsideRect(grid_, region, kBarrier);
    }

    std::int32_t label(const IndexPoint& p) const { return grid_(p.row, p.column); }
    void setLabel(const IndexPoint& p, std::int32_t label) { grid_(p.row, p.column) = label; }
    std::int32_t level(const IndexPoint& p) const { return work_.image(p.row, p.column)[kGradientLevel]; }
    std::uint8_t edgeWidth(const IndexPoint& p) const { return work_.image(p.row, p.column)[kGradientEdgeWidth]; }

    // Labels a seed with its class's label, handing the label out at the class's first seed,
    // and offers the flood every neighbour that does not hold that label yet.
    void seed(const IndexPoint& p, std::int32_t& classLabel)
    {
        if (classLabel < 0)
            classLabel = labelPointList(labels_, {p.row, p.column});
        else
            setLabel(p, classLabel);
        const std::int32_t v = level(p);
        for (const IndexPoint& q : {IndexPoint{p.row - 1, p.column}, IndexPoint{p.row + 1, p.column},
                                    IndexPoint{p.row, p.column - 1}, IndexPoint{p.row, p.column + 1}}) {
            if (label(q) == classLabel)
                continue;
            const std::int32_t w = level(q) + work_.offset;
            work_.queue.push({{p.row, p.column}, {q.row, q.column}, std::min(v, w), w < v ? 0 : 1, 1});
        }
    }

    void flood(ProgressSpan span) { watershedInner(work_, span); }

    // Where the flood of `label` met another label: (pixel of the flood, pixel met).
    const std::vector<WatershedContact>& contacts(std::int32_t label) const
    {
        return labels_.pointLists[std::size_t(label)];
    }

    const IndexRect& region() const { return region_; }

private:
    static LabelArray makeGrid(const IndexRect& region)
    {
        const IndexRect framed = dilateRect(region, IndexRect(0, 0, 1, 1));
        LabelArray grid(blitz::Range(framed.lboundRow, framed.uboundRow),
                        blitz::Range(framed.lboundColumn, framed.uboundColumn));
        grid = kUnlabelled;
        return grid;
    }

    IndexRect region_;
    LabelArray grid_;
    WatershedLabels labels_;
    WatershedWork work_;
};

// The call's view of the pending change that the Select before it staged.
class StagedSelection {
public:
    StagedSelection(const PendingChange& change, StatusArray& pendingArray, const StatusArray& status)
        : pending(pendingArray), status_(status), newStatus_(change.newStatus), writeMask_(change.writeMask),
          allowedSet_(change.allowedSet), testMask_(change.testMask),
          opposite_(change.newStatus == LmStatusKeep ? StatusByte(LmStatusDelete) : StatusByte(LmStatusKeep))
    {
    }

    bool carriesNewClass(const IndexPoint& p) const
    {
        return statusAllows(pending(p.row, p.column), newStatus_, writeMask_);
    }
    bool ofOppositeClass(const IndexPoint& p) const { return statusAllows(current(p), opposite_, testMask_); }
    bool floodable(const IndexPoint& p) const { return statusAllows(current(p), allowedSet_, testMask_); }
    bool blendable(const IndexPoint& p) const
    {
        return statusAllows(current(p), allowedSet_ | newStatus_ | opposite_, testMask_);
    }
    bool flagged(const IndexPoint& p) const { return (current(p) & kFlagBits) != 0; }

    void write(const IndexPoint& p, StatusByte value)
    {
        std::uint8_t& v = pending(p.row, p.column);
        v = StatusByte((v & ~writeMask_) | (value & writeMask_));
    }
    StatusByte newStatus() const { return newStatus_; }

    StatusArray& pending;

private:
    StatusByte current(const IndexPoint& p) const { return status_(p.row, p.column); }

    const StatusArray& status_;
    StatusByte newStatus_;
    StatusByte writeMask_;
    StatusByte allowedSet_;
    StatusByte testMask_;
    StatusByte opposite_;
};

template <typename F>
void forEachPixel(const IndexRect& r, F f)
{
    for (std::int32_t row = r.lboundRow; row <= r.uboundRow; ++row)
        for (std::int32_t column = r.lboundColumn; column <= r.uboundColumn; ++column)
            f(IndexPoint{row, column});
}

struct SeedLabels {
    std::int32_t newClass = -1;
    std::int32_t opposite = -1;
};

// Flagged pixels and pixels the rule may not change are barriers; the selection and the
// opposite class seed the two floods; the rest is left to flood.
SeedLabels seedFloods(MeetingFlood& flood, const StagedSelection& selection)
{
    SeedLabels seeds;
    forEachPixel(flood.region(), [&](const IndexPoint& p) {
        if (selection.flagged(p))
            flood.setLabel(p, kBarrier);
        else if (selection.carriesNewClass(p))
            flood.seed(p, seeds.newClass);
        else if (selection.ofOppositeClass(p))
            flood.seed(p, seeds.opposite);
        else if (!selection.floodable(p))
            flood.setLabel(p, kBarrier);
    });
    return seeds;
}

// What the selection's flood reached beyond the selection loses its label when a path of such
// pixels joins it to where that flood met another label; what keeps the label is enclosed by
// the selection and takes its new status.
void fillEnclosedHoles(MeetingFlood& flood, StagedSelection& selection, std::int32_t newLabel, ProgressSpan& span)
{
    const auto clearable = [&](const IndexPoint& p) {
        return flood.label(p) == newLabel && !selection.carriesNewClass(p);
    };
    std::vector<IndexPoint> stack;
    // Cleared when pushed, so that no pixel is pushed twice.
    const auto push = [&](const IndexPoint& p) {
        flood.setLabel(p, kUnlabelled);
        stack.push_back(p);
    };
    for (const WatershedContact& contact : flood.contacts(newLabel)) {
        const IndexPoint p{contact.first.row, contact.first.column};
        if (clearable(p))
            push(p);
    }
    while (!stack.empty()) {
        const IndexPoint p = stack.back();
        stack.pop_back();
        for (const IndexPoint& q : {IndexPoint{p.row, p.column - 1}, IndexPoint{p.row - 1, p.column},
                                    IndexPoint{p.row + 1, p.column}, IndexPoint{p.row, p.column + 1}})
            if (clearable(q))
                push(q);
    }
    span.set(0.85f);
    forEachPixel(flood.region(), [&](const IndexPoint& p) {
        if (flood.label(p) == newLabel)
            selection.write(p, selection.newStatus());
    });
}

// A disc at the lower side of every meeting of the two floods (both sides when level), over
// every pixel the rule lets become Blend. The changed rectangle grows over each.
void layMeetingBand(const MeetingFlood& flood, StagedSelection& selection, const SeedLabels& seeds, float widthFactor,
                    PendingChange& change)
{
    const IndexRect& region = flood.region();
    const auto layDisc = [&](const IndexPoint& c) {
        const BlendDisc disc(c, flood.edgeWidth(c), widthFactor, region);
        const std::int32_t a = c.row - disc.reach, b = c.row + disc.reach;
        const std::int32_t d = c.column - disc.reach, e = c.column + disc.reach;
        const IndexRect box =
            intersectRect(IndexRect(std::min(a, b), std::min(d, e), std::max(a, b), std::max(d, e)), region);
        forEachPixel(box, [&](const IndexPoint& q) {
            if (disc.covers(q.row, q.column) && selection.blendable(q)) {
                selection.write(q, LmStatusBlend);
                change.addPixel(q.row, q.column);
            }
        });
    };
    for (const WatershedContact& contact : flood.contacts(seeds.newClass)) {
        const IndexPoint p{contact.first.row, contact.first.column};
        const IndexPoint q{contact.second.row, contact.second.column};
        if (flood.label(q) != seeds.opposite)
            continue;
        if (flood.level(p) <= flood.level(q))
            layDisc(p);
        if (flood.level(p) >= flood.level(q))
            layDisc(q);
    }
}

} // namespace

void ClassificationState::autoComplex(StatusArray& status, float widthFactor, ProgressSpan span)
{
    const IndexRect changed = pending.changedRect;
    const bool followsLabels = pending.changeType != SelectExact;
    if ((widthFactor == 0.0f && !followsLabels) || changed.empty() || (pending.newStatus & (LmStatusKeep | LmStatusDelete)) == 0)
        return;
    const IndexRect region =
        intersectRect(dilateRect(changed, IndexRect(0, 0, kFloodMargin, kFloodMargin)), domainOf(imageView));
    // Without gradient records around the region there is no analysis to flood over.
    const IndexRect framed = dilateRect(region, IndexRect(0, 0, 1, 1));
    if (region.empty() || intersectRect(domainOf(gradientImage), framed) != framed)
        return;

    // Values an earlier operation left around an exact stroke must not seed.
    if (!followsLabels)
        fillSliceOutsideRect(viewOf(pendingArray, region), changed, 0);

    MeetingFlood flood(gradientImage, region, floodTolerance(params.imageTol, gradientScale));
    StagedSelection selection(pending, pendingArray, status);
    const SeedLabels seeds = seedFloods(flood, selection);
    span.set(0.1f);
    if (seeds.newClass < 0) {
        span.set(1.0f);
        return;
    }
    flood.flood(span.sub(0.7f));

    if (followsLabels)
        fillEnclosedHoles(flood, selection, seeds.newClass, span);
    if (widthFactor != 0.0f) {
        span.set(0.9f);
        if (seeds.opposite >= 0)
            layMeetingBand(flood, selection, seeds, widthFactor, pending);
        span.set(0.95f);
    }
    commitStatusChange(status, &history);
    span.set(1.0f);
}
