/*
 * Checks that a whole image analysis, from filtering through segmentation to the partition into
 * colour classes, gives consistent labels, redoes just the stages a change reaches, and recovers
 * after a cancel. Each test builds its own synthetic state, 48 rows by 64 columns with the columns
 * starting at 5, so code that assumes zero-based indices shows up. Where a state is analysed
 * twice, the first run fills its products and stage parameters, and the second is judged by what
 * it rewrites or by equality with an undisturbed run. Progress receivers either record the reports
 * or throw at a chosen fraction. The SegmentationStage tests call the segmentation's own functions
 * directly.
 */
#include "engine/analysis/classification/AnalyseImage.h"

#include "engine/analysis/classification/SegmentationStage.h"
#include "engine/base/ProcessorCount.h"
#include "engine/base/WorkerThreads.h"
#include "engine/state/ClassificationState.h"

#include "AnalyseImageFixture.h"
#include "tests/engine/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

using classification::analyse;
using fixture::AnalysedImage;
using fixture::RecomputeProbes;

namespace {

// Cancels at the first report that falls inside [from, to].
struct CancelInRange : orvane::utility::IiUI {
    float from;
    float to;
    // Set just before the throw, so a test can tell that a report really fell inside the range. It
    // also lets later reports through, which makes this a single cancel.
    bool cancelled = false;
    CancelInRange(float a, float b) : from(a), to(b) {}
    void setProgress(float f, const char*) override
    {
        if (!cancelled && f >= from && f <= to) {
            cancelled = true;
            throw LmExCancel();
        }
    }
};

// The engine interface's span: 0 to 0.72 of the operation (reports 0 as the operation starts).
ProgressSpan operationSpan(orvane::utility::IiUI* receiver)
{
    ProgressSpan whole(receiver, 0.0f);
    // The parts multiply: 0.9 of the whole, then 0.8 of that, ends at 0.72. The fraction helpers
    // below rely on this figure.
    return whole.sub(0.9f).sub(0.8f);
}

// Where fraction f of the analysis span lies in the operation.
float operationFraction(float f) { return 0.72f * f; }

// Where fraction f of the segmentation's part lies in the operation.
float segmentationFraction(float f)
{
    // Interpolates between the end of the filtering and the end of the segmentation, so 0 gives
    // the first boundary and 1 the second, and then scales the result by 0.72.
    return operationFraction((1.0f - f) * classification::kFilteringEnd + f * classification::kSegmentationEnd);
}

// Copying a Blitz array by construction shares its elements; copy() gives the result storage of
// its own, which later changes to the source cannot reach.
blitz::Array<std::int32_t, 2> copyOf(const blitz::Array<std::int32_t, 2>& a) { return a.copy(); }

bool sameLabels(const blitz::Array<std::int32_t, 2>& a, const blitz::Array<std::int32_t, 2>& b)
{
    // The domains are compared first because the element-wise comparison needs arrays of the same
    // shape; on a mismatch it is not evaluated.
    return domainOf(a) == domainOf(b) && blitz::all(a == b);
}

TEST(AnalyseImage, SegmentsAPhotographAndPartitionsItsSegments)
{
    AnalysedImage s;
    ProgressRecorder progress;
    const ProgressSpan span = operationSpan(&progress);
    // Drops the 0 reported while the span was set up, so that front() below is the first report
    // made by the analysis itself.
    progress.fractions.clear();
    analyse(s.state, nullptr, span);
    const ClassificationState& state = s.state;

    EXPECT_EQ(state.filterStage, 2);
    EXPECT_EQ(state.analysisRect, s.area);
    EXPECT_GE(state.segmentCount, 3); // two halves and the disc, maybe a sliver on a border
    EXPECT_EQ(domainOf(state.segmentLabelView), s.area);
    EXPECT_GE(blitz::min(state.segmentLabelView), 0);
    EXPECT_LT(blitz::max(state.segmentLabelView), state.segmentCount);
    // A segment never splits between colour classes.
    EXPECT_EQ(domainOf(state.classLabelView), s.area);
    EXPECT_GT(state.classCount, 0);
    for (int r = s.area.lboundRow; r <= s.area.uboundRow; ++r)
        for (int c = s.area.lboundColumn + 1; c <= s.area.uboundColumn; ++c) {
            // Compares horizontal neighbours only. The column loop starts one past the lower
            // bound, which keeps c - 1 inside the arrays.
            if (state.segmentLabelView(r, c) == state.segmentLabelView(r, c - 1)) {
                ASSERT_EQ(state.classLabelView(r, c), state.classLabelView(r, c - 1));
            }
        }
    // After a complete run each stage has recorded the current parameters; the next test builds on
    // this, since a repeated analysis with nothing changed must rewrite nothing.
    for (const ClassificationParams& p : state.stageParams)
        EXPECT_EQ(p, state.params);

    // Outside an operation the filters, whose workers report only while their starter waits
    // within one, report nothing; the stages after them fill the span up to its end in order.
    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_GE(progress.fractions.front(), operationFraction(classification::kFilteringEnd) - 1e-6f);
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    EXPECT_LE(progress.fractions.back(), 0.72f + 1e-6f);
    // The partition reports its first row.
    EXPECT_GT(progress.fractions.back(), operationFraction(classification::kSegmentationEnd));
}

TEST(AnalyseImage, ARepeatedAnalysisRecomputesOnlyWhatItsChangedParametersReach)
{
    struct Case {
        const char* change;
        void (*apply)(ClassificationState&);
        bool filter, histograms, modes, gradient, widths, labels;
    };
    // The flags follow the order of the stages, and a change reaches the first stage that depends
    // on it and those after it. Raising the feature tolerance from 1.1 to 1.3, for instance, keeps
    // the filtered image and the histograms but redoes the modes, gradient, widths and labels. The
    // focus change is expected to redo none of them.
    const Case cases[] = {
        {"nothing", [](ClassificationState&) {}, false, false, false, false, false, false},
        {"image tolerance", [](ClassificationState& s) { s.params.imageTol = 1.7f; },
         false, false, false, false, false, true},
        {"focus", [](ClassificationState& s) { s.params.focus = 2.0f; }, false, false, false, false, false, false},
        {"in-focus edge width", [](ClassificationState& s) { s.params.inFocusEdgeWidth = 3; },
         false, false, false, false, true, true},
        {"feature tolerance", [](ClassificationState& s) { s.params.featureTol = 1.3f; },
         false, false, true, true, true, true},
        {"colour bits", [](ClassificationState& s) { s.params.colourBits = 5; }, false, true, true, true, true, true},
        {"filtered image discarded", [](ClassificationState& s) { s.filterStage = 0; },
         true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        AnalysedImage s;
        analyse(s.state, nullptr, ProgressSpan());
        // The probes overwrite elements of finished products, so they must be set after the first
        // analysis and before the second. A mark that survives the second run means its pass was
        // skipped.
        const RecomputeProbes probes(s.state);

        c.apply(s.state);
        analyse(s.state, nullptr, ProgressSpan());

        EXPECT_EQ(probes.filterRebuilt(), c.filter);
        EXPECT_EQ(probes.histogramsRebuilt(), c.histograms);
        EXPECT_EQ(probes.modesRebuilt(), c.modes);
        EXPECT_EQ(probes.gradientRebuilt(), c.gradient);
        EXPECT_EQ(probes.widthsRebuilt(), c.widths);
        EXPECT_EQ(probes.labelsRebuilt(), c.labels);
        // Holds for the focus case too: the stages take over the new parameters even when no
        // product had to be rewritten.
        for (const ClassificationParams& p : s.state.stageParams)
            EXPECT_EQ(p, s.state.params);
    }
}

TEST(AnalyseImage, AnInterruptedStageLeavesTheEarlierOnesAndIsRedoneNextTime)
{
    AnalysedImage reference;
    analyse(reference.state, nullptr, ProgressSpan());

    struct Case {
        const char* stage;
        float from, to; // of the 0 .. 0.72 operation span
    };
    // The colour levels are built beside the segmentation: a cancel in its first passes waits for them.
    for (const Case& c : {Case{"first segmentation passes", segmentationFraction(0.0f) + 1e-6f,
                               segmentationFraction(classification::kModeSearchesEnd)},
                          Case{"segmentation", segmentationFraction(classification::kModeSearchesEnd),
                               segmentationFraction(0.99f)},
                          Case{"partition", segmentationFraction(1.0f) + 1e-6f, 0.72f}}) {
        // The ranges that start at a boundary begin 1e-6 above it, so a report that merely ends
        // the preceding stage does not trigger the cancel.
        SCOPED_TRACE(c.stage);
        AnalysedImage s;
        CancelInRange cancel(c.from, c.to);
        EXPECT_THROW(analyse(s.state, nullptr, operationSpan(&cancel)), LmExCancel);
        ASSERT_TRUE(cancel.cancelled);

        // The filtered image is kept with its marker; what follows the cancelled stage never ran.
        EXPECT_EQ(s.state.filterStage, 2);
        EXPECT_EQ(domainOf(s.state.analysisImage), s.area);
        // Both sides are truth values. A cancel in the partition finds every entry already equal
        // to the current parameters, while a cancel in the segmentation must leave every entry
        // different, or the next run would skip unfinished work.
        for (const ClassificationParams& p : s.state.stageParams)
            EXPECT_EQ(p == s.state.params, std::strcmp(c.stage, "partition") == 0);
        // Labels appear only once the segmentation has finished: the view is empty after a cancel
        // inside it and filled after one in the partition.
        EXPECT_EQ(s.state.segmentLabelView.numElements() == 0, std::strcmp(c.stage, "partition") != 0);

        analyse(s.state, nullptr, ProgressSpan());
        EXPECT_TRUE(sameLabels(s.state.segmentLabelView, reference.state.segmentLabelView));
        EXPECT_TRUE(sameLabels(s.state.classLabelView, reference.state.classLabelView));
        EXPECT_EQ(s.state.classCount, reference.state.classCount);
    }
}

TEST(AnalyseImage, GivesTheSameLabelsWhetherTheColourLevelsAreBuiltBesideTheSegmentationOrBefore)
{
    AnalysedImage one;
    {
        // The inner block ends this object's lifetime before the loop below creates its own
        // processor counts.
        const orvane::utility::ForcedProcessorCount single(1);
        analyse(one.state, nullptr, ProgressSpan());
    }
    for (int processors : {2, 8}) {
        SCOPED_TRACE(processors);
        const orvane::utility::ForcedProcessorCount count(processors);
        AnalysedImage several;
        analyse(several.state, nullptr, ProgressSpan());
        // The comparison is exact, so the numbering of the segments must also be independent of
        // the number of processors, not just their shapes.
        EXPECT_TRUE(sameLabels(several.state.segmentLabelView, one.state.segmentLabelView));
        EXPECT_TRUE(sameLabels(several.state.classLabelView, one.state.classLabelView));
        EXPECT_EQ(several.state.classCount, one.state.classCount);
    }
}

TEST(AnalyseImage, AMaskTakesTheSegmentsOutsideItAwayBeforeThePartition)
{
    AnalysedImage unmasked;
    analyse(unmasked.state, nullptr, ProgressSpan());
    const blitz::Array<std::int32_t, 2> labels = copyOf(unmasked.state.segmentLabelView);

    const IndexRect area = unmasked.area;
    StatusArray leftHalf(blitz::Range(area.lboundRow, area.uboundRow), blitz::Range(area.lboundColumn, area.uboundColumn));
    leftHalf = 0;
    const int split = area.lboundColumn + 20;
    // With split at 25, columns 5 to 24 get 7 and columns 25 to 68 stay 0. The expectations below
    // count 7 as inside, so a mask need not hold 1.
    leftHalf(blitz::Range::all(), blitz::Range(area.lboundColumn, split - 1)) = 7;
    // Without copy() both arrays would share their elements, and the zeroing on the next line
    // would empty leftHalf as well.
    StatusArray nowhere = leftHalf.copy();
    nowhere = 0;

    AnalysedImage s;
    analyse(s.state, &leftHalf, ProgressSpan());
    // The mask works pixel by pixel: the disc spans columns 11 to 29, so the split cuts through
    // it. Its inner part keeps the label it had without a mask, as nothing is renumbered, and the
    // rest becomes -1.
    for (int r = area.lboundRow; r <= area.uboundRow; ++r)
        for (int c = area.lboundColumn; c <= area.uboundColumn; ++c)
            ASSERT_EQ(s.state.segmentLabelView(r, c), c < split ? labels(r, c) : -1) << r << "," << c;
    EXPECT_EQ(domainOf(s.state.classLabelView), area);

    AnalysedImage t;
    // A mask that leaves no segment at all is valid input: the analysis still completes and gives
    // class labels over the full area.
    analyse(t.state, &nowhere, ProgressSpan());
    EXPECT_TRUE(blitz::all(-1 == t.state.segmentLabelView));
    EXPECT_EQ(domainOf(t.state.classLabelView), area);
}

TEST(AnalyseImage, AMaskThatDoesNotLieOverTheLabelsIsRefused)
{
    AnalysedImage unmasked;
    analyse(unmasked.state, nullptr, ProgressSpan());
    const IndexRect area = unmasked.area;

    // This mask has the right size but lies one row too low; the next one starts at the right
    // place but lacks the last column. Both position and extent must therefore match.
    StatusArray shifted(blitz::Range(area.lboundRow + 1, area.uboundRow + 1),
                        blitz::Range(area.lboundColumn, area.uboundColumn));
    StatusArray narrower(blitz::Range(area.lboundRow, area.uboundRow),
                         blitz::Range(area.lboundColumn, area.uboundColumn - 1));
    for (StatusArray* mask : {&shifted, &narrower}) {
        *mask = 0;
        AnalysedImage s;
        EXPECT_THROW(analyse(s.state, mask, ProgressSpan()), std::invalid_argument);
        // The refusal comes after the segmentation, whose complete, unrestricted labels stay in
        // the state.
        EXPECT_TRUE(sameLabels(s.state.segmentLabelView, unmasked.state.segmentLabelView));
    }

    // Without a segmentation there are no labels to restrict: the mask is not read.
    AnalysedImage s;
    s.state.params.imageTol = 1.0f;
    // The same mask that was refused above passes here, and the class labels still cover the whole
    // area.
    analyse(s.state, &narrower, ProgressSpan());
    EXPECT_EQ(s.state.segmentLabelView.numElements(), 0);
    EXPECT_EQ(domainOf(s.state.classLabelView), area);
}

TEST(AnalyseImage, OutlinesFollowTheSegmentBordersInImageCoordinates)
{
    AnalysedImage s;
    analyse(s.state, nullptr, ProgressSpan());
    s.state.vMdPt = 6; // keep the traced corners
    s.state.vSmplf = 0.0f;
    s.state.vSmth = 0.0f;
    const std::vector<FloatPolyline> outlines = classification::traceOutlines(s.state, ProgressSpan());

    ASSERT_FALSE(outlines.empty());
    const IndexRect& a = s.area;
    for (const FloatPolyline& line : outlines)
        for (const FloatPoint& p : line) {
            ASSERT_GE(p.row, float(a.lboundRow));
            // Outline points are pixel corners, so the upper bounds are one past the last pixel:
            // rows 0 to 47 have corners 0 to 48.
            ASSERT_LE(p.row, float(a.uboundRow + 1));
            ASSERT_GE(p.column, float(a.lboundColumn));
            ASSERT_LE(p.column, float(a.uboundColumn + 1));
            // A corner between two pixels of one segment lies on no border.
            const int r = int(p.row);
            const int c = int(p.column);
            // Only corners strictly inside the area have all four surrounding pixels; on the outer
            // edge the lookups below would leave the label array.
            if (r > a.lboundRow && r <= a.uboundRow && c > a.lboundColumn && c <= a.uboundColumn) {
                const auto& l = s.state.segmentLabelView;
                const bool uniform = l(r - 1, c - 1) == l(r - 1, c) && l(r - 1, c) == l(r, c - 1) &&
                                     l(r, c - 1) == l(r, c);
                ASSERT_FALSE(uniform) << p.row << "," << p.column;
            }
        }

    s.state.params.imageTol = 1.0f;
    // The labels of the earlier analysis are still in the state, so the empty result follows from
    // the parameter and not from missing labels.
    EXPECT_TRUE(classification::traceOutlines(s.state, ProgressSpan()).empty());
}

TEST(SegmentationStage, WithNoChannelEnabledOnlyTheSpanEndIsReported)
{
    AnalysedImage s;
    s.state.channelEnabled.fill(false);
    ProgressRecorder progress;
    ProgressSpan span(&progress, 0.0f);
    span.sub(0.3f);
    classification::segment(s.state, span.sub(0.9f));
    EXPECT_EQ(progress.fractions, (std::vector<float>{0.0f, 0.9f}));
    EXPECT_FALSE(s.state.cellGrid);
}

TEST(SegmentationStage, AGridOfTheSameSizeIsRebasedWithItsHistograms)
{
    AnalysedImage s;
    analyse(s.state, nullptr, ProgressSpan());
    // The copy shares the cells but has its own bounds, so it still gives the old lower bound
    // after the grid has been rebased.
    const blitz::Array<classification::ChannelHistograms, 2> before = s.state.cellGrid->cells;
    const std::int32_t* firstBins = before(before.lbound(0), before.lbound(1))[0].binData;

    // The same image two cells further down: the channels are current, so nothing is rebuilt.
    const int step = 2 * s.state.params.resolution;
    // Moves both row bounds by 4, from 0 to 47 into 4 to 51, and leaves the columns alone. With a
    // resolution of 2 that is two cells.
    s.state.analysisRect = translateRect(s.state.analysisRect, IndexRect(step, 0, step, 0));
    EXPECT_FALSE(classification::updateHistograms(s.state, ProgressSpan()));
    const blitz::Array<classification::ChannelHistograms, 2>& after = s.state.cellGrid->cells;
    EXPECT_EQ(after.lbound(0), before.lbound(0) + 2);
    // The same address shows that the histogram's storage was carried over and not built again.
    EXPECT_EQ(after(after.lbound(0), after.lbound(1))[0].binData, firstBins);
}

} // namespace

namespace {

TEST(SegmentationStage, ReportsEachPassWithinItsPart)
{
    AnalysedImage s;
    analyse(s.state, nullptr, ProgressSpan());
    s.state.stageParams.fill(kUnsetClassificationParams); // every pass runs again

    ProgressRecorder progress;
    // The segmentation gets the whole span here, so the reports compare directly with its own pass
    // boundaries, without the 0.72 scaling used above.
    classification::segment(s.state, ProgressSpan(&progress, 0.0f));

    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    const auto reported = [&](float f) {
        return std::any_of(progress.fractions.begin(), progress.fractions.end(),
                           [f](float g) { return std::abs(g - f) < 1e-6f; });
    };
    using namespace classification;
    EXPECT_TRUE(reported(kCellHistogramsEnd)) << "the cell histograms end their part";
    for (int c = 0; c < 6; ++c) {
        // Each of the six channels owns a sixth of the mode searches and is expected to report at
        // 99% of it: channel 0 at 0.165, channel 5 at about 0.998.
        const float t = (float(c) + 0.99f) / 6.0f;
        EXPECT_TRUE(reported((1.0f - t) * kCellHistogramsEnd + t * kModeSearchesEnd))
            << "channel " << c << "'s mode search";
    }
    const auto reportedWithin = [&](float from, float to) {
        // The lower bound is excluded, so the report that ends one pass cannot pass for one made
        // by the next.
        return std::any_of(progress.fractions.begin(), progress.fractions.end(),
                           [=](float g) { return g > from + 1e-6f && g <= to + 1e-6f; });
    };
    EXPECT_TRUE(reportedWithin(kModeSearchesEnd, kGradientEnd)) << "the gradient's part";
    EXPECT_TRUE(reportedWithin(kGradientEnd, kEdgeWidthsEnd)) << "the edge widths' part";
    // The labelling has the rest and reports only from inside its flood.
    EXPECT_LE(progress.fractions.back(), 1.0f);
}

} // namespace
