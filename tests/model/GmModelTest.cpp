// The document model's singleton, coordinates, descriptors, queries and repaint requests.
#include "support/ModelTestSupport.h"

#include "model/BlendOpts.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"

#include <QAction>
#include <QSignalSpy>

namespace {

// Sets images and divisor on the model directly, through GmModelTestAccess, so conversions and
// queries can be checked without opening a document. The model gets bare pointers; the images
// belong to the fixture.
class GmModelTest : public ModelTest {
protected:
    // The destructor body runs before the members are destroyed, so the model lets go of both
    // images while they still exist.
    ~GmModelTest() override { GmModelTestAccess::setImages(nullptr, nullptr); }

    // Opens `pixels` as source and output (a copy of it) at `resolution`.
    void open(const QImage& pixels, int resolution)
    {
        source = loadedImage(pixels);
        output = std::make_unique<TwSourceImage>(*source);
        GmModelTestAccess::setImages(source.get(), output.get());
        GmModelTestAccess::setResolution(resolution);
    }

    std::unique_ptr<TwSourceImage> source;
    std::unique_ptr<TwSourceImage> output;
};

// Colours that differ from pixel to pixel, so neighbouring working pixels differ too.
QImage gradient(int width, int height)
{
    // Red and green grow with x and y and stay below 255, while blue mixes both. In an 8 x 12
    // picture, pixel (3, 5) gets red 3 * 255 / 8 = 95, green 5 * 255 / 12 = 106 and blue 21 + 65 =
    // 86.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * 7 + y * 13) % 256));
    return image;
}

TEST_F(GmModelTest, InstanceIsOneModelUntilDestroyedThenAFreshOne)
{
    GmModel* first = GmModel::instance();
    EXPECT_EQ(GmModel::instance(), first);
    // A divisor other than 1 is set so that reading 1 from the fresh model proves the state was
    // reset.
    GmModelTestAccess::setResolution(4);
    auto* stroke = reinterpret_cast<GmBrushing*>(&first); // listed only, never used
    first->addBrushing(stroke);
    // The address of another local is a pointer value sure to differ from the listed one. Neither
    // points to a real stroke, so both may only be compared, never dereferenced.
    first->removeBrushing(reinterpret_cast<GmBrushing*>(&stroke));
    EXPECT_EQ(first->brushings().size(), 1) << "removing an unlisted stroke changes nothing";

    // From here on, first dangles. The new model may be given the same address, so the test
    // compares state and not pointers.
    GmModel::destroyInstance();
    GmModel* fresh = GmModel::instance();
    EXPECT_EQ(fresh->resolution(), 1);
    EXPECT_TRUE(fresh->brushings().isEmpty());
    EXPECT_TRUE(fresh->regions().isEmpty());
    EXPECT_TRUE(fresh->forcedEdges().isEmpty());
    EXPECT_EQ(fresh->activeTarget(), nullptr);
    EXPECT_EQ(fresh->sourceImage(), nullptr);
    EXPECT_EQ(fresh->engineHandle(), nullptr);
    // With no active target, the active segmentation and blending fall back to the model's own.
    EXPECT_EQ(fresh->activeSegmentation(), fresh->segmentation());
    EXPECT_EQ(fresh->activeBlending(), fresh->blending());
    EXPECT_EQ(fresh->segmentation()->owner(), nullptr);
}

TEST_F(GmModelTest, PatchActionsAreMadeDisabledInOrder)
{
    // This list and the texts below are matched by index, and index 3, the protect action, is
    // expected to be the only checkable one. A new action has to go into both lists at the same
    // place.
    const QList<QAction*> actions{model()->deletePatchAction(),     model()->deleteForcedEdgeAction(),
                                  model()->eraseMaskInPatchAction(), model()->protectPatchAction(),
                                  model()->autoFillKeepAction(),     model()->autoFillDeleteAction(),
                                  model()->previewCutoutAction()};
    const QStringList texts{"Delete Patch",
                            "Delete Forced Edge",
                            "Erase Mask in Patch",
                            "Protect Patch",
                            "Auto-Fill Patch with &Keep",
                            "Auto-Fill Patch with &Delete",
                            "Preview Cut-out in Patch"};
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(actions[i]->text(), texts[i]);
        EXPECT_FALSE(actions[i]->isEnabled());
        // The model as QObject parent means the actions are deleted with it.
        EXPECT_EQ(actions[i]->parent(), model());
        EXPECT_EQ(actions[i]->isCheckable(), i == 3);
    }
}

TEST_F(GmModelTest, RectanglesConvertTheirEdges)
{
    // Every coordinate is divided by the divisor and nothing is snapped to whole pixels: (1, 2, 3,
    // 10) at divisor 4 gives (0.25, 0.5, 0.75, 2.5). Since nothing is rounded, the way back
    // restores the original exactly, negative origins included.
    const struct {
        int resolution;
        ImageRectF image;
        QRectF workspace;
    } cases[] = {
        {2, {1, 1, 2, 2}, {0.5, 0.5, 1, 1}},
        {1, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {4, {1, 2, 3, 10}, {0.25, 0.5, 0.75, 2.5}},
        {8, {-8, 0, 16, 4}, {-1, 0, 2, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        // The conversions are static and take the divisor from the model, so it has to be set
        // before each case.
        GmModelTestAccess::setResolution(c.resolution);
        EXPECT_EQ(GmModel::toWorkspaceRect(c.image), c.workspace);
        EXPECT_EQ(QRectF(GmModel::toImageRect(c.workspace)), QRectF(c.image));
        EXPECT_EQ(GmModel::toWorkspacePoint(ImagePointF(c.image.topLeft())), c.workspace.topLeft());
        EXPECT_EQ(QPointF(GmModel::toImagePoint(c.workspace.topLeft())), c.image.topLeft());
    }
}

TEST_F(GmModelTest, PixelAtFloorsToTheWorkingPixelAndIsBlackOutside)
{
    EXPECT_EQ(model()->pixelAt(ImagePointF(3.9, 5.0)), QColor(Qt::black)) << "no source image";

    open(gradient(8, 12), 2);
    // At divisor 2 the point (3.9, 5.0) becomes (1.95, 2.5), which floors to working pixel (1, 2).
    // This read comes before the first call to workspaceImage(), so it also has to get the working
    // image built.
    const QColor read = model()->pixelAt(ImagePointF(3.9, 5.0));
    const QImage& working = source->workspaceImage();
    ASSERT_EQ(working.size(), QSize(4, 6)) << "built on first use";
    // Rounding to nearest would land on column 2 or row 3. These checks make sure such a mistake
    // shows as a different colour.
    ASSERT_NE(working.pixelColor(1, 2), working.pixelColor(2, 2));
    ASSERT_NE(working.pixelColor(1, 2), working.pixelColor(1, 3));
    EXPECT_EQ(read, working.pixelColor(1, 2));
    EXPECT_EQ(model()->pixelAt(ImagePointF(7.99, 11.99)), working.pixelColor(3, 5));
    // The point (-0.5, 0) becomes -0.25 and floors to column -1; truncating would wrongly give
    // column 0. The points at 8 and 12 give column 4 and row 6, the first ones past the 4 x 6
    // working image.
    for (const ImagePointF outside : {ImagePointF(-0.5, 0), ImagePointF(8, 0), ImagePointF(0, 12), ImagePointF(1e9, 1e9)})
        EXPECT_EQ(model()->pixelAt(outside), QColor(Qt::black)) << outside.x() << ", " << outside.y();
}

TEST_F(GmModelTest, DescriptorsFollowKindAndLayout)
{
    // Without an image a descriptor must be zero in each field, including a null data pointer, so
    // a caller can recognise it.
    const auto zero = [](const LmImage& d) {
        return d.width == 0 && d.height == 0 && d.stride == 0 && d.format == 0 && !d.data;
    };
    EXPECT_TRUE(zero(model()->sourceDescriptor()));
    EXPECT_TRUE(zero(model()->outputDescriptor()));
    EXPECT_TRUE(zero(model()->workspaceDescriptor()));

    // 8 bits: format 1 over the display pixels; the working image at divisor 2 is 3 x 2.
    open(gradient(5, 3), 2);
    LmImage d = model()->sourceDescriptor();
    EXPECT_EQ(d.format, LmFormatRgba8);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.data, source->view8().pixels);
    EXPECT_EQ(model()->outputDescriptor().data, output->view8().pixels) << "the output has pixels of its own";
    d = model()->workspaceDescriptor();
    EXPECT_EQ(d.format, LmFormatRgba8);
    // The divided sizes are rounded up, 5 / 2 to 3 and 3 / 2 to 2, so the odd last column and row
    // still have a working pixel.
    EXPECT_EQ(QSize(d.width, d.height), QSize(3, 2));
    EXPECT_EQ(d.data, source->workspaceView().pixels);

    // 16 bits, white 65535: format 2 over the 16-bit pixels.
    QImage deep(4, 2, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30));
    open(deep, 1);
    ASSERT_EQ(source->kind(), TwSourceImage::Master16);
    d = model()->sourceDescriptor();
    EXPECT_EQ(d.format, LmFormatRgba16);
    // Four pixels of four 16-bit channels take 4 * 8 = 32 bytes a row, without padding.
    EXPECT_EQ(d.stride, 4 * 8);
    EXPECT_EQ(d.data, source->view16().pixels);

    // 16 bits in the host's scale (white 32768): format 3.
    std::vector<quint16> host(4 * 2 * 4, 0x8000);
    // The image wraps the vector's memory without copying, as the data check below shows, so the
    // vector must outlive it. Being declared first, it does.
    auto hostImage = TwSourceImage::overExternalHost16({4, 2, reinterpret_cast<uchar*>(host.data()), 4 * 8}, "host");
    ASSERT_TRUE(hostImage->isValid());
    GmModelTestAccess::setImages(hostImage.get(), hostImage.get());
    EXPECT_EQ(model()->sourceDescriptor().format, LmFormatRgba16Half);
    EXPECT_EQ(model()->outputDescriptor().data, host.data());
    // The host image is a local and goes at the end of this test, before the fixture's destructor
    // runs, so the model has to drop it here.
    GmModelTestAccess::setImages(nullptr, nullptr);
}

TEST_F(GmModelTest, HasMaskOnlyWithKeepDeleteOrBlend)
{
    open(gradient(4, 4), 1);
    EngineStatusImage statuses(*source, model()->resolution());
    model()->setStatusImage(statuses.handle());
    // The image is filled with one status and its last pixel (3, 3) with another, so a mask is
    // found only if the scan reaches the end. Forced edge and protection bits alone make no mask,
    // but Delete with a forced edge bit does.
    const struct {
        uchar fill;
        uchar corner;
        bool mask;
    } cases[] = {
        {LmStatusUnassigned, LmStatusUnassigned, false},
        {LmStatusUnassigned, LmStatusUnassigned | LmStatusForcedEdge, false},
        {LmStatusUnassigned, LmStatusUnassigned | LmStatusProtected, false},
        {0x00, LmStatusProtected | LmStatusForcedEdge, false},
        {LmStatusUnassigned, LmStatusKeep, true},
        {LmStatusUnassigned, LmStatusDelete | LmStatusForcedEdge, true},
        {LmStatusBlend, LmStatusBlend, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.corner));
        statuses.fill(c.fill);
        statuses.row(3)[3] = c.corner;
        // The bytes were written straight into the buffer, past the model, so it has to rescan
        // before it is asked.
        model()->refreshStatus();
        EXPECT_EQ(model()->hasMask(), c.mask);
        EXPECT_FALSE(model()->hasSegmentationAndMasks()) << "no analysis";
    }
    // The status buffer is a local of this test, so the model must let go of it before it is
    // destroyed.
    model()->setStatusImage(nullptr);
}

TEST_F(GmModelTest, RepaintRequestsNeedTheirImage)
{
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    QSignalSpy outputChanged(model(), &GmModel::outputImageChanged);
    model()->signalDirtyImageSlot();
    model()->signalDirtyOutputImageSlot();
    model()->signalActiveRegionDirty();
    model()->refreshStatus();
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_EQ(outputChanged.count(), 0);

    open(gradient(6, 4), 2);
    // The expected area is in image coordinates, 6 x 4, although the working image at divisor 2 is
    // only 3 x 2.
    const ImageRectF whole(0, 0, 6, 4);
    model()->signalDirtyImageSlot(GmModel::PatchPreviewOutOfDate);
    model()->signalDirtyOutputImageSlot();
    model()->dirtyRectSlot(ImageRectF(1, 2, 3, 4));
    // No patch is active here, so this request falls back to the whole image, as the fourth
    // expected row shows.
    model()->signalActiveRegionDirty();
    ASSERT_EQ(dirty.count(), 4);
    const QList<QList<QVariant>> expected{
        {QVariant::fromValue(whole), GmModel::DirtyExact, GmModel::PatchPreviewOutOfDate},
        {QVariant::fromValue(whole), GmModel::DirtyExact, GmModel::PatchPreviewCurrent},
        {QVariant::fromValue(ImageRectF(1, 2, 3, 4)), GmModel::DirtyExact, GmModel::PatchPreviewCurrent},
        {QVariant::fromValue(whole), GmModel::DirtyExact, GmModel::PatchPreviewCurrent},
    };
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QRectF(dirty[i][0].value<ImageRectF>()), QRectF(expected[i][0].value<ImageRectF>()));
        EXPECT_EQ(dirty[i][1].value<GmModel::DirtyHint>(), expected[i][1].toInt());
        EXPECT_EQ(dirty[i][2].value<GmModel::PatchPreviewWanted>(), expected[i][2].toInt());
    }
    // Of the four requests only the output one sends this signal, and it does so on top of its
    // repaint.
    EXPECT_EQ(outputChanged.count(), 1);
}

TEST_F(GmModelTest, StatusImageIsAnnouncedAndReadAtImagePoints)
{
    open(gradient(8, 12), 2);
    EngineStatusImage statuses(*source, model()->resolution());
    QSignalSpy changed(model(), &GmModel::statusImageChanged);

    model()->setStatusImage(statuses.handle());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<const QImage*>(), model()->statusImage());
    EXPECT_EQ(model()->statusImageHandle(), statuses.handle());
    // This write comes after the buffer was handed over and no refresh follows, so the next check
    // passes only if statusAt() reads the engine's buffer itself. Row 2, column 1 is where (3.9,
    // 5.0) falls at divisor 2.
    statuses.row(2)[1] = LmStatusKeep;
    EXPECT_EQ(model()->statusAt(ImagePointF(3.9, 5.0)), LmStatusKeep);
    EXPECT_EQ(model()->statusAt(ImagePointF(0, 0)), LmStatusUnassigned);
    // A status is a byte from 0 to 255, which leaves negative values free to mean that there is
    // none. Here 8 / 2 = 4 is one past the last column, and -2.5 / 2 floors to -2.
    EXPECT_LT(model()->statusAt(ImagePointF(8, 0)), 0) << "outside";
    EXPECT_LT(model()->statusAt(ImagePointF(-2.5, 0)), 0) << "outside";

    model()->setStatusImage(nullptr);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].value<const QImage*>(), nullptr);
    EXPECT_EQ(model()->statusImage(), nullptr);
    EXPECT_EQ(model()->highlightOverlay(), nullptr);
    EXPECT_LT(model()->statusAt(ImagePointF(0, 0)), 0) << "no status image";
}

} // namespace
