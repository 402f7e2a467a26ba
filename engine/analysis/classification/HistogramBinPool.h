// Pooled storage for the bin counts of many small histograms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace classification {

// Hands out runs of bin counts from large chunks, so that millions of cell histograms
// cost one allocation per chunk rather than one per histogram. Released runs are kept by
// length and handed out again for the same length. Not thread-safe: one pool belongs to
// one array of histograms, which one thread writes at a time.
class HistogramBinPool {
public:
    HistogramBinPool() = default;
    HistogramBinPool(const HistogramBinPool&) = delete;
    HistogramBinPool& operator=(const HistogramBinPool&) = delete;
    // Moving keeps every handed-out run where it is.
    HistogramBinPool(HistogramBinPool&&) = default;
    HistogramBinPool& operator=(HistogramBinPool&&) = default;

    // Room for `count` (>= 1) bins; the contents are undefined.
    std::int32_t* acquire(int count);
    // Gives back a run that acquire(count) returned.
    void release(std::int32_t* bins, int count);
    // Frees every chunk. Every histogram that used this pool must be emptied first.
    void clear();
    // Bytes held in chunks (for memory figures).
    std::size_t bytesHeld() const { return bytesHeld_; }

private:
    std::vector<std::unique_ptr<std::int32_t[]>> chunks_;
    std::int32_t* next_ = nullptr;
    std::size_t leftInChunk_ = 0;
    std::size_t nextChunkLength_ = 1024;
    std::size_t bytesHeld_ = 0;
    std::vector<std::vector<std::int32_t*>> freeRuns_; // indexed by run length
};

} // namespace classification
