#include "engine/analysis/classification/RegionCleanup.h"

#include "engine/base/PageBlitzArray.h"
#include "engine/base/RowBands.h"
#include "engine/state/ClassificationState.h"

#include <algorithm>
#include <vector>

namespace classification {
namespace {

// Values of the working array besides labels (> 0).
constexpr std::int32_t kIsolated = 0;   // an isolated pixel not decided yet, and the outside
constexpr std::int32_t kUndecided = -1; // an isolated pixel that touched an undecided or unlabelled one
constexpr std::int32_t kOutside = -2;   // outside the rectangle during the renumbering

constexpr int kBandRows = 64;

// Per label, the votes of the pixel being decided; `stamp` tells whose votes they are, so the
// table is never cleared between pixels.
struct VoteEntry {
    std::int32_t stamp = 0;
    std::int32_t votes = 0;
};

// A pixel's label is confirmed when one of its four axial neighbours carries it too; the
// working array then holds the label, otherwise kIsolated. Each pixel decides its own entry
// alone, so bands of rows run side by side.
void confirmLabels(const blitz::Array<std::int32_t, 2>& labels, blitz::Array<std::int32_t, 2>& work, const IndexRect& r)
{
    forEachRowBand(r.lboundRow, r.uboundRow, kBandRows, [&](int, int first, int last) {
        for (int y = first; y <= last; ++y)
            for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
                const std::int32_t label = labels(y, x);
                const bool confirmed = labels(y, x - 1) == label || labels(y, x + 1) == label ||
                                       labels(y - 1, x) == label || labels(y + 1, x) == label;
                work(y, x) = confirmed ? label : kIsolated;
            }
    });
}

// Every isolated pixel, in raster order, takes the label with the most votes among its
// neighbours: first the four axial ones (all must be labelled), then the four diagonal ones.
// A label wins only with strictly more votes, so among equals the first to reach the count
// stays. A pixel next to an unlabelled or undecided one becomes undecided, and so do its
// later axial neighbours that are still isolated.
void voteIsolatedPixels(blitz::Array<std::int32_t, 2>& work, const IndexRect& r, std::int32_t labelCount)
{
    static constexpr int kAxial[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    std::vector<VoteEntry> table(static_cast<std::size_t>(labelCount));
    std::int32_t stamp = 0;
    std::int32_t best = 0;
    const auto vote = [&](std::int32_t& pixel, std::int32_t label) {
        VoteEntry& entry = table[static_cast<std::size_t>(label)];
        if (entry.stamp == stamp) {
            ++entry.votes;
        } else {
            entry = {stamp, 1};
        }
        if (entry.votes > best) {
            best = entry.votes;
            pixel = label;
        }
    };

    for (int y = r.lboundRow; y <= r.uboundRow; ++y)
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
            std::int32_t& pixel = work(y, x);
            if (pixel != kIsolated)
                continue;
            ++stamp;
            best = 0;
            bool undecided = false;
            for (int k = 0; k < 4; ++k) {
                std::int32_t& neighbour = work(y + kAxial[k][0], x + kAxial[k][1]);
                if (neighbour > 0) {
                    vote(pixel, neighbour);
                    continue;
                }
                neighbour = kUndecided;
                pixel = kUndecided;
                for (int later = k + 1; later < 4; ++later) {
                    std::int32_t& other = work(y + kAxial[later][0], x + kAxial[later][1]);
                    if (other == kIsolated)
                        other = kUndecided;
                }
                undecided = true;
                break;
            }
            if (undecided)
                continue;
            for (const auto& d : kDiagonal) {
                const std::int32_t neighbour = work(y + d[0], x + d[1]);
                if (neighbour > 0)
                    vote(pixel, neighbour);
            }
        }
}

// The root of a node, with every node on the way pointed at it directly.
std::int32_t unionFindRoot(std::vector<std::int32_t>& nodes, std::int32_t node)
{
    std::int32_t root = node;
    while (nodes[static_cast<std::size_t>(root)] != root)
        root = nodes[static_cast<std::size_t>(root)];
    while (nodes[static_cast<std::size_t>(node)] != root) {
        const std::int32_t next = nodes[static_cast<std::size_t>(node)];
        nodes[static_cast<std::size_t>(node)] = root;
        node = next;
    }
    return root;
}

// The root of the set holding both nodes, after joining their sets: the smaller root stays.
std::int32_t unite(std::vector<std::int32_t>& nodes, std::int32_t a, std::int32_t b)
{
    const std::int32_t rootA = unionFindRoot(nodes, a);
    const std::int32_t rootB = unionFindRoot(nodes, b);
    nodes[static_cast<std::size_t>(std::max(rootA, rootB))] = std::min(rootA, rootB);
    return std::min(rootA, rootB);
}

// Writes into `output` over rows first..last, for every 4-connected set of equal working values
// within those rows, the index of a node of the returned forest whose root is the node of the
// set's first pixel. Only pixels that start a provisional set get a node, in raster order, and
// a parent always has a smaller index than its child.
std::vector<std::int32_t> labelBandSets(blitz::Array<std::int32_t, 2>& output, const blitz::Array<std::int32_t, 2>& work,
                                        int first, int last)
{
    const IndexRect r = domainOf(output);
    std::vector<std::int32_t> nodes;
    for (int y = first; y <= last; ++y) {
        const bool hasUp = y > first;
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
            const std::int32_t value = work(y, x);
            // The working array holds kOutside left of the rectangle, so the first column
            // never matches its left neighbour.
            const bool likeLeft = work(y, x - 1) == value;
            const bool likeUp = hasUp && work(y - 1, x) == value;
            std::int32_t node;
            if (likeLeft) {
                node = output(y, x - 1);
                if (likeUp && output(y - 1, x) != node)
                    node = unite(nodes, node, output(y - 1, x));
            } else if (likeUp) {
                node = output(y - 1, x);
            } else {
                node = static_cast<std::int32_t>(nodes.size());
                nodes.push_back(node);
            }
            output(y, x) = node;
        }
    }
    return nodes;
}

// Writes into `output` (a view over the rectangle) a new label for every 4-connected set of
// equal working values, numbered from `count` on in the raster order of each set's first
// pixel; `count` is raised past the last label. The working array must hold kOutside around
// the rectangle, so no set reaches across its edge.
//
// Bands of rows find their own sets side by side; their forests then become one, numbered band
// after band, so a parent still comes before its child and every set's root is the node of its
// first pixel in raster order. Sets meeting across a band's top edge are joined, and the roots
// are numbered in node order, as one pass over the whole rectangle would number them.
void labelConnectedComponents(blitz::Array<std::int32_t, 2>& output, const blitz::Array<std::int32_t, 2>& work,
                              std::int32_t& count)
{
    const IndexRect r = domainOf(output);
    const int bands = rowBandCount(r.lboundRow, r.uboundRow, kBandRows);
    std::vector<std::vector<std::int32_t>> bandNodes(static_cast<std::size_t>(bands));
    forEachRowBand(r.lboundRow, r.uboundRow, kBandRows, [&](int band, int first, int last) {
        bandNodes[static_cast<std::size_t>(band)] = labelBandSets(output, work, first, last);
    });
    std::vector<std::int32_t> firstNode(static_cast<std::size_t>(bands) + 1, 0);
    for (std::size_t band = 0; band < bandNodes.size(); ++band)
        firstNode[band + 1] = firstNode[band] + static_cast<std::int32_t>(bandNodes[band].size());
    std::vector<std::int32_t> nodes;
    nodes.reserve(static_cast<std::size_t>(firstNode.back()));
    for (std::size_t band = 0; band < bandNodes.size(); ++band) {
        for (std::int32_t parent : bandNodes[band])
            nodes.push_back(firstNode[band] + parent);
        std::vector<std::int32_t>().swap(bandNodes[band]);
    }

    for (int band = 1; band < bands; ++band) {
        const int y = r.lboundRow + band * kBandRows;
        for (int x = r.lboundColumn; x <= r.uboundColumn; ++x) {
            if (work(y - 1, x) != work(y, x))
                continue;
            unite(nodes, firstNode[std::size_t(band) - 1] + output(y - 1, x), firstNode[std::size_t(band)] + output(y, x));
        }
    }

    for (std::int32_t& parent : nodes) {
        const std::size_t i = static_cast<std::size_t>(&parent - nodes.data());
        parent = (parent == static_cast<std::int32_t>(i)) ? count++ : nodes[static_cast<std::size_t>(parent)];
    }
    forEachRowBand(r.lboundRow, r.uboundRow, kBandRows, [&](int band, int first, int last) {
        const std::int32_t* bandLabels = nodes.data() + firstNode[static_cast<std::size_t>(band)];
        for (int y = first; y <= last; ++y)
            for (int x = r.lboundColumn; x <= r.uboundColumn; ++x)
                output(y, x) = bandLabels[output(y, x)];
    });
}

} // namespace

void postProcessRegions(float imageTolerance, const IndexRect& analysisRect, blitz::Array<std::int32_t, 2>& labels,
                        std::int32_t& count)
{
    if (!(imageTolerance > 1.0f) || labels.numElements() == 0)
        return;
    const IndexRect r = analysisRect;
    // The labelling leaves label 0 on the frame and the clean-up leaves -1 there. Cleaning
    // cleaned labels again would change them (segment 0 would read as a set of isolated
    // pixels and merge with its undecided neighbours), so a frame of -1 ends it here.
    if (labels(r.lboundRow - 1, r.lboundColumn - 1) != 0)
        return;

    const IndexRect all = domainOf(labels);
    PageBlitzArray<std::int32_t> workPages(all, PageUse::dense);
    blitz::Array<std::int32_t, 2>& work = workPages.array();
    fillOutsideRect(work, r, kIsolated);
    fillOutsideRect(labels, r, 0);
    confirmLabels(labels, work, r);
    voteIsolatedPixels(work, r, count);

    fillOutsideRect(labels, r, -1);
    fillOutsideRect(work, r, kOutside);
    blitz::Array<std::int32_t, 2> output = viewOf(labels, r);
    std::int32_t newCount = 0;
    labelConnectedComponents(output, work, newCount);
    count = newCount;
}

void postProcessRegions(ClassificationState& state)
{
    postProcessRegions(state.params.imageTol, state.analysisRect, state.segmentLabels, state.segmentCount);
}

} // namespace classification
