// Large arrays a stage needs for a while, in memory mapped for them alone.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// How an array's pages are used. A `sparse` array is written only in places, and each 4 KB page
// takes memory once written. A `dense` one is written whole (or nearly so) and takes 2 MB pages
// where the system allows: a fault per 2 MB instead of per 4 KB, and far fewer address
// translation misses when it is read at random.
enum class PageUse { sparse, dense };

// Maps `bytes` of zeroed pages (none for 0 bytes); throws std::bad_alloc when the system
// refuses. Unmapping takes the same size and use.
void* mapZeroedPages(std::size_t bytes, PageUse use = PageUse::sparse);
void unmapPages(void* pages, std::size_t bytes, PageUse use = PageUse::sparse) noexcept;
// Asks that the whole large pages among `bytes` at `start`, memory the allocator gave and not
// yet written, take 2 MB pages when first written, as a dense array's do. For long-lived
// arrays written whole that must stay with the allocator, as other arrays share them. The
// advice stays with those addresses after the array is freed, where the allocator may place
// other blocks, so it suits only a few large arrays.
void adviseDensePages(void* start, std::size_t bytes) noexcept;

// The bytes of `count` elements of `elementBytes` each; throws std::bad_alloc when they do not
// fit a size_t.
inline std::size_t arrayBytes(std::size_t count, std::size_t elementBytes)
{
    if (elementBytes != 0 && count > std::size_t(-1) / elementBytes)
        throw std::bad_alloc();
    return count * elementBytes;
}

// A fixed number of elements in pages of their own: returned to the system when the array is
// destroyed, where the allocator would keep a freed block for later (per worker thread, too),
// and taking memory only for the pages written. Elements start as zero bytes.
template <typename T>
class PageArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PageArray() = default;
    explicit PageArray(std::size_t size, PageUse use = PageUse::sparse)
        : data_(static_cast<T*>(mapZeroedPages(arrayBytes(size, sizeof(T)), use))), size_(size), use_(use)
    {
    }
    ~PageArray() { unmapPages(data_, size_ * sizeof(T), use_); }

    PageArray(PageArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), use_(other.use_)
    {
    }
    PageArray& operator=(PageArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(use_, other.use_);
        return *this;
    }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;

    std::size_t size() const { return size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
    PageUse use_ = PageUse::sparse;
};
