// A checksum of benchmark products, so that a run proves an optimisation left them bit for
// bit as they were.
#pragma once

#include <cstdint>
#include <cstring>

// FNV-1a over the bytes of the values fed to it.
class Checksum {
public:
    template <typename T>
    void add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        addBytes(bytes, sizeof(T));
    }
    void addBytes(const unsigned char* bytes, std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k)
            hash_ = (hash_ ^ bytes[k]) * 0x100000001b3ull;
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};
