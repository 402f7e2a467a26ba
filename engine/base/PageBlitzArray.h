// Two-dimensional Blitz++ arrays in pages of their own (see PageArray.h).
#pragma once

#include "engine/base/IndexRect.h"
#include "engine/base/PageArray.h"

#include <cstddef>
#include <utility>

// A Blitz++ array over `rect` whose elements lie in a PageArray: for a large array a stage
// writes whole and drops when done, which then takes 2 MB pages where the system allows
// (PageUse::dense) and goes back to the system as soon as it is destroyed. Elements start as
// zero bytes, rows one after another. The Blitz++ array does not own its elements: no view of
// it may outlive this object. Elements are neither constructed nor destroyed: T is a number or
// a Blitz++ small vector of numbers (whose empty constructor and destructor make it look less
// plain to the type traits than it is).
template <typename T>
class PageBlitzArray {
public:
    PageBlitzArray() = default;
    PageBlitzArray(const IndexRect& rect, PageUse use)
        : pages_(arrayBytes(std::size_t(rect.rows()) * std::size_t(rect.columns()), sizeof(T)), use)
    {
        if (rect.empty())
            return;
        array_.reference(blitz::Array<T, 2>(reinterpret_cast<T*>(pages_.data()),
                                            blitz::shape(int(rect.rows()), int(rect.columns())),
                                            blitz::neverDeleteData));
        array_.reindexSelf(blitz::TinyVector<int, 2>(rect.lboundRow, rect.lboundColumn));
    }

    // Moving keeps the elements where they are, so the moved array's views stay valid.
    PageBlitzArray(PageBlitzArray&& other) noexcept : pages_(std::move(other.pages_))
    {
        array_.reference(other.array_);
        other.array_.reference(blitz::Array<T, 2>());
    }
    PageBlitzArray& operator=(PageBlitzArray&& other) noexcept
    {
        pages_ = std::move(other.pages_);
        array_.reference(other.array_);
        other.array_.reference(blitz::Array<T, 2>());
        return *this;
    }
    PageBlitzArray(const PageBlitzArray&) = delete;
    PageBlitzArray& operator=(const PageBlitzArray&) = delete;

    blitz::Array<T, 2>& array() { return array_; }
    const blitz::Array<T, 2>& array() const { return array_; }

private:
    PageArray<std::byte> pages_;
    blitz::Array<T, 2> array_;
};

// Gives a freshly allocated Blitz++ array, not yet written and to be written whole, 2 MB pages
// where the system allows (see adviseDensePages).
template <typename T>
void adviseDense(blitz::Array<T, 2>& array)
{
    if (array.isStorageContiguous())
        adviseDensePages(array.dataFirst(), std::size_t(array.numElements()) * sizeof(T));
}
