// Numbering marked inputs in input order, with the marks set from several threads at once.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

// One bit per input, set at the first input of every group, and per 64 inputs the number of
// bits set before them: the rank of a marked input among the marked ones.
class FirstInputMarks {
public:
    explicit FirstInputMarks(std::size_t n) : bits_((n + 63) / 64, 0), before_(bits_.size() + 1, 0) {}

    // Safe from several threads at once.
    void mark(std::uint32_t input)
    {
        std::atomic_ref<std::uint64_t>(bits_[input >> 6]).fetch_or(std::uint64_t(1) << (input & 63),
                                                                   std::memory_order_relaxed);
    }

    // Once every mark is set: counts them, chunk by chunk on worker threads. Returns the total.
    std::size_t count();

    std::uint32_t rank(std::uint32_t input) const
    {
        const std::uint64_t below = (std::uint64_t(1) << (input & 63)) - 1;
        return before_[input >> 6] + std::uint32_t(std::popcount(bits_[input >> 6] & below));
    }

private:
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> before_;
};

} // namespace classification
