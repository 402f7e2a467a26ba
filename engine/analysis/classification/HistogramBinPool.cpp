/*
 * Serves each request from the free list of its exact length if possible, otherwise by cutting the
 * next run off the newest chunk; released runs go back to those lists, and chunks stay allocated
 * until clear.
 */
#include "engine/analysis/classification/HistogramBinPool.h"

#include <algorithm>

namespace classification {

namespace {
// Chunks grow geometrically up to 4 MB, so small grids stay small and large ones need few chunks.
constexpr std::size_t kMaxChunkLength = std::size_t(1) << 20;
} // namespace

std::int32_t* HistogramBinPool::acquire(int count)
{
    const auto length = static_cast<std::size_t>(count);
    if (length < freeRuns_.size() && !freeRuns_[length].empty()) {
        std::int32_t* run = freeRuns_[length].back();
        freeRuns_[length].pop_back();
        return run;
    }
    // A new chunk replaces the current one, whose unused tail is not handed out again: with 24
    // bins left, a request for 30 gives up those 24.
    if (length > leftInChunk_) {
        const std::size_t chunkLength = std::max(nextChunkLength_, length);
        chunks_.push_back(std::make_unique_for_overwrite<std::int32_t[]>(chunkLength));
        bytesHeld_ += chunkLength * sizeof(std::int32_t);
        next_ = chunks_.back().get();
        leftInChunk_ = chunkLength;
        nextChunkLength_ = std::min(nextChunkLength_ * 2, kMaxChunkLength);
    }
    std::int32_t* run = next_;
    next_ += length;
    leftInChunk_ -= length;
    return run;
}

void HistogramBinPool::release(std::int32_t* bins, int count)
{
    const auto length = static_cast<std::size_t>(count);
    // Index `length` itself must exist, hence length + 1 lists.
    if (length >= freeRuns_.size())
        freeRuns_.resize(length + 1);
    freeRuns_[length].push_back(bins);
}

void HistogramBinPool::clear()
{
    chunks_.clear();
    // The listed runs point into the chunks just freed, so they must go too.
    freeRuns_.clear();
    next_ = nullptr;
    // Zero makes the next acquire allocate a chunk before it uses the null next_.
    leftInChunk_ = 0;
    nextChunkLength_ = 1024;
    bytesHeld_ = 0;
}

} // namespace classification
