// What a colour-map count gathers from the open document.
#include "support/DocumentFixture.h"
#include "support/ModelTestSupport.h"
#include "support/BoxPatch.h"

#include "model/GmStatusArray.h"
#include "ui/colourworkspace/ColourMapModel.h"

#include <QPainter>

namespace {

class ColourMapInputsTest : public DocumentFixture {
protected:
    // The active patch is set on the process's document and points to a local of the test body.
    // Clearing it here keeps the next test from meeting that pointer, also when an ASSERT ends the
    // body early.
    ~ColourMapInputsTest() override { GmModelTestAccess::setActiveTarget(nullptr, nullptr); }
};

TEST_F(ColourMapInputsTest, TheWorkingImageTheStatusSnapshotAndTheActivePatchsMask)
{
    EXPECT_TRUE(gatherColourMapInputs(*GmModel::instance()).colours.isNull()) << "no image, nothing to count";

    QImage pixels(40, 30, QImage::Format_ARGB32);
    pixels.fill(qRgb(30, 60, 90));
    TwSourceImage* source = openPixels(pixels);
    ASSERT_TRUE(source);
    ColourMapInputs inputs = gatherColourMapInputs(*GmModel::instance());
    // Equal constBits mean one shared buffer. constBits is used because bits() would detach the
    // image and make the addresses differ.
    EXPECT_EQ(inputs.colours.constBits(), source->workspaceImage().constBits()) << "a shallow copy";
    ASSERT_FALSE(inputs.statuses.isNull());
    EXPECT_EQ(inputs.statuses.constBits(), model()->statusArray()->overlay().constBits())
        << "the snapshot taken while no command ran";
    EXPECT_NE(inputs.statuses.constBits(), model()->statusImage()->constBits()) << "never the engine's own buffer";
    EXPECT_TRUE(inputs.mask.isNull());

    BoxPatch patch(QRectF(4, 5, 10, 8));
    GmModelTestAccess::setActiveTarget(&patch, nullptr);
    inputs = gatherColourMapInputs(*GmModel::instance());
    const QImage* mask = patch.maskImage();
    ASSERT_TRUE(mask && !mask->isNull());
    EXPECT_EQ(inputs.mask, *mask);
    // QImage's comparison looks at the pixels and not at the offset, so the mask's position needs
    // its own check.
    EXPECT_EQ(inputs.mask.offset(), mask->offset());

    // A count at the next paint sees only the patch's pixels.
    int inside = 0;
    for (int y = 0; y < mask->height(); ++y)
        for (int x = 0; x < mask->width(); ++x)
            inside += mask->pixelIndex(x, y) != 0;
    ColourMapModel colourMap;
    // The model calls this function during the paint, so the patch must still be active then.
    colourMap.gatherInputs = [] { return gatherColourMapInputs(*GmModel::instance()); };
    colourMap.markRebuild();
    QImage device(256, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&device);
    colourMap.paint(painter, ColourMapModel::ColourMap, Qt::black);
    // The picture has one colour, so whatever is counted falls into a single bin. Its count must
    // equal the mask's set pixels, and being below 40 * 30 shows that the mask took effect.
    ASSERT_EQ(colourMap.bins().size(), 1u);
    EXPECT_EQ(colourMap.bins()[0].second.count, uint32_t(inside));
    EXPECT_LT(inside, 40 * 30);
}

} // namespace
