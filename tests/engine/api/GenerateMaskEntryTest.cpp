/*
 * Drives LmGenerateMask through a wrapper that fills in ordinary arguments, so a test names just
 * those it is about. CutOut supplies patterned source pixels and an output full of 1s, which tells
 * copied pixels from untouched ones. The status image may be smaller than the output, and much of
 * what is expected follows from the factor between them. The last two tests call the record
 * converters directly, without a session.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/api/GenerateMaskRecords.h"
#include "tests/engine/api/SessionFixture.h"

namespace {

// Output and source images of one format; the source's bytes count up, the output holds 1s.
struct CutOut {
    // These come before the buffers because members are initialised in this order, and the size of
    // source depends on stride(), which reads width and format.
    int height, width, format;
    std::vector<std::uint8_t> source, output;
    CutOut(int h, int w, int f = LmFormatRgba8)
        : height(h), width(w), format(f), source(std::size_t(h * stride())), output(source.size(), 1)
    {
        // Neighbouring bytes differ by 7 modulo 256: 3, 10, 17 and so on. No source pixel can
        // therefore consist of 1s alone, and an output pixel left unwritten cannot pass for a
        // copy.
        for (std::size_t k = 0; k < source.size(); ++k)
            source[k] = std::uint8_t(k * 7 + 3);
    }
    int stride() const { return width * (format == LmFormatRgba8 ? 4 : 8); }
    // The output bytes of pixel (row, column) equal the source's.
    bool copied(int row, int column) const
    {
        const std::size_t at = std::size_t(row * stride() + column * (stride() / width));
        return std::equal(source.begin() + long(at), source.begin() + long(at) + stride() / width, output.begin() + long(at));
    }
    bool untouched() const { return std::all_of(output.begin(), output.end(), [](std::uint8_t b) { return b == 1; }); }
};

// The defaults ask for the whole picture without edges, regions or a blend band. Tests set fields
// by designated initialisers, which must follow the declaration order, so reordering these fields
// breaks them.
struct Call {
    const LmPlacedImage* area = nullptr;
    const LmForcedEdge* edges = nullptr;
    int edgeCount = 0;
    float blendWidth = 0.0f;
    const LmRegionOptions* regions = nullptr;
    int regionCount = 0;
    int outputFormat = -1; // the source's unless set
    int outputStride = -1;
};

// The output buffer has the source's size, so a longer stride or wider format than the source's
// would run past it unless the call is refused.
int generate(LmSession* session, LmImage* status, CutOut& images, const Call& call = {}, CallbackLog* log = nullptr)
{
    return LmGenerateMask(session, call.area, images.width, images.height,
                          call.outputStride >= 0 ? call.outputStride : images.stride(),
                          call.outputFormat >= 0 ? call.outputFormat : images.format, images.output.data(), images.width,
                          images.height, images.stride(), images.format, images.source.data(), status, call.edges,
                          call.edgeCount, call.blendWidth, 0.5f, call.regions, call.regionCount,
                          log ? &CallbackLog::record : nullptr, log);
}

struct ScaleCase {
    int statusHeight, statusWidth, outputHeight, outputWidth;
    std::optional<LmPlacedImage> area;
    IndexRect written;
};

// The factor follows from both sides; only the area's output pixels are written, the rest of
// the output keeps what it held.
TEST(GenerateMaskEntry, ScaleFollowsBothSidesAndOnlyTheAreaIsWritten)
{
    // A factor fits when both output sides, divided by it and rounded up, give the status sides.
    // For 9 by 13 the factor 2 gives 5 and 7, and the area's rows 1-2 and columns 2-3 become
    // output rows 2-5 and columns 4-7. At 33 by 49 the factor is 8: the area reaches past the
    // status image, and its one inner pixel covers just output pixel (32, 48).
    const ScaleCase cases[] = {
        {5, 7, 5, 7, placed(2, 1, 2, 2), IndexRect(1, 2, 2, 3)},
        {5, 7, 9, 13, placed(2, 1, 2, 2), IndexRect(2, 4, 5, 7)},
        {5, 7, 20, 25, std::nullopt, IndexRect(0, 0, 19, 24)},
        {5, 7, 33, 49, placed(6, 4, 5, 5), IndexRect(32, 48, 32, 48)},
        {1, 4, 1, 8, placed(1, 0, 1, 1), IndexRect(0, 2, 0, 3)}, // one row: only the widths tell
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputHeight << 'x' << c.outputWidth);
        SessionFixture f(c.statusHeight, c.statusWidth);
        f.session->analysed = 1;
        // With Keep everywhere a written pixel is a plain copy of the source, so copied() shows
        // where the call wrote.
        f.fillStatus(LmStatusKeep);
        CutOut images(c.outputHeight, c.outputWidth);
        Call call;
        if (c.area)
            call.area = &*c.area;
        ASSERT_EQ(generate(f.session, f.status, images, call), LmOk);
        for (int i = 0; i < c.outputHeight; ++i)
            for (int j = 0; j < c.outputWidth; ++j)
                ASSERT_EQ(images.copied(i, j), c.written.contains(i, j)) << i << ',' << j;
    }
}

// Geometry that does not fit is refused before anything is read, reported or written.
TEST(GenerateMaskEntry, CallerGeometryIsCheckedFirst)
{
    const float twoPoints[] = {0, 0, 1, 1};
    const LmForcedEdge edge{twoPoints, 2, 1.0f};
    const LmForcedEdge pointless{nullptr, 2, 1.0f};
    std::vector<std::uint8_t> maskBytes(16, 1);
    LmRegionOptions shortRows{};
    shortRows.area = placed(0, 0, 4, 2, &maskBytes);
    shortRows.area.stride = 3;
    struct Case {
        const char* name;
        int height, width, format;
        Call call;
    };
    // At 5 by 14 the height needs factor 1 and the width factor 2. At 12 by 14 the width still
    // fits 2, but 12 rows give 6 at factor 2 and 4 at factor 3, so the 5 status rows are out of
    // reach.
    const Case cases[] = {
        {"source format 0", 5, 7, LmFormatStatus, {}},
        {"source format 4", 5, 7, 4, {}},
        {"output format differs", 5, 7, LmFormatRgba8, {.outputFormat = LmFormatRgba16}},
        {"output rows too short", 5, 7, LmFormatRgba8, {.outputStride = 4 * 7 - 1}},
        {"no factor fits both sides", 5, 14, LmFormatRgba8, {}},
        {"no factor fits the height", 12, 14, LmFormatRgba8, {}},
        {"negative edge count", 5, 7, LmFormatRgba8, {.edgeCount = -1}},
        {"edges missing", 5, 7, LmFormatRgba8, {.edgeCount = 1}},
        {"edge points missing", 5, 7, LmFormatRgba8, {.edges = &pointless, .edgeCount = 1}},
        {"regions missing", 5, 7, LmFormatRgba8, {.edges = &edge, .edgeCount = 1, .regionCount = 2}},
        {"mask rows shorter than the patch", 5, 7, LmFormatRgba8, {.regions = &shortRows, .regionCount = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f(5, 7);
        f.session->analysed = 1;
        f.fillStatus(LmStatusKeep);
        CutOut images(c.height, c.width, c.format);
        CallbackLog log;
        EXPECT_EQ(generate(f.session, f.status, images, c.call, &log), LmNothingDone);
        EXPECT_TRUE(images.untouched());
        EXPECT_TRUE(log.percents.empty());
    }
}

TEST(GenerateMaskEntry, PaletteThatComesOutEmptyAnswersFourWithoutBreakingTheEngine)
{
    SessionFixture f(5, 7);
    f.session->analysed = 1;
    f.fillStatus(LmStatusDelete);
    for (int c = 0; c < 7; ++c)
        f.at(0, c) = LmStatusKeep;
    for (int c = 2; c < 5; ++c)
        f.at(3, c) = LmStatusBlend;
    const std::vector<int> before = f.statuses();
    // The area holds no Keep pixel to build a foreground palette from.
    const LmPlacedImage area = placed(0, 2, 7, 3);
    LmRegionOptions hair{};
    hair.area = area;
    // Method 1 asks for palettes. The area spans rows 2 to 4, so the Keep pixels of row 0 lie
    // outside it.
    hair.method = 1;
    hair.param1 = hair.param2 = 0.5f;
    CutOut images(5, 7);
    Call call{.area = &area, .regions = &hair, .regionCount = 1};
    EXPECT_EQ(generate(f.session, f.status, images, call), LmUnexpected);
    EXPECT_TRUE(images.untouched());
    EXPECT_EQ(f.statuses(), before);
    call.regions = nullptr;
    call.regionCount = 0;
    EXPECT_EQ(generate(f.session, f.status, images, call), LmOk); // the engine still works
}

TEST(GenerateMaskEntry, AnalysisRequirementAndBorrowingSubSessions)
{
    SessionFixture f(5, 7);
    f.fillStatus(LmStatusUnassigned);
    for (int r = 0; r < 5; ++r)
        f.at(r, 1) = LmStatusKeep;
    CutOut images(5, 7);
    CallbackLog log;
    EXPECT_EQ(generate(f.session, f.status, images, {}, &log), LmNeedsAnalysis);
    EXPECT_TRUE(log.percents.empty());

    // A sub-session borrowing the analysis of a parent that has none runs without the edge
    // widths a Blend band would need.
    const LmPlacedImage patch = placed(0, 0, 5, 5);
    LmSession* borrowing = LmBeginSubSession(f.session, &patch, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(borrowing, nullptr);
    Call call{.blendWidth = 1.5f};
    EXPECT_EQ(generate(borrowing, f.status, images, call), LmOk);
    for (const int s : f.statuses())
        EXPECT_EQ(s & LmStatusBlend, 0);
    // This pixel was Unassigned before the call, so generating a mask also writes to the status
    // image.
    EXPECT_EQ(f.at(2, 3), LmStatusDelete);
}

// The engine's own passes in each format, at a reduced working resolution so that the
// 16-bit formats take their colours from the widened session image.
TEST(GenerateMaskEntry, BlendsInEveryFormat)
{
    for (const int format : {LmFormatRgba8, LmFormatRgba16, LmFormatRgba16Half}) {
        SCOPED_TRACE(format);
        SessionFixture f(5, 7);
        f.session->analysed = 1;
        // Rows 0-1 are Keep, row 2 is Blend and rows 3-4 are Delete; at factor 2 they cover output
        // rows 0-3, 4-5 and 6-9.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                f.at(r, c) = r < 2 ? LmStatusKeep : r == 2 ? LmStatusBlend : LmStatusDelete;
        CutOut images(10, 14, format);
        const int full = format == LmFormatRgba8 ? 0xff : format == LmFormatRgba16 ? 0xffff : 0x8000;
        // Alpha is the fourth channel: byte 3 of a 4-byte pixel, bytes 6 and 7 of an 8-byte one.
        // memcpy reads the 16-bit value without needing the byte buffer to be aligned for it.
        const auto alphaAt = [&](const std::vector<std::uint8_t>& bytes, int row, int column) {
            if (format == LmFormatRgba8)
                return int(bytes[std::size_t(row * images.stride() + column * 4 + 3)]);
            std::uint16_t v;
            std::memcpy(&v, &bytes[std::size_t(row * images.stride() + column * 8 + 6)], 2);
            return int(v);
        };
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 14; ++c) {
                const std::size_t at = std::size_t(r * images.stride() + c * (images.stride() / 14));
                // Replaces the counting pattern with one even colour, 0x40 or 0x4040 in each
                // channel; alpha is then raised to opaque.
                std::fill_n(images.source.begin() + long(at), images.stride() / 14, std::uint8_t(0x40));
                if (format == LmFormatRgba8) {
                    images.source[at + 3] = 0xff;
                } else {
                    const std::uint16_t opaque = std::uint16_t(full);
                    std::memcpy(&images.source[at + 6], &opaque, 2);
                }
            }
        ASSERT_EQ(generate(f.session, f.status, images), LmOk);
        EXPECT_TRUE(images.copied(0, 0));
        EXPECT_EQ(alphaAt(images.output, 0, 0), full);
        EXPECT_EQ(alphaAt(images.output, 9, 13), 0);
        EXPECT_EQ(f.at(2, 3), LmStatusBlend); // the marks are gone
    }
}

TEST(GenerateMaskRecords, EdgesBecomeStrokesOfDistinctConsecutiveRowColumnPoints)
{
    // Points go in as x, y and come out as row, column: (1, 2), (1, 2), (4, 3) becomes {2, 1}, {3,
    // 4}, with the repeat dropped.
    const float repeated[] = {1, 2, 1, 2, 4, 3};
    // Shrinks to a single distinct point, which makes no stroke.
    const float allEqual[] = {3, 3, 3, 3};
    // Ends where it starts, but the equal points are not neighbours, so both are kept.
    const float closed[] = {0, 0, 5, 0, 0, 0};
    const LmForcedEdge edges[] = {{repeated, 3, 2.0f}, {allEqual, 2, 1.0f}, {closed, 3, 4.0f}, {nullptr, 0, 1.0f}};
    const std::vector<ForcedEdgeStroke> strokes = strokesOf(edges, 4);
    // Two of the four edges vanish, so a stroke's index is not its edge's index: strokes[1] comes
    // from the third edge.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].width, 2.0f);
    EXPECT_EQ(strokes[0].points, (std::vector<StrokePoint>{{2, 1}, {3, 4}}));
    EXPECT_EQ(strokes[1].width, 4.0f);
    EXPECT_EQ(strokes[1].points, (std::vector<StrokePoint>{{0, 0}, {0, 5}, {0, 0}}));
}

TEST(GenerateMaskRecords, PatchMethodsAndRatios)
{
    LmRegionOptions o{};
    o.area = placed(3, 2, 4, 5);
    o.isTarget = 1;
    o.blendRatio = 1.7f;
    o.param1 = 0.25f;
    o.param2 = 0.75f;
    // Method 1 selects the palette and 3 the membrane, while 0, 2 and 5 select neither. The ratio
    // of 1.7 is held to 1 under each of them.
    for (const int method : {0, 1, 2, 3, 5}) {
        o.method = std::uint8_t(method);
        const BlendRegion r = blendRegionOf(o);
        EXPECT_EQ(r.useMembrane, method == 3);
        EXPECT_EQ(r.usePalette, method == 1);
        // Column 3, row 2, four wide and five high becomes rows 2-6 and columns 3-6, with both
        // ends included.
        EXPECT_EQ(r.rect, IndexRect(2, 3, 6, 6));
        EXPECT_EQ(r.mask.numElements(), 0);
        EXPECT_TRUE(r.isTarget);
        EXPECT_EQ(r.blendRatio, 1.0f);
        EXPECT_EQ(r.membraneParam, 0.25f);
        EXPECT_EQ(r.deletePaletteParam, 0.75f);
    }
}

} // namespace
