/*
 * Checks widgets that take their start value from the user's settings and may write it back when
 * they are destroyed. Their constructor takes the parent, the group and name that form the
 * settings key, the default value, and whether to persist. The fixture clears the settings before
 * each test, so a test meets only the values it stored itself.
 */
#include "app/PersistentWidget.h"
#include "support/IsolatedUserFolders.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PersistentWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { clearUserSettings(); }
};

using Slider = PersistentWidget<QSlider, int>;
using SpinBox = PersistentWidget<QSpinBox, int>;
using ComboBox = PersistentWidget<QComboBox, QString>;
using RadioButton = PersistentWidget<QRadioButton, bool>;
using CheckBox = PersistentWidget<QCheckBox, bool>;

TEST_F(PersistentWidgetTest, KeyDropsSpacesAndHyphensFromGroupAndName)
{
    const struct {
        const char* group;
        const char* name;
        const char* key;
    } cases[] = {
        {"Tool Options", "Edge-Width", "ToolOptions/EdgeWidth"},
        {"EdgeDetectionOptions", "Filter-out Texture", "EdgeDetectionOptions/FilteroutTexture"},
        {"ToolOptions/ForcedEdgeTool", "Feather Width", "ToolOptions/ForcedEdgeTool/FeatherWidth"},
        {"Blending_Options", "Blend Mask Width 2", "Blending_Options/BlendMaskWidth2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(persistentWidgetKey(c.group, c.name), c.key);
        const CheckBox box(nullptr, c.group, c.name, false, false);
        EXPECT_EQ(box.key(), c.key);
        EXPECT_EQ(box.objectName(), c.key);
        EXPECT_EQ(box.name(), c.name);
    }
}

TEST_F(PersistentWidgetTest, RangedControlsKeepTheLoadedValueUntilTheOwnerSetsARange)
{
    QSettings().setValue("Tool/Stored", 150);
    // A plain QSlider ranges from 0 to 99 and would clamp 150 at once, so the widget has to hold a
    // wider range until its owner sets one.
    Slider slider(nullptr, "Tool", "Stored", 20, false);
    EXPECT_EQ(slider.value(), 150);
    slider.setRange(0, 100);
    EXPECT_EQ(slider.value(), 100);

    SpinBox spinBox(nullptr, "Tool", "Stored", 20, false);
    spinBox.setRange(0, 100);
    EXPECT_EQ(spinBox.value(), 100);

    Slider fresh(nullptr, "Tool", "Fresh", 20, false);
    fresh.setRange(0, 100);
    EXPECT_EQ(fresh.value(), 20);
}

TEST_F(PersistentWidgetTest, ComboBoxHoldsTheLoadedTextAsItsOneCurrentItem)
{
    ComboBox fresh(nullptr, "View", "Mode", "Fast", false);
    EXPECT_EQ(fresh.count(), 1);
    EXPECT_EQ(fresh.currentIndex(), 0);
    EXPECT_EQ(fresh.currentText(), "Fast");

    QSettings().setValue("View/Mode", "Slow");
    ComboBox stored(nullptr, "View", "Mode", "Fast", false);
    // The stored text takes the place of the default and is not added beside it.
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.currentText(), "Slow");
}

TEST_F(PersistentWidgetTest, ValueIsWrittenAtDestructionOnlyWhilePersistIsSet)
{
    auto box = std::make_unique<CheckBox>(nullptr, "Options", "Show", false, true);
    box->setChecked(true);
    // Changing the value writes nothing yet. The destructor looks at persist at that moment, so
    // clearing the flag late still holds the write back.
    EXPECT_FALSE(QSettings().contains("Options/Show"));
    box->persist = false;
    box.reset();
    EXPECT_FALSE(QSettings().contains("Options/Show"));

    auto combo = std::make_unique<ComboBox>(nullptr, "Options", "Mode", "A", false);
    combo->addItem("B");
    // The loaded text "A" is item 0 and "B" is item 1; what gets saved is the current text, not
    // the index.
    combo->setCurrentIndex(1);
    combo->persist = true;
    combo.reset();
    EXPECT_EQ(QSettings().value("Options/Mode").toString(), "B");

    // QVariant alone would read a non-empty text such as "B" as true, so the false below shows a
    // stricter conversion, and also that the default of true is not used.
    const RadioButton radio(nullptr, "Options", "Mode", true, false);
    EXPECT_FALSE(radio.isChecked()); // "B" is not a switch
}

TEST_F(PersistentWidgetTest, OfTwoWidgetsWithOneKeyTheLastDestroyedWins)
{
    auto first = std::make_unique<SpinBox>(nullptr, "Tool", "Size", 1, true);
    // The hyphen is dropped, so this widget shares the key Tool/Size with the first one.
    auto second = std::make_unique<SpinBox>(nullptr, "Tool", "Si-ze", 1, true);
    first->setRange(0, 10);
    second->setRange(0, 10);
    first->setValue(3);
    second->setValue(7);
    // The second widget writes 7 here, and the first then overwrites it with its own 3.
    second.reset();
    first.reset();
    EXPECT_EQ(QSettings().value("Tool/Size").toInt(), 3);

    const SpinBox next(nullptr, "Tool", "Size", 1, false);
    EXPECT_EQ(next.value(), 3);
}

TEST_F(PersistentWidgetTest, UnconvertibleStoredValuesGiveZeroEmptyOrFalse)
{
    {
        QSettings settings;
        settings.setValue("Bad/Int", "seven");
        settings.setValue("Bad/Text", QStringList{"a", "b"});
        settings.setValue("Bad/Switch", "perhaps");
    }
    // A value that is present but cannot be converted does not bring back the default: the result
    // is 0 although 5 was passed in.
    EXPECT_EQ(Slider(nullptr, "Bad", "Int", 5, false).value(), 0);
    EXPECT_EQ(SpinBox(nullptr, "Bad", "Int", 5, false).value(), 0);
    EXPECT_EQ(ComboBox(nullptr, "Bad", "Text", "x", false).currentText(), "");
    EXPECT_FALSE(RadioButton(nullptr, "Bad", "Switch", true, false).isChecked());
    EXPECT_FALSE(CheckBox(nullptr, "Bad", "Switch", true, false).isChecked());
}

} // namespace
