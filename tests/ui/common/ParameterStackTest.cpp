/*
 * Drives stacks of labelled slider and spin box rows through their public calls and checks the
 * grid layout, the range of values, the settings and the signal wiring. Tests build their pages
 * from three fixture functions after the settings have been cleared, so a row starts at its
 * default unless a value was stored before the page was built. Rows are addressed by name, and a
 * change in the brush page also travels to an owner object that records it. A persistent row
 * writes its setting when the stack is destroyed, so the test of saved values lets the stacks go
 * out of scope before it looks.
 */
#include "support/GridCell.h"
#include "support/IsolatedUserFolders.h"
#include "ui/common/ParameterStack.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

// A tool that owns an option page: it hears the rows and can drive one.
class ToolOwner : public QObject {
    Q_OBJECT
public:
    // Values in order of arrival, so a change delivered twice shows as a repeated entry.
    QList<int> heard;
signals:
    void widthChanged(int width);
public slots:
    // Connected by its text through SLOT(), so a changed name or parameter breaks the connection
    // at run time, not at compile time.
    void strengthChangedSlot(int value) { heard << value; }
};

namespace {

class ParameterStackTest : public ::testing::Test {
protected:
    void SetUp() override { clearUserSettings(); }

    // The option pages of the brushes, the Clean tool and the forced-edge tool.
    std::unique_ptr<ParameterStack> brushPage()
    {
        auto stack = std::make_unique<ParameterStack>(Qt::Horizontal, 0x108);
        // The group is the prefix of a row's object name and settings key, so it is set before any
        // row is added.
        stack->group = "ToolOptions";
        // The three numbers are minimum, maximum and default, and the closing false keeps the row
        // out of the settings.
        EXPECT_TRUE(stack->addParameter("Strength", "Strength:", 0, 7, 0, "", &owner, nullptr,
                                        SLOT(strengthChangedSlot(int)), false));
        return stack;
    }
    std::unique_ptr<ParameterStack> cleanPage()
    {
        auto stack = std::make_unique<ParameterStack>(Qt::Vertical, 0x109);
        stack->group = "ToolOptions/CleanTool";
        EXPECT_TRUE(stack->addParameter("Strength", "Strength:", 1, 20, 3, "", nullptr, nullptr, nullptr, false));
        return stack;
    }
    std::unique_ptr<ParameterStack> forcedEdgePage()
    {
        auto stack = std::make_unique<ParameterStack>(Qt::Horizontal, 0x108);
        stack->group = "ToolOptions/ForcedEdgeTool";
        EXPECT_TRUE(
            stack->addParameter("Feather Width", "Feather Width:", 2, 16, 3, "px", nullptr, nullptr, nullptr, true));
        return stack;
    }

    // Outlives the pages, which are locals of the test bodies.
    ToolOwner owner;
};

QGridLayout* gridOf(const ParameterStack& stack)
{
    return qobject_cast<QGridLayout*>(stack.layout());
}

// Null for an empty cell and also for a widget of another class, so one check against null covers
// both presence and type.
template <class W>
W* widgetAt(const ParameterStack& stack, int row, int column)
{
    QLayoutItem* item = gridOf(stack)->itemAtPosition(row, column);
    return item ? qobject_cast<W*>(item->widget()) : nullptr;
}

GridCell cellOf(const ParameterStack& stack, QWidget* widget)
{
    return gridCellOf(*gridOf(stack), widget);
}

TEST_F(ParameterStackTest, VerticalStackSeparatesRowsWithASunkenLineAndHidesTheSpinBoxes)
{
    auto stack = cleanPage();
    ASSERT_TRUE(stack->addParameter("Size", "Size:", 1, 9, 2, "", nullptr, nullptr, nullptr, false));
    // Children of a hidden parent are not visible either, so without this the checks on the spin
    // boxes would pass whatever the stack did.
    stack->show();

    EXPECT_NE(widgetAt<QLabel>(*stack, 0, 0), nullptr);
    EXPECT_NE(widgetAt<QSlider>(*stack, 0, 1), nullptr);
    auto* firstSpin = widgetAt<QSpinBox>(*stack, 0, 2);
    ASSERT_NE(firstSpin, nullptr);
    EXPECT_FALSE(firstSpin->isVisible());
    EXPECT_EQ(firstSpin->objectName(), "ToolOptions/CleanTool/Strength");

    // The first row sits in grid row 0, the line in row 2 and the next parameter in row 3. The
    // line covers all three columns: label, slider and spin box.
    auto* line = widgetAt<QFrame>(*stack, 2, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(cellOf(*stack, line), (GridCell{2, 0, 1, 3}));
    EXPECT_EQ(widgetAt<QLabel>(*stack, 3, 0)->text(), "Size:");
    EXPECT_NE(widgetAt<QSlider>(*stack, 3, 1), nullptr);
    EXPECT_FALSE(widgetAt<QSpinBox>(*stack, 3, 2)->isVisible());
}

TEST_F(ParameterStackTest, HorizontalStackPutsRowsSideBySideWithVerticalLines)
{
    auto stack = forcedEdgePage();
    ASSERT_TRUE(stack->addParameter("Second", "Second:", 0, 5, 1, "", nullptr, nullptr, nullptr, false));
    stack->show();

    EXPECT_EQ(widgetAt<QLabel>(*stack, 0, 0)->text(), "Feather Width:");
    EXPECT_NE(widgetAt<QSlider>(*stack, 0, 1), nullptr);
    auto* spin = widgetAt<QSpinBox>(*stack, 0, 2);
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->suffix(), "px");
    EXPECT_EQ(spin->minimum(), 2);
    EXPECT_EQ(spin->maximum(), 16);

    // A parameter takes three columns here and the line takes the fourth, so the second one starts
    // at column 4 and its spin box lands at 4 + 2 = 6.
    auto* line = widgetAt<QFrame>(*stack, 0, 3);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::VLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(widgetAt<QLabel>(*stack, 0, 4)->text(), "Second:");
    EXPECT_NE(widgetAt<QSpinBox>(*stack, 0, 6), nullptr);

    QList<int> indices;
    ASSERT_TRUE(stack->rowItemIndices("Feather Width", indices));
    EXPECT_EQ(indices, (QList<int>{0, 1, 2}));
}

TEST_F(ParameterStackTest, StoredValuesAreHeldToTheRangeAndNothingStoredGivesTheDefault)
{
    // The range is 2 to 16 with default 3: an invalid variant means nothing is stored and gives 3,
    // 40 is lowered to 16, -3 is raised to 2, and 9 stays.
    const struct {
        QVariant stored;
        int shown;
    } cases[] = {{QVariant(), 3}, {40, 16}, {-3, 2}, {9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // SetUp runs once for the whole test, while the persistent row of the previous pass wrote
        // its value when its stack was destroyed at the end of that pass.
        clearUserSettings();
        // The space in the row's name is dropped from the key: "Feather Width" is stored under
        // FeatherWidth.
        if (c.stored.isValid())
            QSettings().setValue("ToolOptions/ForcedEdgeTool/FeatherWidth", c.stored);
        auto stack = forcedEdgePage();
        // Zero lies outside the range, so a value that was not filled in would be noticed.
        int value = 0;
        ASSERT_TRUE(stack->value("Feather Width", value));
        EXPECT_EQ(value, c.shown);
        EXPECT_EQ(stack->findChild<QSlider*>()->value(), c.shown);
    }
}

TEST_F(ParameterStackTest, OnlyThePersistentRowWritesItsKeyWhenTheStackGoes)
{
    {
        auto brush = brushPage();
        auto clean = cleanPage();
        auto forcedEdge = forcedEdgePage();
        brush->setValue("Strength", 5);
        clean->setValue("Strength", 7);
        forcedEdge->setValue("Feather Width", 11);
        // Setting a value does not write it; the key appears when the stacks are destroyed at the
        // closing brace.
        EXPECT_FALSE(QSettings().contains("ToolOptions/ForcedEdgeTool/FeatherWidth"));
    }
    const QSettings settings;
    EXPECT_EQ(settings.value("ToolOptions/ForcedEdgeTool/FeatherWidth").toInt(), 11);
    EXPECT_FALSE(settings.contains("ToolOptions/Strength"));
    EXPECT_FALSE(settings.contains("ToolOptions/CleanTool/Strength"));
}

TEST_F(ParameterStackTest, RowsReachTheirOwnerOncePerChangeAndFollowItsSignal)
{
    auto stack = brushPage();
    auto* slider = stack->findChild<QSlider*>();
    slider->setValue(4);
    // The slider already stands at 4, so this causes no signal. Then 6 is heard, and 60 is held to
    // the maximum and heard as 7, which gives 4, 6, 7.
    slider->setValue(4);
    ASSERT_TRUE(stack->setValue("Strength", 6));
    ASSERT_TRUE(stack->setValue("Strength", 60));
    EXPECT_EQ(owner.heard, (QList<int>{4, 6, 7}));
    EXPECT_EQ(slider->value(), 7);

    // The other direction: the owner's signal drives the row, and the null slot means nothing is
    // sent back through this connection.
    ASSERT_TRUE(stack->connectParameter("Strength", &owner, SIGNAL(widthChanged(int)), nullptr));
    emit owner.widthChanged(2);
    int value = 0;
    stack->value("Strength", value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(slider->value(), 2);
    // Signals are looked up by their text at run time, so an unknown one is reported through the
    // return value.
    EXPECT_FALSE(stack->connectParameter("Strength", &owner, SIGNAL(noSuchSignal(int)), nullptr));
}

TEST_F(ParameterStackTest, MissingNamesAndDuplicateRowsAreRefused)
{
    auto stack = brushPage();
    // Counted after the first row exists, so any widget left behind by the refused duplicate would
    // change the number.
    const int children = stack->children().size();
    EXPECT_FALSE(stack->addParameter("Strength", "Again:", 0, 3, 1, "", nullptr, nullptr, nullptr, true));
    EXPECT_EQ(stack->children().size(), children);

    // Recognisable starting values show that a failed lookup leaves the caller's variables
    // untouched.
    int value = 123;
    QList<int> indices{9};
    EXPECT_FALSE(stack->value("Missing", value));
    EXPECT_EQ(value, 123);
    EXPECT_FALSE(stack->setValue("Missing", 1));
    EXPECT_FALSE(stack->setParameterEnabled("Missing", false));
    EXPECT_FALSE(stack->setParameterHelp("Missing", "tip", "help"));
    EXPECT_FALSE(stack->rowItemIndices("Missing", indices));
    EXPECT_EQ(indices, QList<int>{9});
    EXPECT_FALSE(stack->connectParameter("Missing", &owner, nullptr, SLOT(strengthChangedSlot(int))));
}

TEST_F(ParameterStackTest, EnablingAndHelpReachEveryWidgetOfTheRow)
{
    auto stack = brushPage();
    ASSERT_TRUE(stack->setParameterEnabled("Strength", false));
    ASSERT_TRUE(stack->setParameterHelp("Strength", "Determines how far your mask selections will grow",
                                        "<b>Brush Strength</b>"));
    // The page holds a single row, so the first label, slider and spin box found are that row's.
    // The casts give the list one element type.
    for (QWidget* widget : {static_cast<QWidget*>(stack->findChild<QLabel*>()),
                            static_cast<QWidget*>(stack->findChild<QSlider*>()),
                            static_cast<QWidget*>(stack->findChild<QSpinBox*>())}) {
        SCOPED_TRACE(widget->metaObject()->className());
        EXPECT_FALSE(widget->isEnabled());
        EXPECT_EQ(widget->toolTip(), "Determines how far your mask selections will grow");
        EXPECT_EQ(widget->whatsThis(), "<b>Brush Strength</b>");
    }
    ASSERT_TRUE(stack->setParameterEnabled("Strength", true));
    EXPECT_TRUE(stack->findChild<QSlider*>()->isEnabled());
}

} // namespace

#include "ParameterStackTest.moc"
