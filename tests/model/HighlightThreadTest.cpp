// The highlight passes on their own threads, over small images made by the tests. The
// ThreadSanitizer pass runs the HighlightPass suite.
#include "model/HighlightThread.h"

#include "engine/api/LmEngine.h"

#include <QStringList>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

constexpr uint8_t kKeepOrDelete = LmStatusKeep | LmStatusDelete;

// A 4 x 2 picture whose reds 16..23 all fall into one 5-bit bin (green 100, blue 0), Keep on
// even columns and Delete on odd ones.
struct Picture {
    Picture()
        : colours(4, 2, QImage::Format_RGB32)
        , statuses(4, 2, QImage::Format_Indexed8)
    {
        statuses.setColorCount(256);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                colours.setPixel(x, y, qRgb(16 + x + 4 * y, 100, 0));
                statuses.scanLine(y)[x] = uchar(x % 2 ? LmStatusDelete : LmStatusKeep);
            }
    }
    QImage colours;
    QImage statuses;
};

QImage monoFilled(QSize size, int index)
{
    QImage image(size, QImage::Format_Mono);
    image.fill(uint(index));
    return image;
}

// Counts a worker's finished() signals in this thread: they arrive queued, so the count is
// never written by the worker's thread.
class EndCount {
public:
    explicit EndCount(QThread& worker)
    {
        QObject::connect(&worker, &QThread::finished, &context_, [this] { ++count_; });
    }
    // Waits until `expected` ends have arrived.
    bool reaches(int expected) const
    {
        static_cast<void>(QTest::qWaitFor([&] { return count_ >= expected; }, 60000));
        QCoreApplication::processEvents();
        return count_ == expected;
    }

private:
    QObject context_;
    int count_ = 0;
};

QStringList rowsOf(const QImage& mono)
{
    QStringList rows;
    for (int y = 0; y < mono.height(); ++y) {
        QString row;
        for (int x = 0; x < mono.width(); ++x)
            row += QString::number(mono.pixelIndex(x, y));
        rows << row;
    }
    return rows;
}

// Runs one pass over the picture, its output starting as `before`, and answers the output.
// Every pass announces its end once.
QImage runPass(HighlightThread& worker, const Picture& picture, uint8_t statusMask, const QImage& before)
{
    worker.output = before.copy();
    worker.colourImage = &picture.colours;
    worker.statusImage = picture.statuses;
    worker.statusMask = statusMask;
    if (worker.rect.isNull())
        worker.rect = picture.colours.rect();
    worker.abort = false;
    worker.passEnded = false;
    EndCount ends(worker);
    worker.start();
    EXPECT_TRUE(worker.wait(60000));
    EXPECT_TRUE(worker.passEnded);
    EXPECT_TRUE(ends.reaches(1));
    return worker.output;
}

std::vector<bool> valuesSelected(std::initializer_list<int> values)
{
    std::vector<bool> bits(256, false);
    for (int v : values)
        bits[size_t(v)] = true;
    return bits;
}

TEST(HighlightPass, OneChannelMarksTheSelectedValuesWhereTheStatusTakesPart)
{
    const Picture picture;
    const struct {
        const char* what;
        std::vector<bool> bits;
        Vn::colour::channel channel;
        uint8_t statusMask;
        QStringList rows;
    } cases[] = {
        {"nothing selected", std::vector<bool>(256, false), Vn::colour::red, kKeepOrDelete, {"0000", "0000"}},
        {"everything, Keep only", std::vector<bool>(256, true), Vn::colour::red, LmStatusKeep, {"1010", "1010"}},
        {"everything, no status", std::vector<bool>(256, true), Vn::colour::green, 0, {"0000", "0000"}},
        // 18 and 21 share a display cell with all the other reds; only they are highlighted.
        {"two values of one cell", valuesSelected({18, 21}), Vn::colour::red, kKeepOrDelete, {"0010", "0100"}},
        {"the green of all", valuesSelected({100}), Vn::colour::green, LmStatusDelete, {"0101", "0101"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set1DThread worker;
        worker.bits = c.bits;
        worker.channel = c.channel;
        EXPECT_EQ(rowsOf(runPass(worker, picture, c.statusMask, monoFilled({4, 2}, 1))), c.rows);
    }
}

TEST(HighlightPass, TwoChannelsLookUpTheUnquantisedPairWithTheFirstAsX)
{
    const Picture picture;
    const auto selecting = [](std::initializer_list<QPoint> pairs) {
        QImage selection = monoFilled({256, 256}, 0);
        for (QPoint pair : pairs)
            selection.setPixel(pair, 1);
        return selection;
    };
    // An HLS pair of one pixel: every pixel with the same values is highlighted with it, as
    // the colour map counts it into the same cell.
    const QRgb sample = picture.colours.pixel(1, 1);
    const QPoint hueLightness(channelValue(sample, Vn::colour::hue), channelValue(sample, Vn::colour::lightness));
    QStringList sameHls;
    for (int y = 0; y < 2; ++y) {
        QString row;
        for (int x = 0; x < 4; ++x) {
            const QRgb c = picture.colours.pixel(x, y);
            row += QPoint(channelValue(c, Vn::colour::hue), channelValue(c, Vn::colour::lightness)) == hueLightness
                       ? "1"
                       : "0";
        }
        sameHls << row;
    }
    const struct {
        const char* what;
        QImage selection;
        Vn::colour::channel first, second;
        QStringList rows;
    } cases[] = {
        {"(red 18, green 100)", selecting({{18, 100}}), Vn::colour::red, Vn::colour::green, {"0010", "0000"}},
        {"(green 100, red 21)", selecting({{100, 21}}), Vn::colour::green, Vn::colour::red, {"0000", "0100"}},
        {"flipped axes find nothing", selecting({{18, 100}}), Vn::colour::green, Vn::colour::red, {"0000", "0000"}},
        {"(hue, lightness) of one pixel", selecting({hueLightness}), Vn::colour::hue, Vn::colour::lightness, sameHls},
    };
    ASSERT_EQ(sameHls[1][1], '1');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set2DThread worker;
        worker.selection = c.selection;
        worker.firstChannel = c.first;
        worker.secondChannel = c.second;
        EXPECT_EQ(rowsOf(runPass(worker, picture, kKeepOrDelete, monoFilled({4, 2}, 1))), c.rows);
    }
}

TEST(HighlightPass, UnsupportedRequestsAndEmptyRectanglesWriteNothing)
{
    const Picture picture;
    QImage before = monoFilled({4, 2}, 0);
    before.setPixel(1, 0, 1);
    before.setPixel(3, 1, 1);

    Set1DThread invalidChannel;
    invalidChannel.bits = std::vector<bool>(256, true);
    invalidChannel.channel = Vn::colour::channel(6);
    EXPECT_EQ(runPass(invalidChannel, picture, kKeepOrDelete, before), before);

    const struct {
        Vn::colour::channel first, second;
    } pairs[] = {{Vn::colour::hue, Vn::colour::red}, {Vn::colour::red, Vn::colour::red}};
    for (const auto& p : pairs) {
        Set2DThread worker;
        worker.selection = monoFilled({256, 256}, 1);
        worker.firstChannel = p.first;
        worker.secondChannel = p.second;
        EXPECT_EQ(runPass(worker, picture, kKeepOrDelete, before), before) << p.first << ", " << p.second;
    }

    Set1DThread emptyRect;
    emptyRect.bits = std::vector<bool>(256, true);
    emptyRect.channel = Vn::colour::red;
    emptyRect.rect = QRect(2, 1, 0, 5);
    EXPECT_EQ(runPass(emptyRect, picture, kKeepOrDelete, before), before);
}

// A pass keeps what it does not visit: pixels outside its rectangle or its mask, the
// rectangle's own top-left corner among them.
TEST(HighlightPass, KeepsPixelsOutsideTheRectangleAndTheMask)
{
    QImage working(8, 4, QImage::Format_ARGB32);
    working.fill(Qt::gray);
    QImage statuses(8, 4, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(LmStatusKeep);
    QImage mask(3, 2, QImage::Format_Indexed8);
    mask.setColorCount(2);
    mask.fill(1);
    mask.setPixel(0, 0, 0);
    mask.setOffset({4, 1});

    Set1DThread pass;
    pass.bits = std::vector<bool>(256, true);
    pass.channel = Vn::colour::lightness;
    pass.output = monoFilled({8, 4}, 0);
    for (const QPoint kept : {QPoint(0, 0), QPoint(4, 1), QPoint(7, 1)})
        pass.output.setPixel(kept, 1);
    pass.colourImage = &working;
    pass.statusImage = statuses;
    pass.statusMask = LmStatusKeep;
    pass.rect = mask.rect().translated(mask.offset()).adjusted(-2, -1, 1, 0);
    pass.mask = mask;
    pass.passEnded = false;
    pass.start();
    ASSERT_TRUE(pass.wait(60000));
    ASSERT_TRUE(pass.passEnded);
    EXPECT_EQ(rowsOf(pass.output), (QStringList{"10000000", "00001111", "00001110", "00000000"}));
    EXPECT_TRUE(pass.mask.isNull()) << "the mask copy is released";
}

TEST(HighlightPass, MaskedWalkVisitsTheMaskInRowOrderAndEndsBelowTheLeftEdge)
{
    QImage mask(3, 3, QImage::Format_Indexed8);
    mask.setColorCount(2);
    mask.fill(0);
    for (const QPoint inside : {QPoint(2, 0), QPoint(0, 1), QPoint(1, 2)})
        mask.setPixel(inside, 1);
    mask.setOffset({10, 20});
    const QRect rect = mask.rect().translated(mask.offset());

    QList<QPoint> visited;
    MaskedRectIterator at(rect, &mask);
    for (; !at.atEnd(); at.advance())
        visited << QPoint(at.x, at.y);
    EXPECT_EQ(visited, (QList<QPoint>{{12, 20}, {10, 21}, {11, 22}}));
    EXPECT_EQ(QPoint(at.x, at.y), QPoint(10, 23));

    QList<QPoint> unmasked;
    for (MaskedRectIterator all(QRect(0, 0, 2, 2), nullptr); !all.atEnd(); all.advance())
        unmasked << QPoint(all.x, all.y);
    EXPECT_EQ(unmasked, (QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_TRUE(MaskedRectIterator(QRect(), nullptr).atEnd());
}

// An abort ends the pass within a pixel: what it wrote is a prefix of its walk, the end is
// still announced, and the next pass rewrites the whole region.
TEST(HighlightPass, AbortStopsThePassAndARestartRewritesTheRegion)
{
    const QSize size(1024, 1024);
    QImage colours(size, QImage::Format_RGB32);
    colours.fill(qRgb(200, 10, 10));
    QImage statuses(size, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(LmStatusKeep);

    Set1DThread worker;
    worker.bits = std::vector<bool>(256, true);
    worker.channel = Vn::colour::saturation;
    worker.colourImage = &colours;
    worker.statusImage = statuses;
    worker.statusMask = LmStatusKeep;
    worker.rect = colours.rect();
    EndCount ends(worker);
    const auto countWritten = [&] {
        // The written pixels form a prefix of the walk; answers its length, -1 when not.
        const qsizetype pixels = qsizetype(size.width()) * size.height();
        qsizetype prefix = 0;
        while (prefix < pixels && worker.output.pixelIndex(int(prefix % size.width()), int(prefix / size.width())))
            ++prefix;
        for (qsizetype i = prefix; i < pixels; ++i)
            if (worker.output.pixelIndex(int(i % size.width()), int(i / size.width())))
                return qsizetype(-1);
        return prefix;
    };

    // Aborted before its first pixel.
    worker.output = monoFilled(size, 0);
    worker.abort = true;
    worker.passEnded = false;
    worker.start();
    ASSERT_TRUE(worker.wait(60000));
    ASSERT_TRUE(worker.passEnded);
    EXPECT_EQ(countWritten(), 0);

    // Aborted while it runs (or just after it ended, on a fast machine).
    worker.abort = false;
    worker.passEnded = false;
    worker.start();
    worker.stop();
    ASSERT_TRUE(worker.passEnded);
    const qsizetype written = countWritten();
    EXPECT_GE(written, 0) << "only a prefix of the walk is written";

    // A new pass from the start covers everything.
    worker.abort = false;
    worker.passEnded = false;
    worker.start();
    ASSERT_TRUE(worker.wait(60000));
    ASSERT_TRUE(worker.passEnded);
    EXPECT_EQ(countWritten(), qsizetype(size.width()) * size.height());
    EXPECT_TRUE(ends.reaches(3)) << "every pass announces its end, aborted ones too";
}

} // namespace
