// Placed images (strokes, status blocks, patch masks, areas) come from the caller: every entry
// point that takes one refuses it alike when its rectangle leaves the 32-bit coordinates or
// its bytes have rows shorter than its width, and changes nothing.
#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 6;

struct EntryCase {
    std::string name;
    std::function<int(SessionFixture&, const LmPlacedImage&)> call;
};

int generateOver(SessionFixture& f, const LmPlacedImage* area, const LmRegionOptions* region)
{
    std::vector<std::uint8_t> output(kRows * kColumns * 4, 0), source(output.size(), 0x80);
    return LmGenerateMask(f.session, area, kColumns, kRows, kColumns * 4, LmFormatRgba8, output.data(), kColumns,
                          kRows, kColumns * 4, LmFormatRgba8, source.data(), f.status, nullptr, 0, 0.0f, 0.5f, region,
                          region ? 1 : 0, nullptr, nullptr);
}

// A sub-session the constructor refused answers like an editing call that did nothing.
int beginSubSession(SessionFixture& f, const LmPlacedImage& region)
{
    return LmBeginSubSession(f.session, &region, 1, nullptr, nullptr, nullptr) ? LmOk : LmNothingDone;
}

LmRegionOptions patchOf(const LmPlacedImage& area)
{
    LmRegionOptions region{};
    region.area = area;
    region.method = 3;
    return region;
}

// The entry points that take masks or status blocks.
EntryCase selectCase()
{
    return {"select", [](SessionFixture& f, const LmPlacedImage& p) {
                return LmSelect(f.session, f.status, &p, LmStatusDelete, 0x0f, 0, 0.0f, nullptr, nullptr);
            }};
}

EntryCase setStatusCase()
{
    return {"set status",
            [](SessionFixture& f, const LmPlacedImage& p) { return LmSetStatus(f.session, f.status, &p, nullptr, nullptr); }};
}

EntryCase generatePatchCase()
{
    return {"generate mask patch", [](SessionFixture& f, const LmPlacedImage& p) {
                const LmRegionOptions region = patchOf(p);
                return generateOver(f, nullptr, &region);
            }};
}

// Runs each call on a fresh session of Keep pixels and checks that it did nothing.
void expectEachRefuses(const std::vector<EntryCase>& cases, const LmPlacedImage& placedImage)
{
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f(kRows, kColumns);
        f.session->analysed = 1;
        f.fillStatus(LmStatusKeep);
        const std::vector<int> before = f.statuses();
        EXPECT_EQ(c.call(f, placedImage), LmNothingDone);
        EXPECT_EQ(f.statuses(), before);
        EXPECT_EQ(SessionFixture::undoCount(f.session), 0);
    }
}

} // namespace

TEST(PlacedImageChecks, RectanglesReachingPastThe32BitCoordinatesAreRefused)
{
    const std::vector<EntryCase> cases = {
        selectCase(),
        setStatusCase(),
        {"auto fill", [](SessionFixture& f, const LmPlacedImage& p) {
             return LmAutoFill(f.session, f.status, &p, LmStatusKeep, 0.0f, nullptr, nullptr);
         }},
        {"generate mask area", [](SessionFixture& f, const LmPlacedImage& p) { return generateOver(f, &p, nullptr); }},
        generatePatchCase(),
    };
    std::vector<std::uint8_t> bytes(16, LmStatusDelete);
    for (const LmPlacedImage& far : {LmPlacedImage{INT_MAX - 1, 0, 4, 1, 4, LmFormatStatus, bytes.data()},
                                     LmPlacedImage{0, INT_MAX - 2, 1, 4, 1, LmFormatStatus, bytes.data()},
                                     LmPlacedImage{INT_MIN, 0, 0, 1, 1, LmFormatStatus, bytes.data()}}) {
        SCOPED_TRACE(testing::Message() << "x " << far.x << ", y " << far.y);
        expectEachRefuses(cases, far);
    }
}

TEST(PlacedImageChecks, MaskRowsShorterThanTheMaskIsWideAreRefusedByEveryEntryPoint)
{
    const std::vector<EntryCase> cases = {
        selectCase(),
        setStatusCase(),
        {"sub-session", beginSubSession},
        generatePatchCase(),
    };
    // The caller's bytes hold exactly what the row step describes, so a read past them
    // reaches memory the caller does not own.
    for (const int stride : {3, 0, -4}) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        std::vector<std::uint8_t> bytes(std::size_t(stride > 0 ? 2 * stride : 1), LmStatusDelete);
        expectEachRefuses(cases, LmPlacedImage{1, 1, 4, 2, stride, LmFormatStatus, bytes.data()});
    }
}
