// The one flooding algorithm, written once over the graph it floods.
//
// Nodes are visited from high to low: every node that no region reaches at a priority at least
// as high as its own height starts a new region (a seed), and a priority queue spreads every
// region to its neighbours along the path whose lowest step is highest.
//
// A graph `G` provides:
//   using Node, Priority; Entry = WatershedEntry<Node, Priority>
//   void collectPoints(std::vector<Node>&)  the unlabelled nodes, highest first
//   Priority height(Node) const
//   std::int32_t label(Node) const;  void setLabel(Node, std::int32_t)
//   void labelSeed(Node)                    gives the node a new label from its label source
//   void forEachNeighbour(Node, f)          f(Node n, std::int32_t stepWeight) for each neighbour
//   Priority stepValue(Node from, Node n) const
//   void meetLabelled(const Entry&)         a popped entry whose target has a label already
//   static constexpr bool kMeetsLabelled    whether meetLabelled does anything; when it does not,
//                                           nodes labelled already are not offered at all
//   void offer(const Entry&)                queues the entry, or drops it when it could only
//                                           ever be dropped when popped
//   queue(): empty(), size(), topPriority(), pop()
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/analysis/watershed/WatershedQueue.h"
#include "engine/base/Progress.h"

inline constexpr std::int32_t kUnlabelled = -1;

inline constexpr const char* kWatershedCheckpoint = "include/watershed/Watershed: 1229:\n(before [Watershed inner]): ";
inline constexpr std::uint64_t kWatershedReportEvery = 32768;

// Offers every neighbour of `node` that carries another label, along a path of priority
// `priority` that has taken `levelSteps` steps at its level and `distance` steps in all. Such an
// offer to a labelled node would only be dropped when popped, unless the graph records meetings;
// skipping it changes no label and keeps the queue small.
template <typename Graph>
void expandNode(Graph& graph, typename Graph::Node node, typename Graph::Priority priority, std::int32_t levelSteps,
                std::int32_t distance)
{
    const std::int32_t own = graph.label(node);
    graph.forEachNeighbour(node, [&](typename Graph::Node neighbour, std::int32_t weight) {
        const std::int32_t other = graph.label(neighbour);
        if (other == own || (!Graph::kMeetsLabelled && other != kUnlabelled))
            return;
        const typename Graph::Priority step = graph.stepValue(node, neighbour);
        graph.offer({node, neighbour, std::min(priority, step), step < priority ? 0 : levelSteps + weight,
                     distance + weight});
    });
}

// A flood's progress, reported every kWatershedReportEvery pops from `span`'s current fraction
// towards 0.95 of it, never moving back: the share of the flood's nodes labelled so far when
// the flood counts them, else the share of the largest queue seen (counting what was popped)
// that has left it. Each of those pops is a cancel point, with or without a receiver.
class FloodProgress {
public:
    explicit FloodProgress(const ProgressSpan& span)
        : receiver_(span.receiver()), start_(span.map(span.current())), end_(span.map(0.95f))
    {
    }

    // After each pop, with the entries still queued.
    void popped(std::size_t queued)
    {
        largestSize_ = std::max<std::uint64_t>(largestSize_, pops_ + queued);
        if (++pops_ % kWatershedReportEvery == 0)
            report(1.0f - float(queued) / float(largestSize_));
    }

    // After each pop, with `labelled` of the flood's `nodes` labelled.
    void popped(std::size_t labelled, std::size_t nodes)
    {
        if (++pops_ % kWatershedReportEvery == 0)
            report(float(double(labelled) / double(nodes)));
    }

private:
    void report(float fraction)
    {
        if (receiver_) {
            shownFraction_ = std::max(shownFraction_, fraction);
            receiver_->setProgress((1.0f - shownFraction_) * start_ + shownFraction_ * end_, kWatershedCheckpoint);
        }
        cancelPoint();
    }

    orvane::utility::IiUI* receiver_;
    float start_;
    float end_;
    std::uint64_t pops_ = 0;
    std::uint64_t largestSize_ = 1;
    float shownFraction_ = 0.0f;
};

template <typename Graph>
void floodGraph(Graph& graph, ProgressSpan span)
{
    using Node = typename Graph::Node;
    std::vector<Node> points;
    graph.collectPoints(points);
    std::size_t cursor = 0;
    auto skipLabelled = [&] {
        while (cursor < points.size() && graph.label(points[cursor]) != kUnlabelled)
            ++cursor;
    };

    FloodProgress progress(span);
    auto& queue = graph.queue();

    while (!queue.empty() || cursor < points.size()) {
        while (!queue.empty()) {
            if (cursor < points.size() && queue.topPriority() < graph.height(points[cursor]))
                break;
            const auto entry = queue.pop();
            if (graph.label(entry.to) == kUnlabelled) {
                graph.setLabel(entry.to, graph.label(entry.from));
                expandNode(graph, entry.to, entry.priority, entry.levelSteps, entry.distance);
            } else {
                graph.meetLabelled(entry);
            }
            skipLabelled();
            progress.popped(queue.size());
        }
        if (cursor < points.size()) {
            const Node seed = points[cursor];
            graph.labelSeed(seed);
            expandNode(graph, seed, graph.height(seed), 0, 0);
            skipLabelled();
        }
    }
}
