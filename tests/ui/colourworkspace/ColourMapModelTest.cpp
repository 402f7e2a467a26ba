// The colour map and histogram: counting small pictures made by the tests, and what the map
// and the histogram draw of them.
#include "ui/colourworkspace/ColourMapModel.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Vn::colour::channel;

constexpr uint8_t kAllClasses = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;

QImage statusesFilled(QSize size, uint8_t status)
{
    // One byte per pixel lets the tests write classes straight through scanLine. The full colour
    // count makes each byte value a valid index. The patch test below builds its mask with this
    // helper too.
    QImage statuses(size, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(status);
    return statuses;
}

// A picture whose pixel (x, y) has colour(x, y), every pixel Unassigned.
ColourMapInputs picture(QSize size, const std::function<QRgb(int, int)>& colour)
{
    QImage colours(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            colours.setPixel(x, y, colour(x, y));
    // The null mask means that no patch limits the count.
    return {colours, statusesFilled(size, LmStatusUnassigned), QImage()};
}

ColourMapInputs filled(QSize size, QRgb colour)
{
    return picture(size, [=](int, int) { return colour; });
}

// A model over (h, v) at `bits`, counted from `inputs`.
ColourMapModel counted(const ColourMapInputs& inputs, int h, int v, int bits = 5)
{
    // The channels and bits are set before rebuild, which counts at once from the given inputs.
    // Neither gatherInputs nor a paint is needed. The plain int parameters let a test pass numbers
    // outside the channels.
    ColourMapModel model;
    model.hChannel = channel(h);
    model.vChannel = channel(v);
    model.setBits(bits);
    model.rebuild(inputs);
    return model;
}

// What the model paints in `mode` on a 256 x 256 device.
QImage painted(ColourMapModel& model, int mode, const QColor& background)
{
    QImage device(256, 256, QImage::Format_ARGB32_Premultiplied);
    // Magenta marks pixels the model leaves alone. Where a test expects 256 * 256 background
    // pixels, any magenta that stays shows up as a lower count.
    device.fill(Qt::magenta);
    QPainter painter(&device);
    model.paint(painter, mode, background);
    painter.end();
    return device;
}

int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    // The comparison includes alpha, so a pixel must be fully opaque to match a colour made by
    // qRgb.
    return n;
}

const QColor kBackground(10, 20, 30);

TEST(ColourMapModel, OneColourGivesOneBinOneCellAndOneFullHeightColumn)
{
    // At 5 bits the keys are 200 / 8 = 25 and 100 / 8 = 12. Repeating a key's top bits below it
    // gives 25 * 8 + 6 = 206 and 12 * 8 + 3 = 99. Blue has no key and keeps its mean, 50.
    ColourMapModel model = counted(filled({6, 5}, qRgb(200, 100, 50)), channel::red, channel::green);
    const auto bins = model.bins();
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0].first, (ColourMapModel::BinKey{25, 12}));
    EXPECT_EQ(bins[0].second.count, 30u);
    const QRgb cell = qRgb(206, 99, 50); // the key parts expanded, the mean blue
    EXPECT_EQ(model.binColour(bins[0].first, bins[0].second).rgb(), cell);

    const QImage map = painted(model, ColourMapModel::ColourMap, kBackground);
    EXPECT_EQ(pixelsOf(map, cell), 64) << "one 8 x 8 cell";
    // The cell's left edge is 25 * 8 = 200 and its top edge is 19 * 8 = 152, because row 0 of the
    // map belongs to the highest key, 31.
    EXPECT_EQ(map.pixel(25 * 8, (31 - 12) * 8), cell) << "red grows to the right, green upwards";
    EXPECT_EQ(pixelsOf(map, kBackground.rgb()), 256 * 256 - 64);

    // The fullest column reaches the top, and here it is the sole one, so the colour must appear
    // at both ends of the height.
    const QImage histogram = painted(model, ColourMapModel::Histogram, kBackground);
    for (int y : {0, 128, 255})
        EXPECT_EQ(histogram.pixel(25 * 8 + 4, y), cell) << y;
    EXPECT_EQ(pixelsOf(histogram, cell), 8 * 256) << "one column, 8 pixels wide, full height";
}

TEST(ColourMapModel, EveryPairOfOneFamilyKeysAndColoursItsBins)
{
    // (200, 100, 50) is hue 14, lightness 125, saturation 153: bins 1, 15, 19 at 5 bits;
    // red, green, blue fall in bins 25, 12, 6.
    const ColourMapInputs inputs = filled({3, 2}, qRgb(200, 100, 50));
    // The sums are compared after the count, when they hold means: six pixels of blue 50 give 50,
    // not 300. A red, green or blue pair keeps just the channel absent from its key, in sum0. A
    // hue, lightness or saturation pair keeps mean red, green and blue, since its key alone does
    // not give the colour.
    const struct {
        int h, v;
        ColourMapModel::BinKey key;
        int64_t sum0, sum1, sum2;
    } cases[] = {
        {channel::red, channel::green, {25, 12}, 50, 0, 0},       {channel::red, channel::blue, {25, 6}, 100, 0, 0},
        {channel::green, channel::red, {12, 25}, 50, 0, 0},       {channel::green, channel::blue, {12, 6}, 200, 0, 0},
        {channel::blue, channel::red, {6, 25}, 100, 0, 0},        {channel::blue, channel::green, {6, 12}, 200, 0, 0},
        {channel::hue, channel::lightness, {1, 15}, 200, 100, 50}, {channel::hue, channel::saturation, {1, 19}, 200, 100, 50},
        {channel::lightness, channel::hue, {15, 1}, 200, 100, 50}, {channel::lightness, channel::saturation, {15, 19}, 200, 100, 50},
        {channel::saturation, channel::hue, {19, 1}, 200, 100, 50}, {channel::saturation, channel::lightness, {19, 15}, 200, 100, 50},
    };
    for (const auto& c : cases) {
        // Names the pair in the message of a failure inside the loop.
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        const ColourMapModel model = counted(inputs, c.h, c.v);
        const auto bins = model.bins();
        ASSERT_EQ(bins.size(), 1u);
        EXPECT_EQ(bins[0].first, c.key);
        EXPECT_EQ(bins[0].second.count, 6u);
        EXPECT_EQ(bins[0].second.sum0, c.sum0);
        EXPECT_EQ(bins[0].second.sum1, c.sum1);
        EXPECT_EQ(bins[0].second.sum2, c.sum2);
    }
    // Across the families, a channel with itself, or outside 0..5: nothing to count.
    const struct {
        int h, v;
    } unsupported[] = {{channel::hue, channel::red}, {channel::blue, channel::saturation}, {channel::red, channel::red},
                       {channel::lightness, channel::lightness}, {6, channel::red}, {-1, channel::hue}};
    // With no bins, both modes must still fill the whole device with the background.
    for (const auto& u : unsupported) {
        ColourMapModel model = counted(inputs, u.h, u.v);
        EXPECT_TRUE(model.bins().empty()) << u.h << ", " << u.v;
        EXPECT_EQ(pixelsOf(painted(model, ColourMapModel::ColourMap, kBackground), kBackground.rgb()), 256 * 256);
        EXPECT_EQ(pixelsOf(painted(model, ColourMapModel::Histogram, kBackground), kBackground.rgb()), 256 * 256);
    }
}

TEST(ColourMapModel, GreysWithHueAndLightnessFillColumnZeroOnly)
{
    // A grey has no hue, and its key part is 0. Lightness equals x, so the 256 greys spread over
    // 32 lightness bins of 8 pixels each.
    ColourMapModel model = counted(picture({256, 1}, [](int x, int) { return qRgb(x, x, x); }), channel::hue,
                                   channel::lightness);
    const auto bins = model.bins();
    ASSERT_EQ(bins.size(), 32u);
    for (const auto& [key, stats] : bins) {
        EXPECT_EQ(key.first, 0);
        EXPECT_EQ(stats.count, 8u);
    }
    // The histogram adds up the 32 bins that share hue 0, so one column holds all 256 pixels and
    // rises to the top.
    const QImage histogram = painted(model, ColourMapModel::Histogram, kBackground);
    for (int x = 8; x < 256; ++x)
        ASSERT_EQ(histogram.pixel(x, 200), kBackground.rgb()) << x;
    EXPECT_NE(histogram.pixel(4, 200), kBackground.rgb());
    EXPECT_NE(histogram.pixel(4, 1), kBackground.rgb());
}

TEST(ColourMapModel, BitsDecideTheCellsAndTheColumns)
{
    // 8 bits: every (red, green) pair is its own bin and the map is used whole, one pixel each.
    ColourMapModel fine = counted(picture({256, 256}, [](int x, int y) { return qRgb(x, y, 7); }), channel::red,
                                  channel::green, 8);
    // 256 * 256 different pairs give as many bins. The pixel at row y shows green 255 - y, because
    // green grows upwards; blue stays 7 throughout.
    EXPECT_EQ(fine.bins().size(), 65536u);
    const QImage map = painted(fine, ColourMapModel::ColourMap, kBackground);
    for (const QPoint p : {QPoint(0, 0), QPoint(255, 255), QPoint(17, 200), QPoint(200, 17)})
        EXPECT_EQ(map.pixel(p), qRgb(p.x(), 255 - p.y(), 7)) << p.x() << ", " << p.y();

    // 4 bits: 16 x 16 cells, each a 16 x 16 square, and columns 16 pixels wide.
    ColourMapModel coarse = counted(filled({4, 4}, qRgb(0x35, 0xa0, 0)), channel::red, channel::green, 4);
    // 0x35 and 0xa0 lose their low four bits and give keys 3 and 10. Expanded, the digits repeat:
    // 0x33 and 0xaa.
    ASSERT_EQ(coarse.bins().size(), 1u);
    EXPECT_EQ(coarse.bins()[0].first, (ColourMapModel::BinKey{3, 10}));
    const QRgb cell = qRgb(0x33, 0xaa, 0);
    const QImage square = painted(coarse, ColourMapModel::ColourMap, kBackground);
    EXPECT_EQ(pixelsOf(square, cell), 256);
    // The square covers x from 3 * 16 = 48 to 63 and y from (15 - 10) * 16 = 80 to 95; the two
    // checks are its opposite corners.
    EXPECT_EQ(square.pixel(48, 80), cell);
    EXPECT_EQ(square.pixel(63, 95), cell);
    const QImage column = painted(coarse, ColourMapModel::Histogram, kBackground);
    EXPECT_EQ(column.pixel(48, 128), cell);
    EXPECT_EQ(column.pixel(63, 128), cell);
    EXPECT_EQ(column.pixel(47, 128), kBackground.rgb());
    EXPECT_EQ(column.pixel(64, 128), kBackground.rgb());
}

TEST(ColourMapModel, OnlyViewedStatusesAndPixelsInsideThePatchCount)
{
    // Delete on the right half, Keep along the top of the left half, Unassigned below it.
    ColourMapInputs inputs = filled({8, 4}, qRgb(40, 80, 120));
    // Of the 32 pixels, 16 become Delete and 4 become Keep, which leaves 12 Unassigned. Delete
    // with Keep therefore gives 20.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            inputs.statuses.scanLine(y)[x] = LmStatusDelete;
    for (int x = 0; x < 4; ++x)
        inputs.statuses.scanLine(0)[x] = LmStatusKeep;
    // Each call uses a new model and a copy of the inputs, so one count cannot affect the next.
    // The picture has one colour, so the first bin holds the whole count; no bin means zero.
    const auto countWith = [&](uint8_t statusMask, const QImage& mask) {
        ColourMapModel model;
        model.hChannel = channel::blue;
        model.vChannel = channel::green;
        model.statusMask = statusMask;
        ColourMapInputs withMask = inputs;
        withMask.mask = mask;
        model.rebuild(withMask);
        const auto bins = model.bins();
        return bins.empty() ? 0u : bins[0].second.count;
    };
    EXPECT_EQ(countWith(kAllClasses, {}), 32u);
    EXPECT_EQ(countWith(0, {}), 0u);
    EXPECT_EQ(countWith(LmStatusKeep, {}), 4u);
    EXPECT_EQ(countWith(LmStatusDelete | LmStatusKeep, {}), 20u);

    // A patch over (3, 0)..(5, 1) whose mask leaves out its top-left corner.
    QImage mask = statusesFilled({3, 2}, 1);
    // Three by two pixels less the cleared corner leave five. That corner is also the patch's one
    // Keep pixel, which makes the Keep count zero.
    mask.scanLine(0)[0] = 0;
    // The offset places the mask in the picture; without it the mask would cover the pixels from
    // (0, 0).
    mask.setOffset({3, 0});
    EXPECT_EQ(countWith(kAllClasses, mask), 5u) << "the rectangle but its corner";
    EXPECT_EQ(countWith(LmStatusKeep, mask), 0u) << "(3, 0) is Keep but outside the mask";
}

TEST(ColourMapModel, MeansTruncate)
{
    // Both pixels share the key (11, 11), and their blue values 10 and 11 have the mean 10.5,
    // which must become 10.
    ColourMapModel model = counted(picture({2, 1}, [](int x, int) { return qRgb(90, 90, 10 + x); }), channel::red,
                                   channel::green);
    ASSERT_EQ(model.bins().size(), 1u);
    EXPECT_EQ(model.bins()[0].second.sum0, 10);
}

TEST(ColourMapModel, ColumnsGrowWithTheSquareRootOfTheirTotals)
{
    // 100 pixels of red 0 and 25 of red 255: the first column reaches the top, the second half.
    ColourMapModel model = counted(picture({125, 1}, [](int x, int) { return qRgb(x < 100 ? 0 : 255, 0, 0); }),
                                   channel::red, channel::green);
    // The second total is a quarter of this one, and the root of 25 / 100 is a half, so its column
    // is 128 pixels high. In direct proportion it would be 64 high and the pixel at y = 130 would
    // show the background.
    EXPECT_EQ(model.maxColumnTotal(), 100u);
    const QImage histogram = painted(model, ColourMapModel::Histogram, kBackground);
    EXPECT_NE(histogram.pixel(4, 0), kBackground.rgb());
    // The second column's line ends at y = 128; its square cap reaches 4 pixels further up.
    EXPECT_NE(histogram.pixel(252, 130), kBackground.rgb());
    EXPECT_NE(histogram.pixel(252, 255), kBackground.rgb());
    // Above the cap, which ends near y = 124, the background must show.
    EXPECT_EQ(histogram.pixel(252, 120), kBackground.rgb());
}

TEST(ColourMapModel, BinColourExpandsTheKeyPartsOfAnRgbPair)
{
    // Nothing is counted here: binColour needs just the channels, the key and the stats. Key 20
    // expands to 160 + 5 = 165 and key 3 to 24 + 0 = 24, while red, absent from the pair, comes
    // from sum0.
    ColourMapModel model;
    model.hChannel = channel::green;
    model.vChannel = channel::blue;
    ColourMapModel::BinStats stats;
    stats.sum0 = 200;
    stats.count = 1;
    EXPECT_EQ(model.binColour({20, 3}, stats), QColor(200, 165, 24));
}

TEST(ColourMapModel, SettingsChangesRebuildOnceAtTheNextPaint)
{
    int gathered = 0;
    ColourMapModel model;
    // Counts how often the model asks for its inputs. Each rebuild started by a paint asks once.
    model.gatherInputs = [&] {
        ++gathered;
        return filled({2, 2}, qRgb(255, 0, 0));
    };
    // Several requests before a paint leave one pending rebuild, which uses the settings as they
    // stand at that paint.
    model.markRebuild();
    model.setBits(4);
    model.statusMask = LmStatusUnassigned;
    model.markRebuild();
    EXPECT_TRUE(model.bins().empty()) << "nothing counted before the paint";
    painted(model, ColourMapModel::Histogram, kBackground);
    EXPECT_EQ(gathered, 1);
    EXPECT_FALSE(model.rebuildPending);
    ASSERT_EQ(model.bins().size(), 1u);
    // The channels were not set, so this also relies on the model's defaults, hue and lightness.
    // Lightness 127 / 16 gives 7.
    EXPECT_EQ(model.bins()[0].first, (ColourMapModel::BinKey{0, 7})) << "hue 0, lightness 127 at 4 bits";
    painted(model, ColourMapModel::ColourMap, kBackground);
    EXPECT_EQ(gathered, 1);
    painted(model, 2, kBackground);
    EXPECT_EQ(gathered, 1) << "an unknown mode draws and counts nothing";
}

TEST(ColourMapModel, OnlyAMapPaintNoticesANewBackground)
{
    // The one bin lies at red 0 and green 0, in the bottom left corner, so the pixel (128, 128)
    // shows the background in both modes.
    ColourMapModel model = counted(filled({1, 1}, qRgb(0, 0, 255)), channel::red, channel::green);
    painted(model, ColourMapModel::ColourMap, kBackground);
    EXPECT_FALSE(model.imageDirty);

    const QColor other(250, 240, 230);
    const QImage histogram = painted(model, ColourMapModel::Histogram, other);
    EXPECT_EQ(histogram.pixel(128, 128), other.rgb());
    EXPECT_FALSE(model.imageDirty) << "the histogram leaves the map image alone";
    // The stored map image still has the old background. The next map paint compares the colours
    // and draws it anew.
    EXPECT_EQ(model.mapImage().pixel(128, 128), kBackground.rgb());

    const QImage map = painted(model, ColourMapModel::ColourMap, other);
    EXPECT_EQ(map.pixel(128, 128), other.rgb());
}

// One bin holding more white pixels than a 32-bit sum of 255s can take, signed or not, keeps
// its mean.
TEST(ColourMapModel, AHugeBinKeepsAnExactMean)
{
    // 16,884,000 * 255 is 4,305,420,000, just above 2^32 = 4,294,967,296. A sum that wrapped would
    // give a mean near 0 instead of 255.
    const QSize size(4200, 4020); // 16,884,000 pixels: 255 each sum to more than 2^32
    ColourMapInputs inputs{QImage(size, QImage::Format_RGB32), statusesFilled(size, LmStatusUnassigned), QImage()};
    // A QImage made from a size and a format has undefined pixels, so it is filled before
    // counting.
    inputs.colours.fill(Qt::white);
    const ColourMapModel model = counted(inputs, channel::hue, channel::lightness);
    const auto bins = model.bins();
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0].second.count, 16884000u);
    EXPECT_EQ(bins[0].second.sum0, 255);
    EXPECT_EQ(bins[0].second.sum1, 255);
    EXPECT_EQ(bins[0].second.sum2, 255);
}

} // namespace
