/*
 * Checks how preferences start from defaults, are written to QSettings and are read back. A
 * TwAppPrefs object registers itself as the instance while it lives, reads the settings when made
 * and writes them when destroyed. The tests therefore control its lifetime closely and look at
 * QSettings before and after. Each test begins with cleared user settings, so no stored value
 * carries over from another.
 */
#include "model/GmColor.h"
#include "model/TwAppPrefs.h"
#include "support/IsolatedUserFolders.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TwAppPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { clearUserSettings(); }
};

TEST_F(TwAppPrefsTest, FirstRunHasTheDefaultsAndTheSevenColoursInIndexOrder)
{
    TwAppPrefs prefs;
    EXPECT_EQ(TwAppPrefs::instance(), &prefs);
    EXPECT_FALSE(prefs.persistOptions);
    EXPECT_TRUE(prefs.useTabletPressure);

    const struct {
        const char* name;
        QColor color;
    } expected[] = {
        {"Keep Mask", Qt::green},
        {"Delete Mask", Qt::red},
        {"Blend Mask", Qt::blue},
        {"Patch Protection", Qt::white},
        {"Patch or Forced Edge", Qt::darkYellow},
        {"Active Patch or Forced Edge", Qt::yellow},
        {"Color Workspace Highlight", Qt::yellow},
    };
    // Stops the test if the count is wrong, since the loop below indexes all seven entries.
    ASSERT_EQ(prefs.colors.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].name);
        const GmColor* color = prefs.color(i);
        EXPECT_EQ(color->keyName(), expected[i].name);
        EXPECT_EQ(color->description(), expected[i].name);
        EXPECT_EQ(color->current, expected[i].color);
        EXPECT_EQ(color->defaultColor(), expected[i].color);
        EXPECT_EQ(color->persist(), 1);
    }
    // Ties the enumerator to its place in the list: a colour inserted or moved without changing
    // the enum would fail here or in the loop.
    EXPECT_EQ(prefs.color(TwAppPrefs::ColorWorkspaceHighlight)->keyName(), "Color Workspace Highlight");
}

TEST_F(TwAppPrefsTest, SwitchesAndColoursAreStoredOnlyWhenTheStoreGoes)
{
    // Held by pointer so that the test can choose the moment of destruction, which is when the
    // values are written.
    auto prefs = std::make_unique<TwAppPrefs>();
    prefs->persistOptions = true;
    prefs->useTabletPressure = false;
    prefs->color(TwAppPrefs::BlendMask)->current = Qt::magenta;
    EXPECT_FALSE(QSettings().contains("Preferences/PersistOptions"));
    EXPECT_FALSE(QSettings().contains("Colors/Blend Mask"));

    prefs.reset();
    EXPECT_EQ(TwAppPrefs::instance(), nullptr);
    const QSettings settings;
    EXPECT_TRUE(settings.value("Preferences/PersistOptions").toBool());
    EXPECT_FALSE(settings.value("Preferences/UseTabletPressure").toBool());
    EXPECT_EQ(settings.value("Colors/Blend Mask").value<QColor>(), QColor(Qt::magenta));

    // Made only after the first object is gone; before that there would be nothing stored to read.
    TwAppPrefs next;
    EXPECT_TRUE(next.persistOptions);
    EXPECT_FALSE(next.useTabletPressure);
    EXPECT_EQ(next.color(TwAppPrefs::BlendMask)->current, QColor(Qt::magenta));
}

TEST_F(TwAppPrefsTest, StoredSwitchesReadAsBoolsAndAnythingElseAsFalse)
{
    // The reading is stricter than QVariant::toBool, which takes any text except an empty one, "0"
    // and "false" as true. Here "yes please" has to give false, while "TRUE" shows that case does
    // not matter.
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {
        {true, true}, {"true", true}, {"TRUE", true}, {1, true},   {"1", true},
        {false, false}, {"false", false}, {0, false}, {"0", false}, {"yes please", false},
        {"", false},  {QStringList{"a", "b"}, false}, {QColor(Qt::red), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            // The writer goes out of scope before the preferences are made. Each round sets both
            // keys anew, because the object of the round before wrote its own values on
            // destruction.
            QSettings settings;
            settings.setValue("Preferences/PersistOptions", c.stored);
            settings.setValue("Preferences/UseTabletPressure", c.stored);
        }
        auto prefs = std::make_unique<TwAppPrefs>();
        EXPECT_EQ(prefs->persistOptions, c.expected);
        EXPECT_EQ(prefs->useTabletPressure, c.expected);
    }
}

} // namespace
