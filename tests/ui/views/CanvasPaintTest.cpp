/*
 * Renders a GmZoomWidget into an off-screen image and compares single pixels with the colours
 * expected at points of the picture. CanvasPaint opens a two-coloured source with its cut-out, and
 * its helpers set zoom and tab, render, and translate image points to canvas pixels; a test
 * therefore opens, zooms, picks a tab and only then samples. CanvasOutline builds on it with a
 * current brush and synthetic pointer events, to check the brush marker, the area it repaints and
 * the cursor. Background and highlight come from sources set statically on GmZoomWidget, so they
 * are shared by its canvases and have to be reset after each test.
 */
#include "support/BoxPatch.h"
#include "support/DocumentFixture.h"
#include "support/ShownImageView.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "tests/ui/views/PaintRecorder.h"

#include "model/GmBrushing.h"
#include "model/GmColor.h"
#include "model/EdgePolylines.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "ui/tools/BrushingTool.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"
#include "ui/views/ViewOptions.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPainter>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const QColor sourceLeft(200, 30, 30);
const QColor sourceRight(30, 30, 200);
const QColor outputLeft(20, 180, 40);
const QColor windowColour(1, 2, 3);
const QColor backgroundColour(250, 240, 10);

// What painting left at a pixel, within `tolerance` per channel of `expected`.
::testing::AssertionResult near(QColor actual, QColor expected, int tolerance = 2)
{
    // Each channel is compared on its own, so the default tolerance absorbs rounding in scaling
    // and blending while a visibly different colour still fails. Tests that need an exact colour
    // use EXPECT_EQ instead.
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "painted " << qPrintable(actual.name()) << ", expected "
                                         << qPrintable(expected.name());
}

// `over` with alpha `alpha` blended onto `under`.
QColor blended(QColor over, int alpha, QColor under)
{
    // Integer division rounds down. Yellow (255, 255, 0) at alpha 70 over sourceLeft (200, 30, 30)
    // gives red (17850 + 37000) / 255 = 215, green 91 and blue 21.
    const auto mix = [&](int a, int b) { return (a * alpha + b * (255 - alpha)) / 255; };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

// A 40 x 30 picture, red on the left half and blue on the right, whose cut-out is green on the
// left and transparent on the right, in an image view of 500 x 400, zoom 1. The background the
// window would give is yellow, the canvas's Window colour almost black.
class CanvasPaint : public DocumentFixture {
protected:
    CanvasPaint()
    {
        // The three colours a pixel can take outside the opaque picture are kept apart on purpose:
        // this one behind transparent pixels, windowColour in the margins, and magenta from
        // painted() where nothing was drawn.
        GmZoomWidget::setBackgroundBrushSource([] { return QBrush(backgroundColour); });
        view = showImageView(window, QSize(600, 500));
        QPalette palette = canvas()->palette();
        palette.setColor(QPalette::Window, windowColour);
        canvas()->setPalette(palette);
    }
    // The sources are static and would outlive the fixture. The highlight test installs a lambda
    // that refers to one of its local variables, so it must not remain set for the next test.
    ~CanvasPaint() override
    {
        GmZoomWidget::setBackgroundBrushSource({});
        GmZoomWidget::setColourHighlightShownSource({});
    }

    // Valid only after the constructor has set view.
    GmZoomWidget* canvas() const { return view->workspace()->canvas(); }

    // Builds both images, saves them as PNG, which is lossless and so keeps the exact colours, and
    // opens them through the model. The ASSERT macros leave only this helper when they fail, not
    // the calling test.
    void openPicture(QSize size = QSize(40, 30))
    {
        QImage source(size, QImage::Format_RGB32);
        source.fill(sourceLeft);
        // The rectangle starts at half the width and runs past the right edge, where the painter
        // clips it. The temporary painter ends with the statement, so the image is complete before
        // it is saved.
        QPainter(&source).fillRect(size.width() / 2, 0, size.width(), size.height(), sourceRight);
        QImage output(size, QImage::Format_ARGB32);
        output.fill(Qt::transparent);
        QPainter(&output).fillRect(0, 0, size.width() / 2, size.height(), outputLeft);
        const QString folder = IsolatedUserFolders::root() + QStringLiteral("/tmp/");
        ASSERT_TRUE(source.save(folder + "source.png"));
        ASSERT_TRUE(output.save(folder + "output.png"));
        auto sourceImage = TwSourceImage::fromFile(folder + "source.png");
        auto outputImage = TwSourceImage::fromFile(folder + "output.png");
        ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, sourceImage.get(), outputImage.get()));
        // Ownership is given up only once setImage has succeeded; if the assertion above fails,
        // the smart pointers still delete both images.
        sourceImage.release();
        outputImage.release();
        ASSERT_TRUE(drain());
    }
    // Waits until the canvas itself reports the zoom, since the slot need not take effect at once.
    // The exact comparison works because the zooms used here, such as 0.5, 2 and 16, have exact
    // binary values. The events that follow from the change are then delivered before anything is
    // sampled.
    void zoomTo(double zoom)
    {
        view->zoomToSlot(zoom);
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas()->zoom() == zoom; }));
        QCoreApplication::processEvents();
    }
    void showTab(ImageView::ViewTab tab)
    {
        view->selectTabFor(tab, tab);
        ASSERT_EQ(view->currentViewTab(), tab);
    }

    // Paints the whole canvas into an image that starts magenta, without the widget background,
    // so that whatever painting leaves out stays magenta.
    QImage painted() const
    {
        // The empty RenderFlags matter: the default flags would also draw the window background
        // and child widgets, and no magenta would be left to reveal an unpainted pixel.
        QImage image(canvas()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        canvas()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    // The painted colour at an image point.
    QColor at(const QImage& image, QPointF point) const
    {
        // Coordinates ending in .5 aim at the middle of an image pixel. Rounding goes down, not
        // towards zero, so that a point just left of or above the canvas does not land on pixel 0.
        // With the 40 x 30 picture centred at (230, 185) in 500 x 400, point (5.5, 5.5) reads
        // pixel (235, 190).
        const QPointF pixel = canvas()->toCanvasPoint(ImagePointF(point));
        return image.pixelColor(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
    }

    QWidget window;
    ImageView* view = nullptr;
};

TEST_F(CanvasPaint, NothingIsPaintedBeforeTheFirstTab)
{
    openPicture();
    QWidget viewport;
    viewport.resize(200, 150);
    // This canvas is made after the picture was opened and has been told of no tab, unlike the one
    // in the view. It is therefore given the image change by hand, and the viewport deletes it as
    // its parent.
    auto* canvas = new GmZoomWidget(*GmModel::instance());
    canvas->setParent(&viewport);
    canvas->imageChangedSlot();
    EXPECT_EQ(canvas->paintMode(), -1);
    QImage image(canvas->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The 40 x 30 picture fits a 200 x 150 viewport exactly at zoom 5, so the middle pixel lies on
    // the picture and would change if anything were painted.
    EXPECT_EQ(image.pixelColor(100, 75), QColor(Qt::magenta));

    canvas->viewTabChangedSlot(ImageView::Source);
    EXPECT_EQ(canvas->paintMode(), 0);
    // Renders into the same image, still magenta, so any other colour in the middle comes from
    // this second pass.
    canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_NE(image.pixelColor(100, 75), QColor(Qt::magenta));
}

TEST_F(CanvasPaint, WithoutAnImageEveryTabShowsTheWindowBrush)
{
    // The corner and the middle are both sampled, because with no image there is no picture area
    // that could differ from the margins.
    for (ImageView::ViewTab tab : {ImageView::Source, ImageView::Workspace, ImageView::Cutout}) {
        showTab(tab);
        const QImage image = painted();
        EXPECT_EQ(image.pixelColor(0, 0), windowColour) << tab;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), windowColour) << tab;
    }
}

TEST_F(CanvasPaint, EachTabPaintsItsImageAtTheZoom)
{
    openPicture();
    struct Case {
        ImageView::ViewTab tab;
        QColor left, right;
    };
    // The right half of the cut-out is transparent, so the Cutout tab shows the background brush
    // there and not windowColour, which belongs to the margins.
    const Case cases[] = {
        {ImageView::Source, sourceLeft, sourceRight},
        {ImageView::Workspace, sourceLeft, sourceRight},
        {ImageView::Cutout, outputLeft, backgroundColour},
    };
    for (double zoom : {1.0, 2.0}) {
        zoomTo(zoom);
        for (const Case& c : cases) {
            showTab(c.tab);
            const QImage image = painted();
            EXPECT_TRUE(near(at(image, {5.5, 5.5}), c.left)) << c.tab << " at " << zoom;
            EXPECT_TRUE(near(at(image, {39.5, 29.5}), c.right)) << c.tab << " at " << zoom;
            // The margins around the centred image.
            EXPECT_EQ(at(image, {40.5, 29.5}), windowColour) << c.tab << " at " << zoom;
            // Half an image pixel left of the picture: at zoom 1 that is canvas pixel 229 beside a
            // picture starting at 230, at zoom 2 pixel 209 beside one starting at 210.
            EXPECT_EQ(at(image, {-0.5, 10}), windowColour) << c.tab << " at " << zoom;
        }
    }
}

TEST_F(CanvasPaint, AtDivisorTwoTheWorkingLayersReachOnePixelBeyondAnOddImage)
{
    const QSize wanted(1100, 900);
    // Grows the window by what the viewport lacks, so that whatever surrounds the viewport keeps
    // its size. The viewport has to exceed 1001 x 801, or there would be no margin to sample at
    // zoom 1.
    window.resize(window.size() + wanted - view->workspace()->viewport()->size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->workspace()->viewport()->size() == wanted; }));
    openPicture(QSize(1001, 801));
    model()->setResolution(2);
    ASSERT_TRUE(drain());
    ASSERT_EQ(model()->resolution(), 2);
    zoomTo(1.0);
    // Halving rounds up: 1001 gives 501 and 801 gives 401. Drawn at two image pixels each, the
    // working layer covers 1002 x 802, one more than the picture in both directions, so x = 1001.5
    // is still painted and x = 1002.5 is not.
    ASSERT_EQ(model()->sourceImage()->workspacePixmap().size(), QSize(501, 401));

    showTab(ImageView::Workspace);
    QImage image = painted();
    EXPECT_TRUE(near(at(image, {1001.5, 400.5}), sourceRight));
    EXPECT_TRUE(near(at(image, {500.5, 801.5}), sourceRight));
    EXPECT_EQ(at(image, {1002.5, 400.5}), windowColour);
    EXPECT_EQ(at(image, {500.5, 802.5}), windowColour);

    showTab(ImageView::Source); // the full-resolution image ends at the image
    image = painted();
    EXPECT_EQ(at(image, {1001.5, 400.5}), windowColour);
}

TEST_F(CanvasPaint, TheStatusOverlayCoversTheWorkspaceOnly)
{
    openPicture();
    QImage* overlay = model()->statusOverlay();
    ASSERT_NE(overlay, nullptr);
    // Changes one entry of the overlay's colour table to opaque black. In a newly opened picture
    // the sampled pixel has this status, so the entry alone turns it black.
    overlay->setColor(LmStatusUnassigned, qRgb(0, 0, 0));
    showTab(ImageView::Workspace);
    EXPECT_TRUE(near(at(painted(), {5.5, 5.5}), Qt::black));
    showTab(ImageView::Source);
    EXPECT_TRUE(near(at(painted(), {5.5, 5.5}), sourceLeft));
}

TEST_F(CanvasPaint, LiveStrokesShowInThePatchColourWithTheOverlaysAlpha)
{
    openPicture();
    showTab(ImageView::Workspace);
    // A stroke of the patch brush: fully transparent, so it shows in the pen colour.
    GmBrushing stroke(QColor(0, 0, 0, 0));
    {
        // The painter lives in its own block because it has to finish before the bits are read.
        QPainter bits(&stroke.brushing());
        bits.fillRect(0, 0, 10, 10, Qt::color1);
    }
    // The bits were painted directly into the bitmap, so the test states the area they occupy
    // itself.
    stroke.brushing().setBoundingReducedRect(QRectF(0, 0, 10, 10));
    const QColor penColour = prefs->color(TwAppPrefs::PatchOrForcedEdge)->current;

    struct Case {
        const char* overlay;
        int entryZeroAlpha; // -1: no overlay
        int alpha;
    };
    // The stroke's alpha follows the overlay's entry 0 but does not fall to nothing: 0 gives 30,
    // 200 gives 200, and without an overlay it is 128. The case without an overlay has to come
    // last, because it replaces the overlay whose colour table the others change.
    const Case cases[] = {{"transparent entry 0", 0, 30}, {"entry 0 at 200", 200, 200}, {"no overlay", -1, 128}};
    for (const Case& c : cases) {
        if (c.entryZeroAlpha < 0)
            model()->statusArray()->overlay() = QImage();
        else
            model()->statusOverlay()->setColor(0, qRgba(255, 255, 255, c.entryZeroAlpha));
        const QImage image = painted();
        EXPECT_TRUE(near(at(image, {5.5, 5.5}), blended(penColour, c.alpha, sourceLeft))) << c.overlay;
        // This point lies outside the 10 x 10 stroke and must stay the plain picture, even in the
        // case where entry 0 is a translucent white.
        EXPECT_TRUE(near(at(image, {12.5, 5.5}), sourceLeft)) << c.overlay;
    }
}

TEST_F(CanvasPaint, TheHighlightShowsWhileTheColourWorkspaceShowsItAndFollowsItsImage)
{
    openPicture();
    showTab(ImageView::Workspace);
    QImage& highlight = model()->statusArray()->highlightImage();
    ASSERT_FALSE(highlight.isNull());
    // Clears every pixel to index 0 so that (5, 5) is the only one using entry 1, the entry whose
    // colour is set below.
    highlight.fill(0);
    highlight.setPixel(5, 5, 1);
    highlight.setColor(1, qRgba(0, 255, 0, 255));

    EXPECT_TRUE(near(at(painted(), {5.5, 5.5}), sourceLeft)); // no colour workspace
    bool shown = true;
    // The lambda captures the flag by reference, so changing it later switches the highlight
    // without installing a new source.
    GmZoomWidget::setColourHighlightShownSource([&] { return shown; });
    QImage image = painted();
    EXPECT_TRUE(near(at(image, {5.5, 5.5}), Qt::green));
    EXPECT_TRUE(near(at(image, {6.5, 5.5}), sourceLeft));

    // A new highlight, or a new colour, shows at the next repaint.
    highlight.setPixel(5, 5, 0);
    // The image is edited in place and no signal is sent. The canvas has to notice the change by
    // itself when it paints, or an earlier drawing of the highlight would still show at (5, 5).
    highlight.setPixel(6, 5, 1);
    image = painted();
    EXPECT_TRUE(near(at(image, {5.5, 5.5}), sourceLeft));
    EXPECT_TRUE(near(at(image, {6.5, 5.5}), Qt::green));
    highlight.setColor(1, qRgba(0, 0, 255, 255));
    EXPECT_TRUE(near(at(painted(), {6.5, 5.5}), Qt::blue));

    shown = false;
    EXPECT_TRUE(near(at(painted(), {6.5, 5.5}), sourceLeft));
}

TEST_F(CanvasPaint, ObjectEdgesShowInBlueAsIfEachOutlineWereDrawnOnTheCanvas)
{
    openPicture(QSize(200, 150));
    ASSERT_TRUE(analyse());
    const EdgePolylines& edges = model()->segmentation()->vectorEdges();
    ASSERT_FALSE(edges.list.isEmpty());
    ViewOptions options(*GmModel::instance());
    showTab(ImageView::Workspace);
    // At zooms 2 and 3 the canvas keeps a drawing of the edges; at 16 it is too large to keep.
    for (double zoom : {2.0, 3.0, 16.0}) {
        zoomTo(zoom);
        options.setShowVectorEdges(false);
        QImage expected = painted();
        // Has to be taken before the painter opens: the copy shares its pixels with expected until
        // the painter writes, and then keeps the picture without edges.
        const QImage plain = expected;
        {
            QPainter painter(&expected);
            // Puts image coordinates onto canvas pixels in the same way as the canvas. The pen of
            // width 0 is cosmetic and stays one pixel wide at every scale, and the rectangle
            // passed below is larger than the 200 x 150 picture, so it leaves no outline out.
            painter.translate(canvas()->imageRect().topLeft());
            painter.scale(zoom, zoom);
            painter.setPen(QPen(Qt::blue, 0));
            drawEdgePolylines(edges, &painter, QRectF(-10, -10, 1000, 1000));
        }
        options.setShowVectorEdges(true);
        const QImage shown = painted();
        EXPECT_TRUE(shown == expected) << "at zoom " << zoom;
        // Without this check the comparison above would also pass if no edge had been drawn in
        // either image.
        EXPECT_TRUE(shown != plain) << "at zoom " << zoom;
    }
}

// A tool that draws the patches in one style.
class StyleTool : public RecordingTool {
public:
    StyleTool(QStringList* log, int style)
        : RecordingTool("Styled", log, 63)
        , style_(style)
    {
    }
    // Gives every target the same style, so the style passed to the constructor alone decides what
    // a tab draws.
    int targetDrawStyle(const ArrowTarget*) const override { return style_; }

private:
    int style_;
};

TEST_F(CanvasPaint, TheCutoutTabDrawsOnlyTheTargetBeingCreated)
{
    openPicture();
    zoomTo(2.0);
    // The left edge lies on a pixel centre at zoom 2.
    BoxPatch patch(QRectF(10.25, 5.25, 10, 10));
    // The model is handed the address of a local object, so it is taken out again before the test
    // ends.
    GmModelTestAccess::regions().append(&patch);
    QStringList log;
    for (int style : {ShapeCreating, ShapePlain}) {
        StyleTool tool(&log, style);
        ASSERT_TRUE(tool.installSlot());
        showTab(ImageView::Cutout);
        // The left edge at x = 10.25 falls at 20.5 from the picture's origin, the middle of a
        // pixel, and y = 10 lies between the patch's top and bottom. The cut-out is green there,
        // so any other colour is the outline.
        const bool drawn = at(painted(), {10.25, 10}) != outputLeft;
        EXPECT_EQ(drawn, style == ShapeCreating) << style;
        showTab(ImageView::Workspace);
        // The Workspace tab draws the patch in both styles, which shows that its absence from the
        // Cutout tab is due to the tab and the style.
        EXPECT_NE(at(painted(), {10.25, 10}), sourceLeft) << style;
    }
    GmModelTestAccess::regions().removeAll(&patch);
}

TEST_F(CanvasPaint, APatchPreviewShowsTheCutoutInsideThePatchUntilThePatchGoes)
{
    openPicture();
    zoomTo(2.0);
    showTab(ImageView::Workspace);
    // Held by pointer so that it can be deleted halfway through the test.
    auto patch = std::make_unique<BoxPatch>(QRectF(2, 2, 8, 8));
    // Fills the shape's pixels without a pen, which gives the preview a mask to cut the picture
    // with.
    patch->shape()->pixelState()->init(*patch->shape(), QPen(Qt::NoPen), QBrush(Qt::color1));
    ASSERT_NE(patch->shape()->pixelState()->image(), nullptr);
    emit model()->patchPreviewAvailable(patch.get());
    // The rectangle spans 1.25 to 16.25 and encloses the patch at 2 to 10. Hence (5.5, 5.5) is in
    // both, (13.5, 13.5) only in the rectangle, and x = 1.25 lies on its left edge, at the middle
    // of a pixel at zoom 2.
    model()->setTestRenderRect(ImageRectF(1.25, 1.25, 15, 15));

    QImage image = painted();
    EXPECT_TRUE(near(at(image, {5.5, 5.5}), outputLeft));   // inside the patch
    EXPECT_TRUE(near(at(image, {13.5, 13.5}), sourceLeft)); // inside the rectangle only
    EXPECT_TRUE(near(at(image, {1.25, 13.5}), sourceLeft)); // no outline around a patch preview

    patch.reset(); // a deleted patch leaves the rectangle, shown with its outline
    image = painted();
    EXPECT_TRUE(near(at(image, {13.5, 13.5}), outputLeft));
    EXPECT_TRUE(near(at(image, {1.25, 13.5}), Qt::white));
    EXPECT_TRUE(near(at(image, {16.5, 10.5}), sourceLeft));

    // Clearing the preview on the canvas also removes the rectangle held by the model.
    canvas()->clearPatchPreview();
    EXPECT_EQ(model()->testRenderRect(), nullptr);
}

TEST_F(CanvasPaint, TheZoomMarqueeShowsOnEveryTab)
{
    openPicture();
    zoomTo(2.0);
    // At zoom 2 the left edge falls on 10.5 pixels, the middle of a pixel, so the line covers the
    // sampled column instead of being shared between two.
    model()->setZoomRect(ImageRectF(5.25, 5.25, 10, 10));
    for (ImageView::ViewTab tab : {ImageView::Source, ImageView::Workspace, ImageView::Cutout}) {
        showTab(tab);
        const QImage image = painted();
        EXPECT_TRUE(near(at(image, {5.25, 10.5}), Qt::white, 8)) << tab;
        EXPECT_FALSE(near(at(image, {10.5, 10.5}), Qt::white, 8)) << tab; // an outline only
    }
    model()->clearZoomRect();
}

TEST_F(CanvasPaint, TheWashFlashesRepaintsInChangingYellows)
{
    openPicture();
    showTab(ImageView::Workspace);
    painted();
    QAction* wash = GmZoomWidget::repaintWashAction();
    ASSERT_NE(wash, nullptr);
    EXPECT_EQ(wash->shortcut(), QKeySequence("Shift+F6"));
    // Repaints still waiting are dealt with before the wash is switched on. Each wash paint moves
    // on to another yellow, so a stray one would shift the two colours compared below.
    QCoreApplication::processEvents();
    wash->setChecked(true);
    const QColor first = at(painted(), {5.5, 5.5});
    const QColor second = at(painted(), {5.5, 5.5});
    wash->setChecked(false);
    EXPECT_TRUE(near(first, blended(QColor(255, 255, 0), 70, sourceLeft)));
    // The expected colours are (215, 91, 21) and (210, 87, 21). They differ by 5 in red and 4 in
    // green, more than the tolerance of 2, so a yellow that did not change would fail.
    EXPECT_TRUE(near(second, blended(QColor(240, 240, 0), 70, sourceLeft)));
}

} // namespace

namespace {

// A brushing tool that paints nothing: enough for the canvas to draw its outline.
class OutlineBrush : public BrushingTool {
public:
    OutlineBrush()
        : BrushingTool(testToolContext(), "Outline Brush", "Outline Brush", QIcon(), QString(), QString())
    {
        // The base class is complete by now, and virtual calls made from here reach the overrides
        // below, createToolPage among them.
        createOptions();
    }
    QColor paintColour() const override { return Qt::red; }
    // Cyan is far from both the red and the blue of the picture, so isImage can tell marker pixels
    // from picture pixels.
    QColor outlineColour() const override { return QColor(0, 255, 255); }
    QWidget* createToolPage() override { return new QWidget; }
    Brushing* strokeStarted(const ImagePointF&) override { return nullptr; }
    void strokeFinished() override {}
};

// A 400 x 400 picture at zoom 1 with a brush current on the Workspace tab.
class CanvasOutline : public CanvasPaint {
protected:
    CanvasOutline()
    {
        openPicture(QSize(400, 400));
        zoomTo(1.0);
        showTab(ImageView::Workspace);
        // An EXPECT because the ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(brush.installSlot());
    }

    // The pointer rests at a canvas point.
    void hover(QPoint at)
    {
        // The event goes straight to the canvas and is handled before sendEvent returns, so
        // callers can check the result at once. The real pointer does not move.
        QMouseEvent event(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    // Where the outline's area is centred, in viewport pixels.
    QPoint outlineCentreInViewport() const
    {
        // Viewport coordinates are used because scrolling moves the canvas itself: a marker that
        // stays under a still pointer changes its canvas position but not this one.
        return canvas()->mapTo(view->workspace()->viewport(), canvas()->brushOutlineArea().center());
    }
    // Accepts either half of the picture, so a sample may lie on either side of the seam between
    // red and blue.
    bool isImage(QColor colour) const { return near(colour, sourceLeft, 8) || near(colour, sourceRight, 8); }

    OutlineBrush brush;
};

TEST_F(CanvasOutline, ASizeOneBrushStillRepaintsASquareOfHalfSideEight)
{
    BrushingTool::setBrushSize(1);
    const QPoint at = canvas()->imageRect().topLeft() + QPoint(100, 100);
    PaintRecorder paints(canvas());
    paints.settle();
    hover(at);
    // This QRect constructor includes both corners, so the area is 20 x 20 pixels. With the
    // picture at (50, 0), the point is (150, 100) and the area runs from (140, 90) to (159, 109).
    const QRect area(at - QPoint(10, 10), at + QPoint(9, 9));
    EXPECT_EQ(canvas()->brushOutlineArea(), area);
    EXPECT_TRUE(paints.collect().contains(area));
    EXPECT_EQ(canvas()->cursor().shape(), Qt::BlankCursor);

    const QImage image = painted();
    // Set by painting, so it can be checked only after painted() has run.
    EXPECT_EQ(canvas()->paintedOutlineRect(), area);
    EXPECT_FALSE(isImage(image.pixelColor(at + QPoint(6, 0)))); // the cross, 4 to 8 pixels out
    EXPECT_FALSE(isImage(image.pixelColor(at - QPoint(0, 6))));
    // Diagonal to the centre, between the arms of the cross, where the picture has to stay
    // visible.
    EXPECT_TRUE(isImage(image.pixelColor(at + QPoint(3, 3))));
}

TEST_F(CanvasOutline, TheRingsHaveTheBrushRadiusInWorkingPixels)
{
    model()->setResolution(2);
    ASSERT_TRUE(drain());
    // Working pixels are two image pixels wide at resolution 2, and zoom 0.5 brings them back to
    // one screen pixel. A brush of size 100 thus has a radius of 50 on screen.
    zoomTo(0.5);
    BrushingTool::setBrushSize(100);
    const QPoint at = canvas()->imageRect().topLeft() + QPoint(100, 100);
    hover(at);
    const QImage image = painted();
    // One screen pixel per working pixel: rings of radius 50.
    EXPECT_FALSE(isImage(image.pixelColor(at + QPoint(50, 0))));
    EXPECT_FALSE(isImage(image.pixelColor(at - QPoint(0, 50))));
    // Samples 5 pixels inside and 5 pixels outside the radius show that the marker is a thin ring
    // and not a filled disc.
    EXPECT_TRUE(isImage(image.pixelColor(at + QPoint(45, 0))));
    EXPECT_TRUE(isImage(image.pixelColor(at + QPoint(0, 55))));
}

TEST_F(CanvasOutline, TheOutlineStaysUnderTheStillPointerWhenTheViewZoomsOrScrolls)
{
    BrushingTool::setBrushSize(20);
    hover(canvas()->imageRect().topLeft() + QPoint(150, 120));
    const QPoint pointer = outlineCentreInViewport();

    view->zoomToSlot(2.0); // from the keyboard: the pointer does not move
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas()->zoom() == 2.0; }));
    QCoreApplication::processEvents();
    // The area holds whole working pixels, two screen pixels each now: its centre may lie a
    // pixel off the pointer.
    EXPECT_LE((outlineCentreInViewport() - pointer).manhattanLength(), 2);

    // The canvas has grown and moved under the viewport, so the same viewport point has a new
    // canvas position, which is worked out afresh.
    hover(canvas()->mapFrom(view->workspace()->viewport(), pointer)); // canvas-relative again
    QScrollBar* bar = view->workspace()->horizontalScrollBar();
    // At zoom 2 the picture is 800 pixels wide and overflows the viewport, so there is something
    // to scroll.
    ASSERT_GT(bar->maximum(), 40);
    const QPoint before = outlineCentreInViewport();
    bar->setValue(bar->value() + 30);
    QCoreApplication::processEvents();
    // The match is exact here, unlike after zooming: 30 screen pixels are 15 whole working pixels,
    // so no rounding is involved.
    EXPECT_EQ(outlineCentreInViewport(), before);
}

TEST_F(CanvasOutline, LeavingTheCanvasRemovesTheOutlineAndShowsTheCrossHair)
{
    hover(canvas()->imageRect().topLeft() + QPoint(50, 50));
    painted();
    // Read before the pointer leaves, because leaving makes the painted rectangle invalid.
    const QRect last = canvas()->paintedOutlineRect();
    ASSERT_TRUE(last.isValid());
    PaintRecorder paints(canvas());
    paints.settle();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    EXPECT_FALSE(canvas()->paintedOutlineRect().isValid());
    EXPECT_TRUE(paints.collect().contains(last));
    const QCursor cursor = canvas()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(8, 8));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(isImage(painted().pixelColor(last.center() + QPoint(6, 0))));
}

TEST_F(CanvasOutline, OverTheActivePatchTheMarkerIsCornerBrackets)
{
    BrushingTool::setBrushSize(40);
    const QPoint at = canvas()->imageRect().topLeft() + QPoint(100, 100);
    // Brackets 2.4 to 4.8 pixels from the centre; the cross 4 to 8 pixels along the axes.
    const auto bracketShown = [&](const QImage& image) {
        // The four samples lie off both axes, so the arms of the cross cannot be mistaken for a
        // bracket.
        for (int dx : {3, 4})
            for (int dy : {4, 5})
                if (!isImage(image.pixelColor(at + QPoint(dx, dy))))
                    return true;
        return false;
    };
    hover(at);
    QImage image = painted();
    EXPECT_FALSE(bracketShown(image));
    EXPECT_FALSE(isImage(image.pixelColor(at + QPoint(7, 0))));

    BoxPatch patch(QRectF(50, 50, 100, 100));
    GmModelTestAccess::regions().append(&patch);
    GmModelTestAccess::setActiveTarget(&patch, nullptr);
    // The pointer is sent to the same place again so that the canvas chooses its marker anew, now
    // that the patch around image point (100, 100) is the active target.
    hover(at);
    image = painted();
    EXPECT_TRUE(bracketShown(image));
    EXPECT_TRUE(isImage(image.pixelColor(at + QPoint(7, 0))));
    // Both references to the local patch are removed while it still exists, the active target
    // first.
    GmModelTestAccess::setActiveTarget(nullptr, nullptr);
    GmModelTestAccess::regions().removeAll(&patch);
}

} // namespace
