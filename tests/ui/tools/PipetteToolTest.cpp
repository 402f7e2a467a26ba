/*
 * Clicks on a two-coloured picture with two colour pickers and checks the reported colour and the
 * tool that is current afterwards. Each picker remembers the tool it replaced and goes back to it
 * after a left click or an escape. The brush must therefore be installed before a picker, which
 * the fixture's constructor does.
 */
#include "ToolCanvas.h"

#include "support/RecordingTool.h"
#include "ui/tools/PipetteTool.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Two pickers over a picture whose right half is another colour, with a brush current
// before them.
class PipetteToolTest : public ToolCanvas {
protected:
    // The base class is built before the members, so the picture comes from a static function that
    // needs none of them.
    PipetteToolTest()
        : ToolCanvas(twoColours())
    {
        EXPECT_TRUE(brush.installSlot());
    }
    static QImage twoColours()
    {
        QImage pixels = filled(QSize(60, 40));
        // The painter is a temporary that ends with this statement, so the image is no longer
        // being painted on when it is returned.
        QPainter(&pixels).fillRect(30, 0, 30, 40, QColor(200, 20, 60));
        return pixels;
    }

    QStringList log;
    RecordingTool brush{"Brush", &log};
    PipetteTool foreground{"Foreground Picker", "Pick the foreground override color"};
    PipetteTool background{"Background Picker", "Pick the background override color"};
};

TEST_F(PipetteToolTest, AClickReportsThePixelUnderItAndReturnsToThePreviousTool)
{
    ASSERT_TRUE(foreground.installSlot());
    QSignalSpy colours(&foreground, &PipetteTool::pipetteToolColourSelected);
    QSignalSpy selected(&foreground, &PipetteTool::pipetteToolSelected);

    // x = 45.6 lies in the right half, which starts at 30, so the painted colour is expected and
    // not the fill.
    click({45.6, 10.2});

    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.at(0).at(0).value<QColor>(), QColor(200, 20, 60));
    EXPECT_EQ(GmTool::currentTool(), &brush);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_FALSE(selected.at(0).at(0).toBool());
}

TEST_F(PipetteToolTest, PickerToPickerKeepsTheEarlierToolToReturnTo)
{
    QSignalSpy selected(&foreground, &PipetteTool::pipetteToolSelected);
    ASSERT_TRUE(foreground.installSlot());
    // The foreground picker reports true when installed and false when replaced. The background
    // picker takes over the brush as its previous tool, so the two pickers cannot return to each
    // other.
    ASSERT_TRUE(background.installSlot());
    EXPECT_EQ(background.previousTool(), &brush);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_TRUE(selected.at(0).at(0).toBool());
    EXPECT_FALSE(selected.at(1).at(0).toBool());

    QSignalSpy colours(&background, &PipetteTool::pipetteToolColourSelected);
    click({10, 10});
    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.at(0).at(0).value<QColor>(), QColor(40, 160, 90));
    EXPECT_EQ(GmTool::currentTool(), &brush);
}

TEST_F(PipetteToolTest, EscapeAndOtherButtonsReportNothing)
{
    ASSERT_TRUE(foreground.installSlot());
    QSignalSpy colours(&foreground, &PipetteTool::pipetteToolColourSelected);
    click({10, 10}, Qt::RightButton);
    // A right click neither picks nor ends the picker; it takes the escape to bring the brush
    // back.
    EXPECT_EQ(GmTool::currentTool(), &foreground);
    foreground.escape();
    EXPECT_EQ(colours.count(), 0);
    EXPECT_EQ(GmTool::currentTool(), &brush);
}

} // namespace
