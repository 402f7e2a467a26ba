// A set of labels 0 .. size - 1 held as bits.
#pragma once

#include <cstdint>
#include <vector>

class LabelSet {
public:
    // Throws std::bad_alloc.
    explicit LabelSet(std::int32_t size) : size_(size > 0 ? size : 0), words_((size_ + 63) / 64, 0) {}

    // A label outside the set's range is never marked: labels that an interrupted or
    // foreign partition left behind then select nothing instead of reaching past the set.
    void mark(std::int32_t label)
    {
        if (inRange(label))
            words_[std::size_t(label) >> 6] |= std::uint64_t(1) << (label & 63);
    }
    bool contains(std::int32_t label) const
    {
        return inRange(label) && (words_[std::size_t(label) >> 6] >> (label & 63) & 1) != 0;
    }

private:
    bool inRange(std::int32_t label) const { return label >= 0 && label < size_; }

    std::int32_t size_;
    std::vector<std::uint64_t> words_;
};
