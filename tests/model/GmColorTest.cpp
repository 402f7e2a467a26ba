/*
 * Checks how a colour setting moves between its current, committed and default values, the stored
 * user settings and the colour dialog. A persistent setting reads its stored colour when it is
 * made and writes it back when it is destroyed, so the tests end its life before they look at the
 * store. Dialogs are answered by scripted hooks, which hand out prepared colours and log the
 * status prompt; with no answer prepared, the dialog counts as cancelled. The stored settings and
 * the flag for loaded custom colours outlive a single setting, so both are reset before each test.
 */
#include "ScriptedColourHooks.h"
#include "model/GmColor.h"
#include "support/IsolatedUserFolders.h"

#include <QAction>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GmColorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearUserSettings();
        // The flag is static and lasts for the whole process. Without this reset only the first
        // test to open a dialog would see the custom colours being read.
        GmColor::customColoursLoaded = false;
    }

    // Every colorChanged of `color`, in order.
    void record(GmColor& color)
    {
        // The connection has no context object and lasts as long as color does. That works because
        // the recorded settings are locals of the test body and go before the fixture and its
        // emitted list.
        QObject::connect(&color, &GmColor::colorChanged, [this](QColor c) { emitted << c; });
    }

    QList<QColor> emitted;
};

QColor iconColour(QAction* action)
{
    // The middle of the icon is sampled, so a frame around the colour would not affect the result.
    return action->icon().pixmap(32, 32).toImage().pixelColor(16, 16);
}

TEST_F(GmColorTest, PersistentSettingStartsAtStoredColourAndStoresOnlyAtDestruction)
{
    QSettings().setValue("Colors/Keep Mask", QColor(Qt::magenta));
    auto color = std::make_unique<GmColor>(QColor(Qt::green), "Keep Mask", "Keep Mask", 1);
    EXPECT_EQ(color->current, QColor(Qt::magenta));
    EXPECT_EQ(color->committed(), QColor(Qt::magenta));
    EXPECT_EQ(color->defaultColor(), QColor(Qt::green));

    // Writing to current directly leaves the store alone, which is why magenta is still read from
    // it on the next line.
    color->current = Qt::cyan;
    EXPECT_EQ(QSettings().value("Colors/Keep Mask").value<QColor>(), QColor(Qt::magenta));
    // Destroying the setting is what writes cyan to the store.
    color.reset();
    EXPECT_EQ(QSettings().value("Colors/Keep Mask").value<QColor>(), QColor(Qt::cyan));
}

TEST_F(GmColorTest, WithoutStoredValueOrPersistenceTheDefaultHoldsAndNothingIsWritten)
{
    QSettings().setValue("Colors/Other", QColor(Qt::magenta));
    {
        GmColor fresh(QColor(Qt::red), "Fresh", "Fresh", 1);
        EXPECT_EQ(fresh.current, QColor(Qt::red));
        // With persistence 0 the stored magenta is not read at the start, and the yellow set below
        // is not written at the end.
        GmColor transient(QColor(Qt::blue), "Other", "Other", 0);
        EXPECT_EQ(transient.current, QColor(Qt::blue));
        transient.current = Qt::yellow;
    }
    EXPECT_EQ(QSettings().value("Colors/Other").value<QColor>(), QColor(Qt::magenta));
    // The store is read only after the block has closed and both destructors have run. A
    // persistent setting writes its colour even if nobody changed it, so the default red is now
    // stored.
    EXPECT_EQ(QSettings().value("Colors/Fresh").value<QColor>(), QColor(Qt::red));
}

TEST_F(GmColorTest, AStoredValueThatIsNoColourGivesAnInvalidColour)
{
    QSettings().setValue("Colors/Broken", 17);
    GmColor color(QColor(Qt::red), "Broken", "Broken", 1);
    // A stored entry wins over the default even when it cannot be turned into a colour, so the
    // result is an invalid colour and not red.
    EXPECT_FALSE(color.current.isValid());
}

TEST_F(GmColorTest, ProjectFormRoundTripsAndIgnoresTheSettings)
{
    GmColor original(QColor(Qt::white), "Foreground Override", "Foreground Override", 0);
    original.current = QColor(10, 20, 30);
    const QVariantMap map = original.toVariant().toMap();
    EXPECT_EQ(map.keys(), (QStringList{"default_", "desc_", "keyname_", "persist_", "qColor_"}));

    QVariantMap persistent = map;
    // Persistence is switched on and a different colour stored under the same key, so a copy that
    // looked into the settings would come out magenta.
    persistent["persist_"] = 1;
    QSettings().setValue("Colors/Foreground Override", QColor(Qt::magenta));
    GmColor copy{QVariant(persistent)};
    EXPECT_EQ(copy.current, QColor(10, 20, 30));
    // The form has a single entry for the colour in use, so current and committed both start from
    // qColor_.
    EXPECT_EQ(copy.committed(), QColor(10, 20, 30));
    EXPECT_EQ(copy.defaultColor(), QColor(Qt::white));
    EXPECT_EQ(copy.keyName(), "Foreground Override");
    EXPECT_EQ(copy.description(), "Foreground Override");
    EXPECT_EQ(copy.persist(), 1);
}

TEST_F(GmColorTest, MapWithoutEntriesGivesAnEmptyNonPersistentSetting)
{
    QVariantMap map{{"qColor_", QColor(Qt::red)}, {"keyname_", "Kept As Stored"}};
    {
        // The missing persist_ reads as 0, so the end of this block writes nothing; the store is
        // checked for that afterwards.
        GmColor color{QVariant(map)};
        EXPECT_EQ(color.persist(), 0);
        EXPECT_EQ(color.keyName(), "Kept As Stored");
        EXPECT_FALSE(color.defaultColor().isValid());
        EXPECT_TRUE(color.description().isEmpty());
    }
    EXPECT_FALSE(QSettings().contains("Colors/Kept As Stored"));

    // A value that is no map behaves like an empty one instead of failing.
    GmColor fromNothing{QVariant("not a map")};
    EXPECT_FALSE(fromNothing.current.isValid());
    EXPECT_EQ(fromNothing.persist(), 0);
}

TEST_F(GmColorTest, SlotsMoveBetweenCurrentCommittedAndDefault)
{
    GmColor color(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    record(color);
    color.current = Qt::red;
    // Committing makes red the colour to go back to. Neither it nor the direct assignments
    // announce anything; only the slots below do.
    color.commitChangeSlot();
    EXPECT_TRUE(emitted.isEmpty());
    color.current = Qt::blue;

    color.revertChangeSlot();
    EXPECT_EQ(color.current, QColor(Qt::red));
    color.revertChangeSlot(); // nothing changes, and it is still announced
    color.restoreDefaultSlot();
    EXPECT_EQ(color.current, QColor(Qt::green));
    // Restoring the default changes only current. The committed red stays, so the step to green
    // could itself be reverted.
    EXPECT_EQ(color.committed(), QColor(Qt::red));
    EXPECT_EQ(emitted, (QList<QColor>{Qt::red, Qt::red, Qt::green}));
    EXPECT_EQ(iconColour(color.changeAction()), QColor(Qt::green));
}

TEST_F(GmColorTest, ChangeActionIsMadeOnceWithItsTextAndOpensTheDialog)
{
    ScriptedColourHooks hooks;
    GmColor color(QColor(Qt::blue), "Blend Mask", "Blend Mask", 0);
    QAction* action = color.changeAction();
    // The second call returns the same action, so wherever it is shown, its icon follows the one
    // setting.
    EXPECT_EQ(action, color.changeAction());
    EXPECT_EQ(action->text(), "Change Blend Mask color");
    EXPECT_EQ(iconColour(action), QColor(Qt::blue));
    EXPECT_EQ(color.colorButton(), nullptr); // no widgets behind these hooks

    hooks.answers << QColor(Qt::red);
    action->trigger();
    EXPECT_EQ(color.current, QColor(Qt::red));
    EXPECT_EQ(iconColour(action), QColor(Qt::red));
}

TEST_F(GmColorTest, AcceptedColourBecomesCurrentAndStoresTheCustomColours)
{
    ScriptedColourHooks hooks;
    hooks.customColors[2] = QColor(1, 2, 3);
    GmColor color(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    record(color);
    hooks.answers << QColor(Qt::darkCyan);

    color.changeColorSlot();

    EXPECT_EQ(hooks.dialogOpenedOn, QList<QColor>{QColor(Qt::green)});
    EXPECT_EQ(color.current, QColor(Qt::darkCyan));
    // Accepting a colour does not commit it: the old green stays available to revertChangeSlot().
    EXPECT_EQ(color.committed(), QColor(Qt::green));
    EXPECT_EQ(emitted, QList<QColor>{QColor(Qt::darkCyan)});
    EXPECT_EQ(hooks.statusLog, (QStringList{"show Select Keep Mask color (0)", "clear"}));
    const QSettings settings;
    // All slots of the dialog are stored, not only the one that was changed: slot 3 is written as
    // black beside the colour put into slot 2.
    EXPECT_EQ(settings.value("Colors/NumCustomColors").toInt(), 4);
    EXPECT_EQ(settings.value("Colors/CustomColor2").toUInt(), QColor(1, 2, 3).rgb());
    EXPECT_EQ(settings.value("Colors/CustomColor3").toUInt(), QColor(Qt::black).rgb());
}

TEST_F(GmColorTest, CancelledDialogChangesNothingAndClearsThePrompt)
{
    ScriptedColourHooks hooks;
    GmColor color(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    record(color);

    color.changeColorSlot();

    EXPECT_EQ(color.current, QColor(Qt::green));
    EXPECT_TRUE(emitted.isEmpty());
    // The custom colours are stored only after an accepted colour, so a cancel leaves neither the
    // count nor an entry behind.
    EXPECT_FALSE(QSettings().contains("Colors/NumCustomColors"));
    EXPECT_FALSE(QSettings().contains("Colors/CustomColor0"));
    EXPECT_EQ(hooks.statusLog, (QStringList{"show Select Keep Mask color (0)", "clear"}));
}

TEST_F(GmColorTest, CustomColoursAreReadOnlyByTheFirstDialogOfTheProcess)
{
    ScriptedColourHooks hooks;
    QSettings settings;
    // The count announces three colours, but entry 1 is text and entry 2 is missing, which covers
    // both ways an entry can be unreadable.
    settings.setValue("Colors/NumCustomColors", 3);
    settings.setValue("Colors/CustomColor0", QColor(10, 20, 30).rgb());
    settings.setValue("Colors/CustomColor1", "not a number");
    settings.sync();
    GmColor first(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    GmColor second(QColor(Qt::red), "Delete Mask", "Delete Mask", 0);

    first.changeColorSlot();
    EXPECT_EQ(hooks.customColorsSet, (QList<int>{0, 1, 2}));
    EXPECT_EQ(hooks.customColors[0], QColor(10, 20, 30));
    EXPECT_EQ(hooks.customColors[1].rgba(), 0u); // non-numeric and missing entries read 0
    EXPECT_EQ(hooks.customColors[2].rgba(), 0u);

    second.changeColorSlot();
    // Still three after the second dialog: another reading would have added three more, even
    // though it is a different setting.
    EXPECT_EQ(hooks.customColorsSet.size(), 3);
}

TEST_F(GmColorTest, NoCustomColoursAreReadWithoutTheirCount)
{
    ScriptedColourHooks hooks;
    QSettings().setValue("Colors/CustomColor0", QColor(10, 20, 30).rgb());
    GmColor color(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    color.changeColorSlot();
    EXPECT_TRUE(hooks.customColorsSet.isEmpty());
    // The flag is set although nothing was found, so later dialogs do not look again.
    EXPECT_TRUE(GmColor::customColoursLoaded);
}

TEST_F(GmColorTest, SettingDeletedWhileItsDialogIsOpenIsLeftAlone)
{
    class DeletingHooks : public ScriptedColourHooks {
    public:
        QColor getColor(const QColor&) override
        {
            // Destroys the setting while its own changeColorSlot() is still running. After the
            // dialog returns, that method must not touch its members, even though a valid colour
            // came back.
            victim.reset();
            return Qt::red;
        }
        std::unique_ptr<GmColor> victim;
    } hooks;
    hooks.victim = std::make_unique<GmColor>(QColor(Qt::green), "Keep Mask", "Keep Mask", 0);
    GmColor* color = hooks.victim.get();

    color->changeColorSlot();

    // color points to a deleted object by now, so only the hooks are asked. The prompt has to be
    // cleared on this path as well.
    EXPECT_EQ(hooks.statusLog.last(), "clear");
}

} // namespace
