#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/blending/GenerateMask.h"
#include "engine/state/ClassificationState.h"
#include "tests/engine/ArrayOver.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/state/StateFixtures.h"
#include "tests/engine/state/StatusPictures.h"

namespace {

struct PassCall {
    char method; // 'C', 'M', 'O'
    IndexRect rect;
    int openPixels;     // in the pass (0x80) and not settled (0x40) within the rectangle
    float from, to;     // the span the pass was given
    bool sourceWorking; // the source stood in as the working colour image
};

int openPixels(const StatusArray& status, const IndexRect& r)
{
    int n = 0;
    for (int i = r.lboundRow; i <= r.uboundRow; ++i)
        for (int j = r.lboundColumn; j <= r.uboundColumn; ++j)
            n += (status(i, j) & 0xc0) == 0x80;
    return n;
}

bool anyMark(const StatusArray& status)
{
    return blitz::any(0 != (status & 0xc0));
}

BlendRegion region(const IndexRect& rect, char method, float ratio = 0.0f)
{
    BlendRegion r;
    r.rect = rect;
    r.useMembrane = method == 'M';
    r.usePalette = method == 'C';
    r.blendRatio = ratio;
    return r;
}

// A session image of status resolution, its status array, and output and source images at
// `scale` times its size (clipped to the given output size); passes that record their calls.
template <typename Format>
struct MaskFixture {
    using Pixel = typename Format::Pixel;
    using Image = blitz::Array<Pixel, 2>;
    using Sample = typename Format::Sample;

    MaskFixture(const StatusPicture& picture, int scale, int outputRows, int outputColumns)
        : status(statusFromPicture(picture)), state(makeImage(domainOf(status)), nullptr, true),
          source(outputRows, outputColumns), output(outputRows, outputColumns)
    {
        request.scale = {float(scale), float(scale)};
        for (int i = 0; i < outputRows; ++i)
            for (int j = 0; j < outputColumns; ++j)
                source(i, j) = Pixel(Sample(i), Sample(j), Sample(7), Sample(Format::fullScale));
        output = Pixel(1, 1, 1, 1);
        passes.choices = [this](const Image&, const Image& src, const BlendPassInputs& in, const BlendRegion&,
                                ProgressSpan span) {
            record('C', src, in, span);
            return choicesResult;
        };
        passes.blend = [this](const Image&, const Image&, const Image& working, const BlendPassInputs& in,
                              BlendMethod method, ProgressSpan span) {
            record(method == BlendMethod::Membrane ? 'M' : 'O', working, in, span);
            if (cancelInBlend)
                throw LmExCancel();
            return 0;
        };
        passes.feather = [this](const Image&, const Image&, const StatusArray&, ScalePair,
                                const std::vector<ForcedEdgeStroke>& s, float, ProgressSpan) {
            ++featherCalls;
            featheredStrokes = s;
            return 1;
        };
    }

    void record(char method, const Image& working, const BlendPassInputs& in, ProgressSpan span)
    {
        const IndexRect r = in.regionRect;
        calls.push_back({method, r, openPixels(in.status, r), span.from(), span.to(), working.numElements() != 0});
    }

    int run(ProgressSpan span = ProgressSpan())
    {
        return generateMask<Format>(state, output, source, status, request, strokes, regions, span, passes);
    }

    std::string methodOrder() const
    {
        std::string order;
        for (const PassCall& c : calls)
            order += c.method;
        return order;
    }

    StatusArray status;
    ClassificationState state;
    Image source;
    Image output;
    MaskRequest request;
    std::vector<ForcedEdgeStroke> strokes;
    std::vector<BlendRegion> regions;
    BlendPasses<Format> passes;
    std::vector<PassCall> calls;
    int choicesResult = 0;
    bool cancelInBlend = false;
    int featherCalls = 0;
    std::vector<ForcedEdgeStroke> featheredStrokes;
};

template <typename Format>
class GenerateMaskFormats : public ::testing::Test {};
using Formats = ::testing::Types<Output8, Output16, Output16Half>;
TYPED_TEST_SUITE(GenerateMaskFormats, Formats);

struct ScaleCase {
    int scale, outputRows, outputColumns;
    std::optional<IndexRect> callerRect;
    IndexRect written; // output pixels the run writes
};

// A one-sided mask settles at once: Keep only gives the source, Delete only a transparent
// result; either way only the scaled region of interest is written, clipped to the output.
TYPED_TEST(GenerateMaskFormats, OneSidedMasksWriteTheScaledRegionOfInterestOnly)
{
    using F = MaskFixture<TypeParam>;
    const ScaleCase cases[] = {
        {1, 5, 7, IndexRect(1, 2, 3, 4), IndexRect(1, 2, 3, 4)},
        {2, 9, 13, IndexRect(3, 4, 4, 6), IndexRect(6, 8, 8, 12)},
        {4, 20, 26, std::nullopt, IndexRect(0, 0, 19, 25)},
        {8, 33, 49, IndexRect(4, 6, 9, 9), IndexRect(32, 48, 32, 48)},
    };
    for (const char cls : {'K', 'D'}) {
        const StatusPicture picture(5, std::string(7, cls));
        for (const ScaleCase& c : cases) {
            SCOPED_TRACE(testing::Message() << cls << " scale " << c.scale);
            F f(picture, c.scale, c.outputRows, c.outputColumns);
            f.request.rect = c.callerRect;
            f.strokes.push_back({1.0f, {{0, 0}, {3, 3}}});
            testing::internal::CaptureStderr();
            ASSERT_EQ(f.run(), kMaskGenerated);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_TRUE(f.calls.empty());
            EXPECT_EQ(f.featherCalls, 0);
            for (int i = 0; i < c.outputRows; ++i)
                for (int j = 0; j < c.outputColumns; ++j) {
                    const auto got = f.output(i, j);
                    typename F::Pixel want(1, 1, 1, 1);
                    if (c.written.contains(i, j)) {
                        if (cls == 'K')
                            want = f.source(i, j);
                        else
                            want[kAlphaChannel] = 0;
                    }
                    ASSERT_TRUE(blitz::all(got == want)) << i << ',' << j;
                }
        }
    }
}

TYPED_TEST(GenerateMaskFormats, RunsTheMethodsInOrderEachOnThePixelsTheEarlierOnesLeft)
{
    MaskFixture<TypeParam> f({"KKKKKKK", "KBBBBBK", "KBBBBBK", "DBBBBBD", "DDDDDDD"}, 1, 5, 7);
    f.request.rect = IndexRect(0, 0, 3, 5);
    f.request.blendRatio = 0.2f;
    f.regions = {region(IndexRect(0, 0, 2, 3), 'M'), region(IndexRect(1, 2, 3, 5), 'C'),
                 region(IndexRect(3, 0, 3, 1), 'S', 0.5f), region(IndexRect(4, 0, 4, 6), 'C')};
    ProgressRecorder recorder;
    testing::internal::CaptureStderr();
    ASSERT_EQ(f.run(ProgressSpan(&recorder, 0.0f)), kMaskGenerated);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Choices---\n---Membrane---\n---Octaves---\n");
    // The second Choices region lies outside the caller's rectangle and is skipped.
    ASSERT_EQ(f.methodOrder(), "CMO");
    const PassCall& c = f.calls[0];
    const PassCall& m = f.calls[1];
    const PassCall& o = f.calls[2];
    EXPECT_EQ(c.rect, IndexRect(1, 2, 3, 5));
    EXPECT_EQ(c.openPixels, 12);
    EXPECT_EQ(m.rect, IndexRect(0, 0, 2, 3));
    EXPECT_EQ(m.openPixels, 12 - 4); // the overlap went to Choices
    EXPECT_EQ(o.rect, IndexRect(0, 0, 3, 5));
    EXPECT_EQ(o.openPixels, 24 - 12 - 8);
    // The passes share 0.1 to 0.95 of the span in proportion to their cost, in Octaves passes
    // over the ROI: Choices 12 and Membrane 1 + 1 / 12 (one relaxation sweep) over half of it,
    // Octaves 1.
    const float total = 6.0f + 0.5f * (1.0f + 1.0f / 12.0f) + 1.0f;
    EXPECT_FLOAT_EQ(c.from, 0.1f);
    EXPECT_FLOAT_EQ(c.to, 0.1f + 0.85f * 6.0f / total);
    EXPECT_FLOAT_EQ(m.to, 0.1f + 0.85f * (total - 1.0f) / total);
    EXPECT_FLOAT_EQ(o.to, 0.95f);
    EXPECT_TRUE(o.sourceWorking); // same extents as the session image
    EXPECT_FALSE(anyMark(f.status));
    EXPECT_EQ(f.featherCalls, 1);
}

TEST(GenerateMask, BlendRatioMapTakesEachRegionsValueUnderItsMaskLaterRegionsWinning)
{
    MaskFixture<Output8> f({"KKKK", "KBBK", "DBBD", "DDDD"}, 1, 4, 4);
    f.request.blendRatio = 0.2f;
    BlendRegion masked = region(IndexRect(0, 0, 1, 1), 'S', 0.5f);
    masked.mask.resize(2, 2);
    masked.mask = 0, 0, 0, 1;
    f.regions = {region(IndexRect(2, 2, 3, 3), 'S', 1.0f), region(IndexRect(0, 0, 1, 3), 'S', 7.0f), masked};
    blitz::Array<std::uint8_t, 2> seen;
    f.passes.blend = [&](const auto&, const auto&, const auto&, const BlendPassInputs& in, BlendMethod, ProgressSpan) {
        seen.reference(in.blendRatio.copy());
        return 0;
    };
    ASSERT_EQ(f.run(), kMaskGenerated);
    // The image's trunc(0.2 x 255) where no region lies; a ratio beyond 1 counts as 1; the
    // masked region wins only under its mask.
    EXPECT_EQ(bytesOf(seen), (std::vector<int>{255, 255, 255, 255, 255, 127, 255, 255, 51, 51, 255, 255, 51, 51,
                                               255, 255}));
}

TEST(GenerateMask, CommandRegionAloneIsBlendedWithinItsMask)
{
    MaskFixture<Output16> f({"KKKKKK", "KBBBBK", "KBBBBK", "DBBBBD", "DDDDDD"}, 2, 10, 12);
    BlendRegion target = region(IndexRect(1, 1, 3, 4), 'S');
    target.isTarget = true;
    target.mask.resize(3, 4);
    target.mask.reindexSelf(blitz::TinyVector<int, 2>(1, 1));
    target.mask = 0;
    target.mask(2, 2) = target.mask(2, 3) = target.mask(3, 2) = 1;
    f.regions = {region(IndexRect(0, 0, 4, 5), 'C'), target, region(IndexRect(0, 0, 4, 5), 'M')};
    testing::internal::CaptureStderr();
    ASSERT_EQ(f.run(), kMaskGenerated);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "---Octaves---\n");
    ASSERT_EQ(f.methodOrder(), "O");
    EXPECT_EQ(f.calls[0].rect, IndexRect(1, 1, 3, 4));
    EXPECT_EQ(f.calls[0].openPixels, 3);
    EXPECT_FALSE(f.calls[0].sourceWorking); // another resolution: the session image stands in
    ASSERT_EQ(f.regions.size(), 1u);
    EXPECT_TRUE(f.regions[0].isTarget);
    EXPECT_FALSE(anyMark(f.status));
}

TEST(GenerateMask, ForcedEdgesReachTheFeatheringInOutputCoordinates)
{
    MaskFixture<Output8> f({"KKKK", "KBBK", "DBBD", "DDDD"}, 2, 8, 8);
    f.strokes = {{3.0f, {{10.0f, 4.0f}, {12.0f, 4.0f}}}};
    ASSERT_EQ(f.run(), kMaskGenerated);
    ASSERT_EQ(f.featheredStrokes.size(), 1u);
    EXPECT_EQ(f.featheredStrokes[0].width, 6.0f);
    EXPECT_EQ(f.featheredStrokes[0].points, (std::vector<StrokePoint>{{21.0f, 9.0f}, {25.0f, 9.0f}}));
    EXPECT_EQ(f.strokes[0].points[0], (StrokePoint{21.0f, 9.0f})); // left scaled in place
}

TEST(GenerateMask, RegionOfInterestOutsideTheImageDoesNothing)
{
    MaskFixture<Output8> f({"K...", "...D"}, 1, 2, 4);
    f.request.rect = IndexRect(5, 5, 8, 8);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.run(), kNothingToGenerate);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(pictureOf(f.status), (StatusPicture{"K...", "...D"}));
    EXPECT_EQ(f.state.history.undoCount(), 0);
}

// The whole image records Auto fill in the session's history, to be undone by the user; a
// part of it fills in a history of its own and takes the fill back before it returns.
TEST(GenerateMask, WholeImageKeepsItsAutoFillUndoablePartsTakeItBack)
{
    const StatusPicture before{"KK....", "KK....", "......", "......"};
    {
        MaskFixture<Output8> f(before, 1, 4, 6);
        testing::internal::CaptureStdout();
        ASSERT_EQ(f.run(), kMaskGenerated);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(pictureOf(f.status), (StatusPicture{"KKDDDD", "KKDDDD", "DDDDDD", "DDDDDD"}));
        EXPECT_EQ(f.state.history.undoCount(), 1);
        f.state.undo();
        EXPECT_EQ(pictureOf(f.status), before);
    }
    {
        MaskFixture<Output8> f(before, 1, 4, 6);
        f.request.rect = IndexRect(0, 0, 2, 3);
        testing::internal::CaptureStdout();
        ASSERT_EQ(f.run(), kMaskGenerated);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "nUndo 1\n");
        EXPECT_EQ(f.methodOrder(), "O");
        EXPECT_EQ(pictureOf(f.status), before);
        EXPECT_EQ(f.state.history.undoCount(), 0);
    }
}

// A method that gives up is a failure, whatever the forced edges: the run answers it, keeps
// none of its status changes and draws nothing more.
TEST(GenerateMask, MethodThatGivesUpFailsTheRunAndRestoresTheStatuses)
{
    const StatusPicture before{"KK....", "KK....", "......", "......"};
    MaskFixture<Output8> f(before, 1, 4, 6);
    f.regions = {region(IndexRect(0, 0, 3, 5), 'C')};
    f.strokes = {{2.0f, {{0, 0}, {3, 5}}}};
    f.choicesResult = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.run(), kBlendMethodFailed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.methodOrder(), "CO");
    EXPECT_EQ(f.featherCalls, 0);
    EXPECT_EQ(pictureOf(f.status), before);
    EXPECT_EQ(f.state.history.redoCount(), 0);
}

TEST(GenerateMask, CancelTakesBackEverythingEvenAFullHistoryAndAnAutoFillInProgress)
{
    const StatusPicture before{"KK....", "KK....", "......", "......"};
    {
        // The session's history is full: opening the fill's group keeps its count.
        MaskFixture<Output8> f(before, 1, 4, 6);
        for (int k = 0; k < f.state.history.capacity(); ++k)
            f.state.history.beginGroup();
        f.cancelInBlend = true;
        EXPECT_THROW(f.run(), LmExCancel);
        EXPECT_EQ(pictureOf(f.status), before);
        EXPECT_FALSE(anyMark(f.status));
    }
    {
        // The cancel comes from Auto fill's own report, after its commit.
        MaskFixture<Output8> f(before, 1, 4, 6);
        f.request.rect = IndexRect(0, 0, 2, 5);
        ProgressRecorder canceller;
        canceller.cancelAtReport = 3;
        EXPECT_THROW(f.run(ProgressSpan(&canceller, 0.0f)), LmExCancel);
        EXPECT_EQ(pictureOf(f.status), before);
    }
}

// Regions reaching past the status array, or masks smaller than their rectangles, are cut
// to what exists before any view is taken.
TEST(GenerateMask, RegionsAreClippedToTheStatusArrayAndTheirMasks)
{
    MaskFixture<Output8> f({"KKKK", "KBBK", "DBBD", "DDDD"}, 1, 4, 4);
    BlendRegion wide = region(IndexRect(-3, -3, 9, 9), 'C');
    wide.mask.resize(blitz::Range(-3, 9), blitz::Range(-3, 9));
    wide.mask = 1;
    BlendRegion shortMask = region(IndexRect(0, 0, 3, 3), 'M');
    shortMask.mask.resize(2, 2);
    shortMask.mask = 1;
    BlendRegion target = region(IndexRect(2, 2, 12, 12), 'S');
    f.regions = {wide, shortMask};
    ASSERT_EQ(f.run(), kMaskGenerated);
    ASSERT_EQ(f.methodOrder(), "CMO");
    EXPECT_EQ(f.calls[0].rect, IndexRect(0, 0, 3, 3));
    EXPECT_EQ(f.calls[1].rect, IndexRect(0, 0, 1, 1));

    MaskFixture<Output8> g({"KKKK", "KBBK", "DBBD", "DDDD"}, 1, 4, 4);
    target.isTarget = true;
    g.regions = {target};
    ASSERT_EQ(g.run(), kMaskGenerated);
    ASSERT_EQ(g.methodOrder(), "O");
    EXPECT_EQ(g.calls[0].rect, IndexRect(2, 2, 3, 3));
}

} // namespace
