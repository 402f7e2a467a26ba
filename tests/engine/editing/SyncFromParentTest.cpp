/*
 * Fills a parent state's analysis products by hand, builds a child state on a window of the same
 * image, and checks what the child holds after syncFromParent. The child reads the products
 * through windows that keep the parent's row and column indices, while parameters and scalar
 * results are compared by value. The child starts with values of its own, so that replaced and
 * kept members can be told apart.
 */
#include <gtest/gtest.h>

#include "engine/state/ClassificationState.h"
#include "tests/engine/state/StateFixtures.h"

namespace {

// A parent over a 6 x 8 image with every analysis product filled with distinct values,
// and a borrowing sub-session over rows 2-4, columns 3-6.
class SyncFromParentTest : public ::testing::Test {
protected:
    static constexpr IndexRect kImage{0, 0, 5, 7};
    static constexpr IndexRect kPatch{2, 3, 4, 6};

    SyncFromParentTest()
    {
        // The gradient and segment arrays are larger than the image, so their image-sized views
        // are windows into bigger storage, unlike the other products.
        const IndexRect grown = dilateRect(kImage, IndexRect(0, 0, 4, 4));
        parent.analysisImage.resize(blitz::Range(0, 5), blitz::Range(0, 7));
        parent.gradientImage.resize(blitz::Range(grown.lboundRow, grown.uboundRow),
                                    blitz::Range(grown.lboundColumn, grown.uboundColumn));
        // Has to follow the resize, which gives the array new storage; a view taken earlier would
        // stay on the old block.
        parent.gradientView.reference(viewOf(parent.gradientImage, kImage));
        parent.widthView.resize(blitz::Range(0, 5), blitz::Range(0, 7));
        parent.segmentLabels.resize(blitz::Range(grown.lboundRow, grown.uboundRow),
                                    blitz::Range(grown.lboundColumn, grown.uboundColumn));
        parent.segmentLabelView.reference(viewOf(parent.segmentLabels, kImage));
        parent.classLabelView.resize(blitz::Range(0, 5), blitz::Range(0, 7));
        for (int r = 0; r <= 5; ++r)
            for (int c = 0; c <= 7; ++c) {
                // The value tells its cell: (3, 5) holds 35. The largest, 57 at (5, 7), still fits
                // eight bits after the 2 added for the width.
                const int v = 10 * r + c;
                parent.analysisImage(r, c) = AnalysisPixel(v, v, v, v, v, v);
                parent.gradientView(r, c) = GradientRecord(v, v + 1, v + 2);
                parent.widthView(r, c) = std::uint8_t(v + 2);
                parent.segmentLabelView(r, c) = v;
                parent.classLabelView(r, c) = v % 3;
            }
        parent.params.imageTol = 1.5f;
        parent.params.resolution = 12;
        parent.partitionLevel = 3;
        parent.classCount = 3;
        parent.gradientScale = 0.25f;
        // Stale settings that the sync must overwrite: the resolution with the parent's 12, and
        // the stage entry with the unset value.
        child.params.resolution = 99;
        child.stageParams[4] = parent.params;
        // Storage of the child's own, 10 x 10 so that it matches no array of the parent.
        child.segmentLabels.resize(blitz::Range(0, 9), blitz::Range(0, 9));
    }

    blitz::Array<ImagePixel8, 2> image = makeImage(kImage);
    // The declaration order matters: both states are built from image, and the child takes the
    // parent's address, so it must be built after the parent and destroyed before it.
    ClassificationState parent{image, nullptr, true};
    ClassificationState child{viewOf(image, kPatch), &parent, false};
};

TEST_F(SyncFromParentTest, TheSubSessionSeesTheParentsProductsThroughSharedWindows)
{
    child.syncFromParent();
    EXPECT_EQ(child.analysisRect, kPatch);
    EXPECT_EQ(domainOf(child.analysisImage), kPatch);
    EXPECT_EQ(domainOf(child.classLabelView), kPatch);
    EXPECT_EQ(domainOf(child.segmentLabelView), kPatch);
    EXPECT_EQ(domainOf(child.gradientView), kPatch);
    EXPECT_EQ(domainOf(child.widthView), kPatch);
    // The gradient storage keeps the parent's full extent; only the view is cut to the patch.
    EXPECT_EQ(domainOf(child.gradientImage), domainOf(parent.gradientImage));
    EXPECT_EQ(child.analysisImage(3, 5)[0], 35);
    EXPECT_EQ(child.segmentLabelView(4, 6), 46);
    EXPECT_EQ(child.classLabelView(2, 3), 23 % 3);
    // Cell (2, 6) has v = 26, and component 1 was filled with v + 1.
    EXPECT_EQ(child.gradientView(2, 6)[1], 27);
    EXPECT_EQ(child.widthView(4, 3), 45);

    // Windows, not copies: what the parent rewrites in place shows at once.
    parent.classLabelView(3, 4) = 2;
    parent.analysisImage(3, 4)[5] = 200;
    EXPECT_EQ(child.classLabelView(3, 4), 2);
    EXPECT_EQ(child.analysisImage(3, 4)[5], 200);

    EXPECT_EQ(child.params, parent.params);
    for (const ClassificationParams& p : child.stageParams)
        EXPECT_EQ(p, kUnsetClassificationParams);
    EXPECT_EQ(child.partitionLevel, 3);
    EXPECT_EQ(child.classCount, 3);
    EXPECT_EQ(child.gradientScale, 0.25f);
    // The segment storage of its own is left as it was.
    EXPECT_EQ(child.segmentLabels.extent(0), 10);
}

TEST_F(SyncFromParentTest, WithoutASegmentationTheSegmentLabelsAreEmptied)
{
    // The constructor's 1.5 counts as segmented and 1.0 does not. The child's own 10 x 10 labels
    // must go too, or old labels would remain beside an empty view.
    parent.params.imageTol = 1.0f;
    child.syncFromParent();
    EXPECT_EQ(child.segmentLabelView.size(), 0);
    EXPECT_EQ(child.segmentLabels.size(), 0);
    EXPECT_EQ(domainOf(child.classLabelView), kPatch);
}

} // namespace
