// The highlight protocol under load: requests and removals in quick succession while engine
// commands rewrite the statuses. The ThreadSanitizer pass runs this suite; it reports any pass
// that reads what a command writes, or a highlight image painted while a pass writes it.
#include "support/DocumentFixture.h"

#include "model/GmStatusArray.h"

#include <vector>

namespace {

class GmStatusArrayHighlightStress : public DocumentFixture {};

TEST_F(GmStatusArrayHighlightStress, RapidRestartsAndAbortsWhileCommandsChangeStatuses)
{
    const QSize size(320, 240);
    QImage pixels(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.setPixel(x, y, qRgb(x % 256, y, 90));
    TwSourceImage* source = openPixels(pixels);
    ASSERT_TRUE(source);
    GmStatusArray& array = *model()->statusArray();
    const QImage& working = source->workspaceImage();
    ASSERT_EQ(working.size(), size);

    const auto statusesOfRound = [&](int round) {
        QImage statuses(size, QImage::Format_Indexed8);
        statuses.setColorCount(256);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                statuses.scanLine(y)[x] = uchar((x + y + round) % 3 ? LmStatusUnassigned : LmStatusKeep);
        return statuses;
    };
    std::vector<bool> lowReds(256, false);
    std::fill(lowReds.begin(), lowReds.begin() + 128, true);
    QImage lowPairs(256, 256, QImage::Format_Mono);
    lowPairs.fill(0);
    for (int b = 0; b < 100; ++b)
        for (int a = 0; a < 200; ++a)
            lowPairs.setPixel(a, b, 1);

    for (int round = 0; round < 40; ++round) {
        array.restoreStatuses(statusesOfRound(round)); // a command rewrites the engine's statuses
        switch (round % 4) {
        case 0:
            array.highlightChanged(lowReds, Vn::colour::red, LmStatusKeep);
            break;
        case 1:
            array.highlightChanged(lowPairs, Vn::colour::red, Vn::colour::green, LmStatusKeep | LmStatusUnassigned);
            break;
        case 2:
            array.unHighlight();
            break;
        default:
            array.highlightChanged(lowReds, Vn::colour::hue, LmStatusUnassigned);
        }
        // Completions refresh the statuses; ended passes are published.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(drain());

    // Once the commands are done, one more request highlights exactly its pixels.
    array.highlightChanged(lowReds, Vn::colour::red, LmStatusKeep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !array.set1D().isRunning() && !array.set1D().outputPending; }, 60000));
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool expected = (array.statusAt({x, y}) & LmStatusKeep) && qRed(working.pixel(x, y)) < 128;
            wrong += (array.highlightImage().pixelIndex(x, y) == 1) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace
