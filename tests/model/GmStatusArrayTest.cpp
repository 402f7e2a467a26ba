// The status array: colours, statuses present, the engine buffer's wrapping and the
// colour-workspace highlight protocol.
#include "support/ModelTestSupport.h"

#include "model/GmColor.h"
#include "model/GmStatusArray.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <cmath>

namespace {

// The colour the formula gives: hue and value kept, saturation times sqrt(x), alpha x, with
// x = a + m (1 - a), in 8-bit components rounded to nearest.
QColor expectedColour(const QColor& colour, double a, double m)
{
    // For a = 0 and m = 0.5, x is 0.5: alpha becomes 127.5, rounded to 128, and the saturation of
    // pure red drops to 0.707. The two lesser channels are then 255 * (1 - 0.707), about 75. The
    // channel shortcut picks the leading component by its value 255, so it holds only for colours
    // at full value.
    const double x = a + m * (1 - a);
    const double s = colour.hsvSaturationF() * std::sqrt(x);
    const double v = colour.valueF();
    // With the hue on a primary (red, green, blue), the two other components are v (1 - s).
    const auto channel = [&](int c) { return int(std::lround(255 * (c == 255 ? v : v * (1 - s)))); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()), int(std::lround(255 * x)));
}

// Allows a difference of one step per channel, since going through HSV and back to 8 bits may
// round differently from the formula.
void expectNear(QRgb actual, const QColor& expected)
{
    EXPECT_NEAR(qRed(actual), expected.red(), 1);
    EXPECT_NEAR(qGreen(actual), expected.green(), 1);
    EXPECT_NEAR(qBlue(actual), expected.blue(), 1);
    EXPECT_NEAR(qAlpha(actual), expected.alpha(), 1);
}

// Gives each test a plain picture and an engine status buffer that the status array wraps. Tests
// write status bytes straight into that buffer and then call refreshStatus() on the model, which
// makes the array rescan, rebuild its overlay and announce changes.
class GmStatusArrayTest : public ModelTest {
protected:
    GmStatusArrayTest() { openPicture(size); }
    // The model goes first: its status array wraps the engine's buffer and its passes read the
    // working image.
    ~GmStatusArrayTest() override { GmModel::destroyInstance(); }

    // Opens a plain picture of `pictureSize` at divisor 1 with the engine's status image.
    void openPicture(QSize pictureSize)
    {
        size = pictureSize;
        // The order matters: the array wraps the engine's buffer, so the model must let go of it
        // before reset() frees it. The new buffer is built from the new source, so it comes after
        // that, and is handed over last.
        model()->setStatusImage(nullptr);
        statuses.reset();
        QImage pixels(size, QImage::Format_ARGB32);
        pixels.fill(qRgb(90, 120, 200));
        source = loadedImage(pixels);
        GmModelTestAccess::setImages(source.get(), source.get());
        statuses = std::make_unique<EngineStatusImage>(*source, 1);
        model()->setStatusImage(statuses->handle());
    }
    GmStatusArray& array() const { return *model()->statusArray(); }
    QRgb colourOf(int status) const { return array().overlay().color(status); }

    QSize size{16, 12};
    ScriptedViewOptions viewOptions;
    // Members are destroyed in reverse order, so the status buffer goes before the picture it was
    // made from. The destructor body has removed the model by then.
    std::unique_ptr<TwSourceImage> source;
    std::unique_ptr<EngineStatusImage> statuses;
};

TEST_F(GmStatusArrayTest, ProtectionWinsAndForcedEdgeAndWorkMarksNeverColour)
{
    const QColor keep = prefs->color(TwAppPrefs::KeepMask)->current;
    const QColor protection = prefs->color(TwAppPrefs::PatchProtection)->current;
    // Bit 0x20 gives the protection colour whatever else is set, as in 0x22 and 0xa4. Bits 0x10,
    // 0x40 and 0x80 leave the keep colour of 0x02 unchanged. Bit 0x01 makes the pixel transparent
    // even beside others, as in 0x03 and 0x0f, while no bits at all give half-opaque white.
    const struct {
        int status;
        QColor colour;
    } cases[] = {
        {0x22, expectedColour(protection, 0, 0.5)}, {0x20, expectedColour(protection, 0, 0.5)},
        {0xa4, expectedColour(protection, 0, 0.5)}, {0x12, expectedColour(keep, 0, 0.5)},
        {0x42, expectedColour(keep, 0, 0.5)},       {0x82, expectedColour(keep, 0, 0.5)},
        {0x00, QColor(255, 255, 255, 128)},         {0x01, QColor(0, 0, 0, 0)},
        {0x11, QColor(0, 0, 0, 0)},                 {0x03, QColor(0, 0, 0, 0)},
        {0x0f, QColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        expectNear(colourOf(c.status), c.colour);
        // The wrapped status image and the overlay must carry the same colour table, so either can
        // be painted.
        EXPECT_EQ(array().statusImage().color(c.status), colourOf(c.status));
    }
}

TEST_F(GmStatusArrayTest, RedFollowsTheMaskOpacity)
{
    // At opacity 1, x is 1 and the colour stays as it is, fully opaque. At 0 both saturation and
    // alpha vanish, which leaves transparent white.
    const struct {
        double opacity;
        QColor colour;
    } cases[] = {
        {0.5, expectedColour(Qt::red, 0, 0.5)}, // Qt 6: (255, 75, 75, 128)
        {1.0, QColor(255, 0, 0, 255)},
        {0.0, QColor(255, 255, 255, 0)}, // fully transparent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        viewOptions.moveOpacity(c.opacity);
        expectNear(GmStatusArray::colourWithOpacity(Qt::red, 0), c.colour);
        expectNear(colourOf(LmStatusDelete), c.colour);
    }
}

TEST_F(GmStatusArrayTest, ColourOrOpacityChangesRecolourAndRepaintTheWholeImage)
{
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    GmColor* keep = prefs->color(TwAppPrefs::KeepMask);
    // Writing the field announces nothing by itself, so the signal is sent by hand, and the array
    // must recolour in response to it.
    keep->current = Qt::blue;
    emit keep->colorChanged(Qt::blue);
    expectNear(colourOf(LmStatusKeep), expectedColour(Qt::blue, 0, 0.5));
    ASSERT_EQ(dirty.count(), 1);
    EXPECT_EQ(QRectF(dirty[0][0].value<ImageRectF>()), QRectF(0, 0, size.width(), size.height()));

    viewOptions.moveOpacity(1.0);
    expectNear(colourOf(LmStatusKeep), QColor(0, 0, 255));
    EXPECT_EQ(dirty.count(), 2);

    // The highlight colour recolours only the highlight.
    const QRgb keepBefore = colourOf(LmStatusKeep);
    // Only the signal is sent here and the stored preference is not touched, so the highlight has
    // to take its colour from the signal's argument.
    emit prefs->color(TwAppPrefs::ColorWorkspaceHighlight)->colorChanged(Qt::red);
    EXPECT_EQ(array().highlightImage().color(1), qRgba(255, 0, 0, 255)) << "0.85 + 0.15 at opacity 1";
    EXPECT_EQ(colourOf(LmStatusKeep), keepBefore);
}

TEST_F(GmStatusArrayTest, ScanStopsOnceAllFourClassesAreSeen)
{
    QSignalSpy present(&array(), &GmStatusArray::statusesPresentChanged);
    QSignalSpy changed(&array(), &GmStatusArray::statusChanged);
    // The scan combines the bits it meets until each of the four classes has turned up. Pixels 1
    // to 8 of the top row keep this fill, so its work mark B is seen before the stop at pixel 11.
    // Pixel 12 comes after the stop, so its work mark A must be missing from the result.
    statuses->fill(LmStatusUnassigned | LmStatusWorkMarkB);
    uchar* top = statuses->row(0);
    top[0] = LmStatusUnassigned | LmStatusForcedEdge;
    top[9] = LmStatusKeep;
    top[10] = LmStatusDelete | LmStatusProtected;
    top[11] = LmStatusBlend; // all four seen here
    top[12] = LmStatusKeep | LmStatusWorkMarkA;

    model()->refreshStatus();
    const int expected = 0x0f | LmStatusForcedEdge | LmStatusProtected | LmStatusWorkMarkB;
    EXPECT_EQ(array().presentStatuses(), expected) << "0x40 lies past the stop";
    ASSERT_EQ(present.count(), 1);
    EXPECT_EQ(present[0][0].toInt(), expected);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(array().overlay().pixelIndex(12, 0), top[12]) << "the overlay is a copy of all statuses";

    model()->refreshStatus();
    EXPECT_EQ(present.count(), 1) << "announced only when it changes";
    // The present statuses are announced only on change, whereas statusChanged follows every
    // refresh, because the pixels may differ even when the same bits are present.
    EXPECT_EQ(changed.count(), 2);

    // Without the stop the whole image counts, past the padding of every row.
    statuses->fill(LmStatusUnassigned);
    // The only Blend pixel is the very last one. Two classes never trigger the stop, so the scan
    // must step over the row padding correctly to find it.
    statuses->row(size.height() - 1)[size.width() - 1] = LmStatusBlend;
    model()->refreshStatus();
    EXPECT_EQ(array().presentStatuses(), LmStatusUnassigned | LmStatusBlend);
}

TEST_F(GmStatusArrayTest, OddWidthBufferWithPaddedRowsIsWrappedInPlace)
{
    openPicture({5, 3});
    ASSERT_GT(statuses->handle()->stride, 5) << "the engine pads rows";
    // The diagonal pattern shows up a wrong stride: code that took rows as 5 bytes long would read
    // padding or shifted pixels from the second row on.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            statuses->row(y)[x] = uchar(x == y ? LmStatusKeep : LmStatusDelete);

    const QImage& wrapped = array().statusImage();
    EXPECT_EQ(wrapped.size(), QSize(5, 3));
    EXPECT_EQ(wrapped.constBits(), statuses->handle()->data) << "no copy";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(array().statusAt({x, y}), x == y ? LmStatusKeep : LmStatusDelete) << x << ", " << y;
    // Column 5 of row 0 is padding that exists in memory, yet it lies outside the picture and must
    // give a negative result.
    EXPECT_LT(array().statusAt({5, 0}), 0);
    EXPECT_LT(array().statusAt({0, -1}), 0);
    model()->refreshStatus();
    EXPECT_EQ(array().presentStatuses(), LmStatusKeep | LmStatusDelete);
    EXPECT_EQ(array().overlay().pixelIndex(4, 2), LmStatusDelete);
}

TEST_F(GmStatusArrayTest, ReleasingTheStatusImageClearsItsPresence)
{
    statuses->row(0)[0] = LmStatusKeep;
    model()->refreshStatus();
    // The spy is created after the refresh, so it counts only the announcement caused by the
    // release.
    QSignalSpy present(&array(), &GmStatusArray::statusesPresentChanged);
    model()->setStatusImage(nullptr);
    ASSERT_EQ(present.count(), 1);
    EXPECT_EQ(present[0][0].toInt(), 0);
    EXPECT_TRUE(array().statusImage().isNull());
    EXPECT_TRUE(array().highlightImage().isNull());
    EXPECT_FALSE(array().overlay().isNull()) << "kept until the next rebuild";
}

// The highlight protocol runs workers on threads of their own; the ThreadSanitizer pass runs
// this suite.
class GmStatusArrayHighlight : public GmStatusArrayTest {
protected:
    // The base constructor has already opened the small picture; this replaces it with 786,432
    // pixels, so that a pass is still busy when the next request arrives.
    GmStatusArrayHighlight() { openPicture({1024, 768}); }
    bool highlighted(int x, int y) const { return array().highlightImage().pixelIndex(x, y) == 1; }
    int countHighlighted() const
    {
        int n = 0;
        for (int y = 0; y < array().highlightImage().height(); ++y)
            for (int x = 0; x < array().highlightImage().width(); ++x)
                n += highlighted(x, y);
        return n;
    }
    // Covers only the threads. A pass that has ended may still have its result waiting to be
    // published, which outputPending tells, so tests that read the highlight wait for both.
    bool idle() const { return !array().set1D().isRunning() && !array().set2D().isRunning(); }
};

TEST_F(GmStatusArrayHighlight, ASecondRequestStopsTheFirstAndRewritesTheWholeImage)
{
    statuses->row(5)[7] = LmStatusKeep;
    model()->refreshStatus();
    QSignalSpy dirty(model(), &GmModel::rectDirty);

    // The first request selects all red values of unassigned pixels, which is the whole picture
    // but one pixel. The second selects all pairs of red and green, but only Keep pixels, leaving
    // just (7, 5). Anything left over from the first pass would push the count above 1.
    array().highlightChanged(std::vector<bool>(256, true), Vn::colour::red, LmStatusUnassigned);
    QImage selection(256, 256, QImage::Format_Mono);
    selection.fill(1);
    array().highlightChanged(selection, Vn::colour::red, Vn::colour::green, LmStatusKeep);
    EXPECT_FALSE(array().set1D().isRunning()) << "stopped and waited for";

    // Waiting this way keeps the event loop running, which the end of a pass needs for its result
    // to be published on this thread. A blocking wait would never see outputPending clear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && array().set2D().outputPending == false; }, 60000));
    QTest::qWait(0);
    EXPECT_TRUE(highlighted(7, 5));
    EXPECT_EQ(countHighlighted(), 1) << "the second pass wrote every pixel of its area";
    EXPECT_GE(dirty.count(), 1) << "each ended pass repaints";
}

TEST_F(GmStatusArrayHighlight, UnhighlightStopsThePassAndClears)
{
    // This selects every pixel, so any part of the pass that slipped through would show in the
    // count.
    array().highlightChanged(std::vector<bool>(256, true), Vn::colour::blue, LmStatusUnassigned);
    array().unHighlight();
    EXPECT_TRUE(idle());
    // Gives an end-of-pass event that was already queued the chance to arrive. It must not bring
    // the cleared highlight back.
    QTest::qWait(20);
    EXPECT_EQ(countHighlighted(), 0) << "an ended pass is not published after the clear";
}

TEST_F(GmStatusArrayHighlight, RequestsWithoutAnImageOrStatusImageAreIgnored)
{
    model()->setStatusImage(nullptr);
    array().highlightChanged(std::vector<bool>(256, true), Vn::colour::red, LmStatusUnassigned);
    // A refused request must start no worker and leave nothing pending; otherwise a caller waiting
    // for the result would wait in vain.
    EXPECT_TRUE(idle());
    EXPECT_FALSE(array().set1D().outputPending);
}

TEST_F(GmStatusArrayHighlight, DestructionWaitsForBothWorkers)
{
    // The model deletes its status array while a pass runs; the pass reads the working image
    // and the statuses, so the array must see it end before anything goes. A picture large
    // enough that the pass is still on its way when the model goes.
    for (const bool twoChannels : {false, true}) {
        SCOPED_TRACE(twoChannels ? "the colour map's worker" : "the histogram's worker");
        // Each round destroys the model, so the picture is opened anew for the second one. It has
        // 2048 * 1536 = 3,145,728 pixels, four times the fixture's usual amount.
        openPicture({2048, 1536});
        QImage selection(256, 256, QImage::Format_Mono);
        selection.fill(1);
        if (twoChannels)
            array().highlightChanged(selection, Vn::colour::red, Vn::colour::green, LmStatusUnassigned);
        else
            array().highlightChanged(std::vector<bool>(256, true), Vn::colour::red, LmStatusUnassigned);
        // The two workers have different types, so both are cast to their common base for the
        // conditional to compile. The reference dies with the model and must not be used after
        // destroyInstance().
        const HighlightThread& worker = twoChannels ? static_cast<const HighlightThread&>(array().set2D())
                                                    : static_cast<const HighlightThread&>(array().set1D());
        // If the pass had already ended, the destruction below would have nothing to wait for and
        // the test would prove nothing, so it stops here.
        ASSERT_TRUE(worker.isRunning());
        std::atomic<int> ended = 0;
        QObject context;
        // The direct connection runs the lambda on the worker's own thread at the moment it
        // finishes, which is why the counter is atomic. A queued call would still be waiting for
        // this thread's event loop when the count is checked.
        QObject::connect(&worker, &QThread::finished, &context, [&ended] { ++ended; }, Qt::DirectConnection);

        GmModel::destroyInstance();
        EXPECT_EQ(ended.load(), 1) << "the pass ended before its worker went";
    }
}

} // namespace
