/*
 * Counts marks in two passes over chunks of words: each chunk first numbers its words from zero,
 * then adds the marks of all chunks before it, so rank needs only one lookup and one popcount.
 */
#include "engine/analysis/classification/FirstInputMarks.h"

#include "engine/base/RowBands.h"

namespace classification {

std::size_t FirstInputMarks::count()
{
    constexpr std::size_t kChunkWords = 1024;
    const std::size_t chunks = (bits_.size() + kChunkWords - 1) / kChunkWords;
    std::vector<std::uint32_t> chunkMarks(chunks + 1, 0);
    forEachIndexChunk(bits_.size(), kChunkWords, [&](int chunk, std::size_t first, std::size_t end) {
        std::uint32_t marks = 0;
        for (std::size_t w = first; w < end; ++w) {
            before_[w] = marks;
            marks += std::uint32_t(std::popcount(bits_[w]));
        }
        chunkMarks[std::size_t(chunk) + 1] = marks;
    });
    // Slot c becomes the marks before chunk c: chunk totals 3, 5, 2 turn into 0, 3, 8, 10, the
    // last being the grand total.
    for (std::size_t c = 0; c < chunks; ++c)
        chunkMarks[c + 1] += chunkMarks[c];
    forEachIndexChunk(bits_.size(), kChunkWords, [&](int chunk, std::size_t first, std::size_t end) {
        for (std::size_t w = first; w < end; ++w)
            before_[w] += chunkMarks[std::size_t(chunk)];
    });
    return chunkMarks[chunks];
}

} // namespace classification
