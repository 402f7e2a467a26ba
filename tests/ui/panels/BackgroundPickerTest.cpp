/*
 * Exercises the background picker through its geometry, its painted pixels, its answers to clicks
 * and the colours it stores. Each test starts from cleared settings with a fresh picker of 50 by
 * 50 pixels, and a DialogLog takes the place of the colour dialog, so a click that opens it
 * returns at once with a preset answer. The click helper calls singleClickEvent directly and so
 * skips the wait for a second click; one test sends real mouse events to cover that wait. Results
 * are read from the swatches and brushes, the list of opened colours and the activeBrushChanged
 * signal.
 */
#include "support/IsolatedUserFolders.h"
#include "ui/panels/BackgroundPicker.h"

#include "model/ColourControls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour dialog answers as cancelled and remembers the colour it was opened on.
class DialogLog : public ColourControls {
public:
    // Registers this object as the ColourControls in use, which is how the picker's dialog
    // requests arrive here although the picker is never handed the object.
    DialogLog() { install(this); }
    QToolButton* newColorButton(QAction*, const QString&, QObject*) override { return nullptr; }
    QColor getColor(const QColor& initial) override
    {
        openedOn << initial;
        return answer;
    }
    int customColorCount() const override { return 0; }
    QColor customColor(int) const override { return {}; }
    void setCustomColor(int, const QColor&) override {}
    QList<QColor> openedOn;
    // Invalid until a test assigns it, which is how Qt's own colour dialog reports a cancel; a
    // valid colour plays an accepted dialog.
    QColor answer;
};

// What the picker starts with when nothing is stored. 160, 160, 164 is Qt::gray.
const QColor primaryDefault(0, 0, 255);
const QColor secondaryDefault(160, 160, 164);

class BackgroundPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the picker is built: a new picker takes up stored colours, so leftovers
        // would break the expected defaults.
        clearUserSettings();
        picker = std::make_unique<BackgroundPicker>();
        picker->resize(50, 50);
    }

    void click(QPoint at) const
    {
        // A release event names the left button as its cause but lists no button as still held.
        const QMouseEvent release(QEvent::MouseButtonRelease, at, picker->mapToGlobal(at), Qt::LeftButton,
                                  Qt::NoButton, Qt::NoModifier);
        picker->singleClickEvent(&release);
    }
    QColor frontColour() const { return picker->swatches().first()->color.current; }

    // Declared before the picker, so the log is registered before a picker exists and is destroyed
    // after it.
    DialogLog dialogs;
    std::unique_ptr<BackgroundPicker> picker;
};

TEST_F(BackgroundPickerTest, TheSquaresOverlapDiagonallyWithTheArrowInTheFreeCorner)
{
    EXPECT_EQ(picker->minimumSizeHint(), QSize(50, 50));
    EXPECT_EQ(picker->sizeHint(), QSize(50, 50));
    EXPECT_EQ(picker->slotSize(), 16);
    // Three slots of 16 span 0 to 48 and each square covers two of them. A QRect made from two
    // points includes both corners, so a square is 33 pixels wide and the two share the area from
    // 16 to 32.
    EXPECT_EQ(picker->swatchRect(0), QRect(QPoint(0, 0), QPoint(32, 32)));
    EXPECT_EQ(picker->swatchRect(1), QRect(QPoint(16, 16), QPoint(48, 48)));
    const QRect arrow = picker->swapIconRect();
    EXPECT_FALSE(arrow.isEmpty()) << "the swap arrow's picture is missing";
    // The sum is used because QRect::right() is one less than left plus width.
    EXPECT_EQ(arrow.left() + arrow.width(), 48);
    EXPECT_EQ(arrow.top(), 0);

    // Wider than high: the slots follow the height and the arrangement moves right.
    picker->resize(80, 50);
    // In whole numbers 50 / 3 is 16 and 80 / 3 is 26; half the difference centres the arrangement
    // sideways.
    EXPECT_EQ(picker->slotSize(), 16);
    EXPECT_EQ(picker->swatchRect(0).topLeft(), QPoint(5, 0)); // (26 - 16) / 2
}

TEST_F(BackgroundPickerTest, ThePaintedSquaresShowTheFrontBackgroundInFrontWithWhiteFrames)
{
    const QImage shot = picker->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), primaryDefault);
    EXPECT_EQ(shot.pixelColor(32, 20), QColor(Qt::white)) << "the front square's frame";
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
    // The back square shows the grey checkerboard where the front one leaves it visible.
    QSet<QRgb> back;
    // Columns 34 to 47 lie right of the front square, which ends at 32, and stop before the back
    // square's own frame at 48. A set is enough, as only the presence of both colours matters and
    // not where the pattern starts.
    for (int x = 34; x < 48; ++x)
        back << shot.pixel(x, 40);
    EXPECT_TRUE(back.contains(secondaryDefault.rgb()));
    EXPECT_TRUE(back.contains(QColor(Qt::white).rgb()));
}

TEST_F(BackgroundPickerTest, AClickActsByWhereItLands)
{
    // The outcome depends on position alone: the inside of either square opens the dialog, while
    // the right half outside them swaps and the left half does nothing. With a width of 50, x = 32
    // is in the right half.
    struct Case {
        QPoint at;
        bool opensDialog;
        bool swaps;
        const char* where;
    } cases[] = {
        {{10, 10}, true, false, "on the front square"},
        {{40, 40}, true, false, "on the visible part of the back square"},
        {{44, 4}, false, true, "in the free corner at the top right"},
        {{4, 44}, false, false, "in the free corner at the bottom left"},
        {{0, 10}, false, false, "on the front square's left frame line"},
        {{32, 10}, false, true, "on the front square's right frame line, in the right half"},
    };
    for (const Case& c : cases) {
        // A swap would carry over into the next case, so each gets its own picker. The stored
        // colours stay at their defaults because every dialog here is cancelled.
        picker = std::make_unique<BackgroundPicker>();
        picker->resize(50, 50);
        dialogs.openedOn.clear();
        QSignalSpy changed(picker.get(), &BackgroundPicker::activeBrushChanged);
        click(c.at);
        EXPECT_EQ(dialogs.openedOn.size(), c.opensDialog ? 1 : 0) << c.where;
        if (c.opensDialog && !dialogs.openedOn.isEmpty()) {
            // Even a click on the back square opens the dialog on the front square's colour.
            EXPECT_EQ(dialogs.openedOn.first(), primaryDefault) << c.where << ": the front square's dialog";
        }
        EXPECT_EQ(frontColour(), c.swaps ? secondaryDefault : primaryDefault) << c.where;
        // A cancelled dialog is announced too, so a listener can't take the signal as proof of a
        // changed colour.
        EXPECT_EQ(changed.count(), c.opensDialog || c.swaps ? 1 : 0) << c.where;
    }
}

TEST_F(BackgroundPickerTest, AfterASwapTheCheckerboardIsTheActiveBackground)
{
    EXPECT_EQ(picker->swatchBrush(0).style(), Qt::SolidPattern);
    EXPECT_EQ(picker->swatchBrush(0).color(), primaryDefault);

    click({44, 4});
    const QBrush front = picker->swatchBrush(0);
    ASSERT_EQ(front.style(), Qt::TexturePattern);
    const QImage tile = front.textureImage();
    // The two ends of the tile's top row fall on a coloured and a white square.
    EXPECT_EQ(tile.pixelColor(0, 0), secondaryDefault);
    EXPECT_EQ(tile.pixelColor(tile.width() - 1, 0), QColor(Qt::white));

    // The dialog is now the grey one's; an accepted colour recolours the squares of the tile.
    dialogs.answer = QColor(10, 120, 30);
    click({10, 10});
    ASSERT_EQ(dialogs.openedOn.size(), 1);
    EXPECT_EQ(dialogs.openedOn.first(), secondaryDefault);
    EXPECT_EQ(picker->swatchBrush(0).textureImage().pixelColor(0, 0), QColor(10, 120, 30));

    click({44, 4});
    // Swapping back shows that the recolouring touched only the swatch that was in front.
    EXPECT_EQ(picker->swatchBrush(0).color(), primaryDefault);
}

TEST_F(BackgroundPickerTest, RealClicksGoThroughTheClickFilter)
{
    // The interval is shared by the whole application; it is shortened to keep the waits brief and
    // put back at the end.
    const int savedInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
    picker->show();
    QSignalSpy changed(picker.get(), &BackgroundPicker::activeBrushChanged);

    // A double click on a square swaps and opens no dialog.
    QTest::mouseDClick(picker.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Waits past the interval, so that a dialog which was only delayed would have been logged by
    // now.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(dialogs.openedOn.isEmpty());
    EXPECT_EQ(frontColour(), secondaryDefault);

    // A single click opens the dialog once the double-click interval has passed.
    QTest::mouseClick(picker.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.openedOn.size() == 1; }, 5000));
    // One signal from the swap and one from the cancelled dialog.
    EXPECT_EQ(changed.count(), 2);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedInterval);
}

TEST_F(BackgroundPickerTest, BothColoursPersistButNotTheOrder)
{
    dialogs.answer = QColor(200, 10, 10);
    click({10, 10});
    click({44, 4});
    // Destroyed with grey in front, so the keys must follow the swatches and not their order at
    // the end.
    picker.reset();
    const QSettings settings;
    EXPECT_EQ(settings.value("Colors/BackgroundPicker/Primary Background").value<QColor>(), QColor(200, 10, 10));
    EXPECT_EQ(settings.value("Colors/BackgroundPicker/Secondary Background").value<QColor>(), secondaryDefault);

    picker = std::make_unique<BackgroundPicker>();
    EXPECT_EQ(frontColour(), QColor(200, 10, 10)) << "the primary background is in front at every start";
}

} // namespace
