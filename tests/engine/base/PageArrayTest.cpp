/*
 * Checks zeroed page memory at three levels: the raw map and unmap functions, the typed array and
 * the Blitz array laid over an index rectangle. The tests cover zeroing, alignment, release, sizes
 * that cannot be met, and moves that hand the memory on. The last one checks that advising the
 * system about memory from the ordinary allocator changes no element.
 */
#include "engine/base/PageArray.h"
#include "engine/base/PageBlitzArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

// Writes every byte after checking it reads zero; returns whether all did.
bool zeroedAndWritable(void* pages, std::size_t bytes)
{
    auto* p = static_cast<unsigned char*>(pages);
    for (std::size_t i = 0; i < bytes; ++i) {
        if (p[i] != 0)
            return false;
        // The nonzero pattern would show up in a later mapping that reused this memory without
        // clearing it.
        p[i] = 0xA5;
    }
    return true;
}

} // namespace

TEST(PageArray, DenseAndSparsePagesAreZeroedWritableAndReturned)
{
    // Below, at and across the large-page size, whole and odd.
    const std::size_t sizes[] = {1, 4095, 4097, kLargePage - 1, kLargePage, 3 * kLargePage + 12345};
    for (PageUse use : {PageUse::sparse, PageUse::dense}) {
        for (std::size_t bytes : sizes) {
            void* pages = mapZeroedPages(bytes, use);
            ASSERT_NE(pages, nullptr);
            EXPECT_TRUE(zeroedAndWritable(pages, bytes)) << bytes << " bytes";
            // Alignment to 2 MiB is expected only of dense mappings that can fill at least one
            // large page.
            if (use == PageUse::dense && bytes >= kLargePage) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages) % kLargePage, 0u) << bytes << " bytes";
            }
            // Size and use are passed again exactly as they were when mapping.
            unmapPages(pages, bytes, use);
        }
    }
    EXPECT_EQ(mapZeroedPages(0, PageUse::dense), nullptr);
    unmapPages(nullptr, 0);
}

TEST(PageArray, SizesBeyondMemoryThrowBadAlloc)
{
    // A quarter of the size_t range in 8-byte elements needs about twice that range in bytes, so
    // the multiplication overflows.
    EXPECT_THROW(PageArray<std::uint64_t>(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    // Rounding this size up to whole pages would wrap around to 0.
    EXPECT_THROW(mapZeroedPages(std::numeric_limits<std::size_t>::max() - 100, PageUse::dense), std::bad_alloc);
    // Both extents are 2^30 + 1, which fits an int, but their product does not, and the bytes come
    // to over 2^62.
    EXPECT_THROW(PageBlitzArray<std::uint32_t>(IndexRect(0, 0, 1 << 30, 1 << 30), PageUse::dense), std::bad_alloc);
}

TEST(PageBlitzArray, CoversItsRectangleWithZeroedElementsThatMovingKeeps)
{
    const IndexRect rects[] = {
        IndexRect(0, 0, 0, 0),          // one element
        IndexRect(-3, 5, 4, 11),        // odd extents, negative and positive bounds
        IndexRect(7, -2, 1030, 1030),   // several large pages
    };
    for (const IndexRect& r : rects) {
        PageBlitzArray<blitz::TinyVector<std::uint8_t, 2>> pages(r, PageUse::dense);
        blitz::Array<blitz::TinyVector<std::uint8_t, 2>, 2>& a = pages.array();
        ASSERT_EQ(domainOf(a), r);
        ASSERT_TRUE(a.isStorageContiguous());
        for (int i = r.lboundRow; i <= r.uboundRow; ++i)
            for (int j = r.lboundColumn; j <= r.uboundColumn; ++j) {
                ASSERT_EQ(a(i, j)[0] | a(i, j)[1], 0) << "at " << i << "," << j;
                // Indices are cut to 8 bits, so row 1030 is stored as 6; the checks after the
                // moves cut theirs the same way.
                a(i, j) = blitz::TinyVector<std::uint8_t, 2>(std::uint8_t(i), std::uint8_t(j));
            }
        // Finding the first element at this address after two moves proves the memory was passed
        // on, not copied.
        const auto* first = &a(r.lboundRow, r.lboundColumn);
        PageBlitzArray<blitz::TinyVector<std::uint8_t, 2>> moved(std::move(pages));
        // The target owns pages of its own, so the assignment has to replace existing memory.
        PageBlitzArray<blitz::TinyVector<std::uint8_t, 2>> assigned(IndexRect(0, 0, 2, 2), PageUse::sparse);
        assigned = std::move(moved);
        EXPECT_EQ(pages.array().numElements(), 0);
        EXPECT_EQ(moved.array().numElements(), 0);
        const blitz::Array<blitz::TinyVector<std::uint8_t, 2>, 2>& b = assigned.array();
        EXPECT_EQ(&b(r.lboundRow, r.lboundColumn), first);
        EXPECT_EQ(b(r.uboundRow, r.uboundColumn)[0], std::uint8_t(r.uboundRow));
        EXPECT_EQ(b(r.uboundRow, r.uboundColumn)[1], std::uint8_t(r.uboundColumn));
    }
}

TEST(PageBlitzArray, AnEmptyRectangleGivesAnEmptyArray)
{
    // Besides the default rectangle, one has no rows (3..2) and one no columns (5..4); either
    // alone must give an empty array.
    for (const IndexRect& r : {IndexRect(), IndexRect(3, 3, 2, 9), IndexRect(0, 5, 4, 4)}) {
        const PageBlitzArray<std::int32_t> pages(r, PageUse::dense);
        EXPECT_EQ(pages.array().numElements(), 0);
    }
}

TEST(PageBlitzArray, AdviceOnAllocatorMemoryLeavesEveryElementAlone)
{
    // Smaller than, and spanning several, large pages; a strided view is left as it is.
    for (const int columns : {3, 3001}) {
        blitz::Array<std::int32_t, 2> a(1000, columns);
        // Advice is given before the first write and again once the values are in place. The
        // arrays take 12000 bytes and about 12 MB.
        adviseDense(a);
        for (int i = 0; i < 1000; ++i)
            for (int j = 0; j < columns; ++j)
                a(i, j) = i * columns + j;
        blitz::Array<std::int32_t, 2> everyOther = a(blitz::Range::all(), blitz::Range(0, columns - 1, 2));
        adviseDense(everyOther);
        adviseDense(a);
        for (int i = 0; i < 1000; ++i)
            for (int j = 0; j < columns; ++j)
                ASSERT_EQ(a(i, j), i * columns + j) << "at " << i << "," << j;
    }
    blitz::Array<std::int32_t, 2> empty;
    adviseDense(empty);
}
