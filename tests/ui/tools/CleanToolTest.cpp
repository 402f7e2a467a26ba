// The Clean tool cleans the mask class under a click; its Strength with and without its page.
#include "ToolCanvas.h"
#include "support/TestToolContext.h"

#include "model/commands/EditingCommands.h"
#include "ui/tools/BrushingTool.h"
#include "ui/tools/CleanTool.h"

#include <QSpinBox>

#include <memory>

namespace {

// The classes of every cleaning the command thread starts.
class CleanToolTest : public ToolCanvas {
protected:
    // Connected without a context object, so nothing cuts the connection when the fixture goes,
    // and the lambda runs in whichever thread emits the signal. The tests therefore wait with
    // drain() before they read the lists.
    CleanToolTest()
    {
        tool = std::make_unique<CleanTool>(testToolContext());
        EXPECT_TRUE(tool->installSlot());
        QObject::connect(thread.get(), &LorimatThread::commandStarted, [this](LorimatCommand* command) {
            if (auto* clean = qobject_cast<LmCmdDespeckleSelection*>(command)) {
                cleaned.append(clean->flags());
                strengths.append(clean->strength());
            }
        });
    }
    // Waits first, so that no command still under way writes to the lists after they are gone. The
    // disconnect with null arguments removes every connection to this signal, not just the one
    // made above.
    ~CleanToolTest() override
    {
        drain();
        QObject::disconnect(thread.get(), &LorimatThread::commandStarted, nullptr, nullptr);
    }

    std::unique_ptr<CleanTool> tool;
    // One entry for each cleaning started, with its strength at the same index in the other list.
    QList<int> cleaned;
    QList<int> strengths;
};

TEST_F(CleanToolTest, AClickCleansTheClassUnderItAndNothingElseDoes)
{
    EXPECT_EQ(tool->cursor().shape(), Qt::CrossCursor);
    click({30, 20});
    ASSERT_TRUE(drain());
    EXPECT_EQ(cleaned, QList<int>({0x01})) << "an unassigned pixel";

    // Emptied so that the clicks that must do nothing are checked on their own.
    cleaned.clear();
    click({-1, 20});
    click({30, 40}); // just below the image
    click({30, 20}, Qt::RightButton);
    // Commands start later than the click that submits them, so an empty list would prove nothing
    // without this wait.
    ASSERT_TRUE(drain());
    EXPECT_TRUE(cleaned.isEmpty());
}

TEST_F(CleanToolTest, AClickBeforeTheStatusesExistOrWithoutAnImageDoesNothing)
{
    model()->setStatusImage(nullptr); // as between opening an image and the engine's statuses
    click({30, 20});
    model()->closeImage();
    // One wait covers both the click without statuses and the closing of the image.
    ASSERT_TRUE(drain());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    tool->mousePress(&press, ImagePointF(30, 20)); // the canvas refuses it; the tool must too
    ASSERT_TRUE(drain());
    EXPECT_TRUE(cleaned.isEmpty());
}

TEST_F(CleanToolTest, TheStrengthRowHoldsTheValueAndStartsAtThree)
{
    auto* row = tool->optionsPage()->findChild<QSpinBox*>("ToolOptions/CleanTool/Strength");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(), 3) << "nothing stored";
    EXPECT_EQ(BrushingTool::cleanStrength(), 3);
    BrushingTool::setCleanStrength(50);
    // The setter limits 50 to the upper end of 20, and the row must show the limited value.
    EXPECT_EQ(row->value(), 20);
    click({30, 20});
    ASSERT_TRUE(drain());
    EXPECT_EQ(strengths, QList<int>{20}) << "what the cleaning command is given";
}

TEST(CleanStrengthWithoutPage, IsStoredWithinOneToTwenty)
{
    // One value below the range, one above it and one inside, which has to pass unchanged.
    for (auto [given, stored] : {std::pair{0, 1}, {50, 20}, {7, 7}}) {
        BrushingTool::setCleanStrength(given);
        EXPECT_EQ(BrushingTool::cleanStrength(), stored) << given;
    }
    // The value outlives this test, so the 3 a fresh row starts with is put back.
    BrushingTool::setCleanStrength(3);
}

} // namespace
