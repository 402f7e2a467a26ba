/*
 * Publishes outlines as records pointing into point buffers that this object keeps alive.
 */
#include "engine/session/SessionOutlines.h"

#include <utility>

void SessionOutlines::publish(LmSession& record, std::vector<std::vector<float>> outlines)
{
    std::vector<LmOutline> records;
    records.reserve(outlines.size());
    for (std::vector<float>& points : outlines)
        records.push_back(LmOutline{points.data(), int32_t(points.size() / 2), 0});
    // Moving the outer vector keeps each inner buffer in place, so the pointers just recorded stay
    // valid.
    points_ = std::move(outlines);
    records_ = std::move(records);
    record.outlines = records_.empty() ? nullptr : records_.data();
    record.outlineCount = int32_t(records_.size());
}
