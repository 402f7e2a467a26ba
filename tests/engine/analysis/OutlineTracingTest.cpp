#include "engine/analysis/outlines/MaskOutlines.h"
#include "engine/analysis/outlines/OutlineTracing.h"
#include "engine/analysis/outlines/SegmentOutlines.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Labels from rows of digits, indexed from (top, left), with a two-pixel margin of `outside`
// like the segmentation leaves around its area.
template <typename Label>
blitz::Array<Label, 2> labelsFromRows(const std::vector<std::string>& rows, int outside, int top = 0, int left = 0)
{
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    blitz::Array<Label, 2> labels(blitz::Range(top - 2, top + height + 1), blitz::Range(left - 2, left + width + 1));
    labels = static_cast<Label>(outside);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            labels(top + r, left + c) = static_cast<Label>(rows[r][c] - '0');
    return labels;
}

IndexRect areaOf(const std::vector<std::string>& rows, int top = 0, int left = 0)
{
    return IndexRect(top, left, top + static_cast<int>(rows.size()) - 1, left + static_cast<int>(rows.front().size()) - 1);
}

IntPolyline points(std::initializer_list<std::pair<int, int>> corners)
{
    IntPolyline p;
    for (auto [row, column] : corners)
        p.push_back({row, column});
    return p;
}

FloatPolyline asFloats(const IntPolyline& p)
{
    FloatPolyline f;
    for (const IntPoint& q : p)
        f.push_back({static_cast<float>(q.row), static_cast<float>(q.column)});
    return f;
}

constexpr OutlineShaping kRawCorners{6, 0.0f, 0.0f};

} // namespace

TEST(OutlineTracing, OneSegmentHasNoBordersAndTheFrameBecomesNoSegment)
{
    const std::vector<std::string> rows = {"0000", "0000", "0000"};
    auto labels = labelsFromRows<std::int32_t>(rows, 7);
    const auto outlines = traceSegmentOutlines(labels, areaOf(rows), 2.0f, OutlineShaping{}, ProgressSpan());
    EXPECT_TRUE(outlines.empty());
    EXPECT_EQ(labels(-2, -2), -1);
    EXPECT_EQ(labels(3, 4), -1);
    EXPECT_EQ(labels(1, 1), 0);
}

TEST(OutlineTracing, EnclosedSegmentIsOneClosedRingFromTheTopOfItsLeftmostColumn)
{
    // The segment's leftmost column is column 1, whose topmost pixel is (2, 1).
    const std::vector<std::string> rows = {"0000", "0010", "0110", "0000"};
    auto labels = labelsFromRows<std::int32_t>(rows, -1);
    const auto outlines = traceSegmentOutlines(labels, areaOf(rows), 2.0f, kRawCorners, ProgressSpan());
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0],
              asFloats(points({{2, 1}, {2, 2}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}})));
}

TEST(OutlineTracing, BorderReachingTheAreaEdgeIsOpenWithEndsOnTheEdge)
{
    const std::vector<std::string> rows = {"0011", "0011", "0011", "0011"};
    auto labels = labelsFromRows<std::int32_t>(rows, -1, 5, 10);
    const auto outlines = traceSegmentOutlines(labels, areaOf(rows, 5, 10), 2.0f, kRawCorners, ProgressSpan());
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0], asFloats(points({{5, 12}, {6, 12}, {7, 12}, {8, 12}, {9, 12}})));

    std::vector<OutlineRecord> records;
    traceOutlines(records, labels, areaOf(rows, 5, 10), ProgressSpan());
    ASSERT_EQ(records.size(), 3u);
    // Walking down the border, segment 0 lies on the right (west).
    EXPECT_EQ(std::tie(records[1].rightLabel, records[1].leftLabel), std::make_tuple(0, 1));
}

TEST(OutlineTracing, SaddleKeepsTheFirstSidesDiagonalApartAndLetsTheOtherSidePass)
{
    // At the corner (1, 2) the 2s at (0, 2) and (1, 1) meet the 1s at (0, 1) and (1, 2)
    // diagonally. The border walked first (2s on its right) turns there and keeps the 2s apart;
    // the one arriving later along the 1s finds that crack walked and passes from 1 to 1.
    const std::vector<std::string> rows = {"012", "221", "221"};
    const auto labels = labelsFromRows<std::int32_t>(rows, -1);
    std::vector<OutlineRecord> records;
    traceOutlines(records, labels, areaOf(rows), ProgressSpan());

    struct Expected {
        std::int32_t right, left;
        IntPolyline points;
    };
    const std::vector<Expected> expected = {
        {-1, 0, points({{0, 1}, {0, 0}, {1, 0}})},
        {-1, 2, points({{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}})},
        {0, 2, points({{1, 1}, {1, 0}})},
        {0, 1, points({{0, 1}, {1, 1}})},
        {-1, 1, points({{0, 2}, {0, 1}})},
        {1, 2, points({{3, 2}, {2, 2}, {1, 2}, {1, 1}})},
        {1, 2, points({{0, 2}, {1, 2}, {1, 3}})},
        {-1, 2, points({{1, 3}, {0, 3}, {0, 2}})},
        {1, -1, points({{1, 3}, {2, 3}, {3, 3}, {3, 2}})},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k].rightLabel, expected[k].right);
        EXPECT_EQ(records[k].leftLabel, expected[k].left);
        EXPECT_EQ(records[k].points, expected[k].points);
    }
}

// Every crack between two different labels must be walked exactly once, with the record's right
// label on the right of the walking direction and its left label on the left, and an open
// outline may only end at a corner where three labels meet. A wrong entry of the step table or
// a wrong visited test breaks one of these on some grid.
TEST(OutlineTracing, RandomGridsWalkEveryBorderCrackOnceWithTheLabelsOnTheirSides)
{
    using Pixel = std::pair<int, int>;
    std::mt19937 random(12345);
    for (int grid = 0; grid < 300; ++grid) {
        const int height = 1 + static_cast<int>(random() % 7);
        const int width = 1 + static_cast<int>(random() % 7);
        const int labelCount = 2 + static_cast<int>(random() % 3);
        std::vector<std::string> rows(height, std::string(width, '0'));
        for (auto& row : rows)
            for (char& c : row)
                c = static_cast<char>('0' + random() % labelCount);
        SCOPED_TRACE(::testing::Message() << "grid " << grid);
        const auto labels = labelsFromRows<std::int32_t>(rows, -1);
        std::vector<OutlineRecord> records;
        traceOutlines(records, labels, areaOf(rows), ProgressSpan());

        const auto labelsAroundCorner = [&](const IntPoint& p) {
            std::set<std::int32_t> around;
            for (int dr = -1; dr <= 0; ++dr)
                for (int dc = -1; dc <= 0; ++dc)
                    around.insert(labels(p.row + dr, p.column + dc));
            return around.size();
        };
        std::map<std::pair<Pixel, Pixel>, int> walks;
        for (const OutlineRecord& record : records) {
            const IntPolyline& p = record.points;
            ASSERT_GE(p.size(), 2u);
            if (!isClosed(p)) {
                EXPECT_GE(labelsAroundCorner(p.front()), 3u);
                EXPECT_GE(labelsAroundCorner(p.back()), 3u);
            }
            for (std::size_t k = 0; k + 1 < p.size(); ++k) {
                const int r = p[k].row;
                const int c = p[k].column;
                const int dr = p[k + 1].row - r;
                const int dc = p[k + 1].column - c;
                ASSERT_EQ(std::abs(dr) + std::abs(dc), 1);
                // The two pixels beside the unit step from corner (r, c), right-hand one first.
                Pixel right, left;
                if (dr == 1)
                    right = {r, c - 1}, left = {r, c};
                else if (dr == -1)
                    right = {r - 1, c}, left = {r - 1, c - 1};
                else if (dc == 1)
                    right = {r, c}, left = {r - 1, c};
                else
                    right = {r - 1, c - 1}, left = {r, c - 1};
                EXPECT_EQ(labels(right.first, right.second), record.rightLabel);
                EXPECT_EQ(labels(left.first, left.second), record.leftLabel);
                ++walks[{std::min(right, left), std::max(right, left)}];
            }
        }
        std::size_t borderCracks = 0;
        for (int r = -1; r <= height; ++r)
            for (int c = -1; c <= width; ++c)
                for (const Pixel& next : {Pixel{r, c + 1}, Pixel{r + 1, c}})
                    if (next.first <= height && next.second <= width
                        && labels(r, c) != labels(next.first, next.second)) {
                        ++borderCracks;
                        EXPECT_EQ((walks[{Pixel{r, c}, next}]), 1);
                    }
        EXPECT_EQ(walks.size(), borderCracks);
    }
}

TEST(OutlineTracing, MaskOutlineIsASimplifiedRingInTheMasksOwnIndices)
{
    // Indices start at (10, 20) to show that points stay in the mask's own coordinates.
    const std::vector<std::string> rows = {"110", "111", "001"};
    const auto framed = labelsFromRows<std::uint8_t>(rows, 0, 10, 20);
    const blitz::Array<std::uint8_t, 2> mask = viewOf(framed, areaOf(rows, 10, 20)).copy();
    const blitz::Array<std::uint8_t, 2> before = mask.copy();

    const auto outlines = traceMaskOutlines(mask, ProgressSpan());
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0], points({{10, 20}, {10, 22}, {11, 22}, {11, 23}, {13, 23}, {13, 22}, {12, 22},
                                   {12, 20}, {10, 20}}));
    EXPECT_TRUE(blitz::all(mask == before));
}

TEST(OutlineTracing, MaskPiecesTouchingAtACornerGiveTwoRings)
{
    const std::vector<std::string> diagonal = {"10", "01"};
    const blitz::Array<std::uint8_t, 2> pieces = viewOf(labelsFromRows<std::uint8_t>(diagonal, 0), areaOf(diagonal)).copy();
    const auto rings = traceMaskOutlines(pieces, ProgressSpan());
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], points({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(rings[1], points({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}}));
}

TEST(OutlineTracing, MaskBordersBetweenTwoInsideValuesAreTracedToo)
{
    const std::vector<std::string> rows = {"12"};
    const blitz::Array<std::uint8_t, 2> mask = viewOf(labelsFromRows<std::uint8_t>(rows, 0), areaOf(rows)).copy();
    const auto outlines = traceMaskOutlines(mask, ProgressSpan());
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_EQ(outlines[1], points({{0, 1}, {1, 1}})); // the open border between the values
}

TEST(OutlineTracing, MidpointModeSelectsTheSmootherAndOutOfRangeModesCopy)
{
    const std::vector<std::string> rows = {"000", "010", "000"};
    const IntPolyline ring = points({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}});
    const FloatPolyline smoothed121 = {{1.25f, 1.75f}, {1.75f, 1.75f}, {1.75f, 1.25f}, {1.25f, 1.25f}, {1.25f, 1.75f}};
    const FloatPolyline midpoints = {{1.0f, 1.5f}, {1.5f, 2.0f}, {2.0f, 1.5f}, {1.5f, 1.0f}, {1.0f, 1.5f}};
    const struct {
        std::int32_t mode;
        FloatPolyline expected;
    } cases[] = {{0, midpoints}, {3, smoothed121}, {6, asFloats(ring)}, {-1, asFloats(ring)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto labels = labelsFromRows<std::int32_t>(rows, -1);
        const auto outlines = traceSegmentOutlines(labels, areaOf(rows), 2.0f, {c.mode, 0.0f, 0.0f}, ProgressSpan());
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0], c.expected);
    }
}

TEST(OutlineTracing, DefaultShapingKeepsRingsClosedAndEndsOfOpenBordersOnTheEdge)
{
    const std::vector<std::string> rows = {"00000111", "00000111", "00220111", "00220111", "00000111"};
    auto labels = labelsFromRows<std::int32_t>(rows, -1);
    const auto outlines = traceSegmentOutlines(labels, areaOf(rows), 2.0f, OutlineShaping{}, ProgressSpan());
    ASSERT_EQ(outlines.size(), 2u);
    // The column-by-column scan meets the ring (column 2) before the border (column 5).
    const FloatPolyline& ring = outlines[0];
    EXPECT_TRUE(isClosed(ring));
    for (const FloatPoint& p : ring) {
        EXPECT_GE(p.row, 2.0f);
        EXPECT_LE(p.row, 4.0f);
        EXPECT_GE(p.column, 2.0f);
        EXPECT_LE(p.column, 4.0f);
    }
    EXPECT_EQ(outlines[1], (FloatPolyline{{0.0f, 5.0f}, {5.0f, 5.0f}}));
}

TEST(OutlineTracing, NoSegmentationAtAnImageToleranceOfOneOrLess)
{
    const std::vector<std::string> rows = {"01"};
    for (float tolerance : {1.0f, 0.5f, NAN}) {
        auto labels = labelsFromRows<std::int32_t>(rows, -1);
        EXPECT_TRUE(traceSegmentOutlines(labels, areaOf(rows), tolerance, kRawCorners, ProgressSpan()).empty());
    }
    // The segmentation releases its labels then; an empty array is fine.
    blitz::Array<std::int32_t, 2> none;
    EXPECT_TRUE(traceSegmentOutlines(none, IndexRect(0, 0, 9, 9), 1.0f, kRawCorners, ProgressSpan()).empty());
}

TEST(OutlineTracing, LabelsWithoutAUniformFrameAreRefused)
{
    const std::vector<std::string> rows = {"01", "10"};
    auto labels = labelsFromRows<std::int32_t>(rows, -1);
    std::vector<OutlineRecord> records;
    // The area's own edge has two labels, so as a frame of the inner pixels it is not uniform.
    EXPECT_THROW(traceOutlines(records, labels, IndexRect(1, 1, 1, 1), ProgressSpan()), std::invalid_argument);
    // A rectangle reaching the array's edge has no frame.
    EXPECT_THROW(traceOutlines(records, labels, IndexRect(-2, -2, 3, 3), ProgressSpan()), std::invalid_argument);
    EXPECT_THROW(traceSegmentOutlines(labels, IndexRect(-2, 0, 1, 1), 2.0f, kRawCorners, ProgressSpan()),
                 std::invalid_argument);
    EXPECT_TRUE(records.empty());
}

TEST(OutlineTracing, EveryProgressReportCanCancel)
{
    // Wide enough for the scan to report along the way, with enough segments for the shaping.
    blitz::Array<std::int32_t, 2> labels(blitz::Range(-2, 33), blitz::Range(-2, 301));
    labels = -1;
    const IndexRect area(0, 0, 31, 299);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 300; ++c)
            labels(r, c) = (r / 2) * 1000 + c / 3;
    blitz::Array<std::uint8_t, 2> mask(32, 300);
    mask = 1;

    const auto expectEveryReportCancels = [](const auto& run) {
        ProgressRecorder counter;
        run(ProgressSpan(&counter, 0.0f));
        EXPECT_GE(counter.reports(), 5);
        // Report 1 is the span's own, before the run starts.
        for (int n = 2; n <= counter.reports(); ++n) {
            SCOPED_TRACE(n);
            ProgressRecorder receiver;
            receiver.cancelAtReport = n;
            EXPECT_THROW(run(ProgressSpan(&receiver, 0.0f)), LmExCancel);
        }
    };
    expectEveryReportCancels([&](ProgressSpan span) { traceSegmentOutlines(labels, area, 2.0f, OutlineShaping{}, span); });
    expectEveryReportCancels([&](ProgressSpan span) { traceMaskOutlines(mask, span); });
}
