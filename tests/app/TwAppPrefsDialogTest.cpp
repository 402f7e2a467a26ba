/*
 * Runs the preferences dialog against a live TwAppPrefs and checks its layout, what OK and Cancel
 * do to colours and switches, and what ends up in QSettings. The dialog is given just a parent,
 * yet works on the same GmColor objects the tests hold, so these can be examined before, during
 * and after a dialog. Tests that need the dialog open hand a callback to a helper, which runs it
 * inside the modal loop. Options reach the settings when the preferences object is destroyed, so a
 * test resets the pointer before reading them there.
 */
#include "AppHooksFixture.h"
#include "app/TwAppPrefsDialog.h"
#include "model/GmColor.h"
#include "model/TwAppPrefs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

class TwAppPrefsDialogTest : public AppHooksFixture {
protected:
    void SetUp() override
    {
        AppHooksFixture::SetUp();
        // The index is static and outlives the dialog. Without this reset, a test that leaves the
        // Colors page open would make a later one start there.
        TwAppPrefsDialog::lastPageIndex = 0;
        // Made after the settings are cleared: it reads them.
        prefs = std::make_unique<TwAppPrefs>();
    }

    // Runs a new dialog; `whileOpen` acts in it and must end by closing it.
    int runDialog(const std::function<void(TwAppPrefsDialog&)>& whileOpen)
    {
        TwAppPrefsDialog dialog(nullptr);
        // Queued before exec() so that it runs once the modal loop is turning. Called directly, it
        // would close a dialog that has not opened yet, and exec() would then wait with nobody to
        // end it.
        QTimer::singleShot(0, &dialog, [&] { whileOpen(dialog); });
        return dialog.exec();
    }

    static void restoreDefaults(TwAppPrefsDialog& dialog)
    {
        // The button is found by its visible text. If no text matches, nothing is clicked and the
        // callers' colour checks fail instead.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Restore Defaults")
                button->click();
    }

    static QList<QColor> currentColours(const TwAppPrefs& prefs)
    {
        QList<QColor> colours;
        // Keeps the order of prefs.colors, so comparing with a literal list checks positions as
        // well as values.
        for (const GmColor* color : prefs.colors)
            colours << color->current;
        return colours;
    }

    // Held by pointer so that a test can destroy the preferences early and read what they stored.
    std::unique_ptr<TwAppPrefs> prefs;
};

TEST_F(TwAppPrefsDialogTest, FirstRunShowsDefaultsOnGeneralAndTheColourGridTwoToARow)
{
    TwAppPrefsDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Workspace Settings");
    EXPECT_EQ(dialog.tabs()->count(), 2);
    EXPECT_EQ(dialog.tabs()->tabText(0), "General");
    EXPECT_EQ(dialog.tabs()->tabText(1), "Colors");
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    EXPECT_TRUE(dialog.useDefaultsButton()->isChecked());
    EXPECT_FALSE(dialog.restoreLastSessionButton()->isChecked());
    EXPECT_TRUE(dialog.tabletPressureBox()->isChecked());

    QGridLayout* grid = dialog.colorGrid();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // A colour takes two grid columns, button then label, and a row holds two colours. For i =
        // 5 this gives row 2, button in column 2, label in column 3; i = 6 stands alone in row 3.
        const int row = i / 2;
        const int column = (i % 2) * 2;
        EXPECT_EQ(grid->itemAtPosition(row, column)->widget(), prefs->color(i)->colorButton());
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, column + 1)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), prefs->color(i)->description());
        EXPECT_EQ(label->toolTip(), prefs->color(i)->description());
    }
}

TEST_F(TwAppPrefsDialogTest, CancelKeepsAStoredColourAndAnnouncesIt)
{
    // The old object ends before the value is planted, so nothing it stores on its way out can
    // replace it. Assigning over it would build the new one while the old one still lived.
    prefs.reset();
    QSettings().setValue("Colors/Delete Mask", QColor(Qt::cyan));
    prefs = std::make_unique<TwAppPrefs>();
    GmColor* deleteMask = prefs->color(TwAppPrefs::DeleteMask);
    EXPECT_EQ(deleteMask->current, QColor(Qt::cyan));
    EXPECT_EQ(deleteMask->committed(), QColor(Qt::cyan));
    QList<QColor> announced;
    QObject::connect(deleteMask, &GmColor::colorChanged, [&](QColor c) { announced << c; });

    EXPECT_EQ(runDialog([](TwAppPrefsDialog& d) { d.reject(); }), QDialog::Rejected);

    EXPECT_EQ(deleteMask->current, QColor(Qt::cyan));
    // One entry, though the colour did not change: Cancel announces the value it returns to.
    EXPECT_EQ(announced, QList<QColor>{QColor(Qt::cyan)});
}

TEST_F(TwAppPrefsDialogTest, RestoreDefaultsIsRevertedByCancelAndKeptByOk)
{
    // Gray is committed first because it is none of the defaults, so a return to gray can come
    // from nothing but the revert.
    for (GmColor* color : prefs->colors) {
        color->current = Qt::gray;
        color->commitChangeSlot();
    }
    const QList<QColor> defaults = {Qt::green, Qt::red, Qt::blue, Qt::white, Qt::darkYellow, Qt::yellow, Qt::yellow};

    runDialog([&](TwAppPrefsDialog& d) {
        restoreDefaults(d);
        EXPECT_EQ(currentColours(*prefs), defaults); // the workspace sees them at once
        d.reject();
    });
    EXPECT_EQ(currentColours(*prefs), QList<QColor>(7, Qt::gray));

    runDialog([](TwAppPrefsDialog& d) {
        restoreDefaults(d);
        d.accept();
    });
    EXPECT_EQ(currentColours(*prefs), defaults);
    EXPECT_EQ(prefs->color(0)->committed(), QColor(Qt::green));

    prefs.reset();
    EXPECT_EQ(QSettings().value("Colors/Patch or Forced Edge").value<QColor>(), QColor(Qt::darkYellow));
}

TEST_F(TwAppPrefsDialogTest, OkTakesTheSwitchesAtOnceButTheyAreStoredAtTheEnd)
{
    const int result = runDialog([](TwAppPrefsDialog& d) {
        d.restoreLastSessionButton()->click();
        d.tabletPressureBox()->click();
        d.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(prefs->persistOptions);
    EXPECT_FALSE(prefs->useTabletPressure);
    // OK changes the object in memory; the key is still absent until the reset further down.
    EXPECT_FALSE(QSettings().contains("Preferences/PersistOptions"));

    runDialog([](TwAppPrefsDialog& d) {
        EXPECT_TRUE(d.restoreLastSessionButton()->isChecked());
        d.useDefaultsButton()->click();
        d.reject();
    });
    EXPECT_TRUE(prefs->persistOptions);

    prefs.reset();
    EXPECT_TRUE(QSettings().value("Preferences/PersistOptions").toBool());
}

TEST_F(TwAppPrefsDialogTest, ASecondDialogOpensOnTheLastPageWithTheSameParentlessButtons)
{
    QList<QToolButton*> firstButtons;
    runDialog([&](TwAppPrefsDialog& d) {
        d.tabs()->setCurrentIndex(1);
        for (GmColor* color : prefs->colors)
            firstButtons << color->colorButton();
        d.accept();
    });
    // A button left as a child would be deleted with its dialog, and the second dialog would be
    // handed a dangling pointer.
    for (QToolButton* button : firstButtons)
        EXPECT_EQ(button->parent(), nullptr);

    TwAppPrefsDialog second(nullptr);
    EXPECT_EQ(second.tabs()->currentIndex(), 1);
    for (int i = 0; i < 7; ++i) {
        QToolButton* button = prefs->color(i)->colorButton();
        EXPECT_EQ(button, firstButtons[i]);
        EXPECT_TRUE(second.isAncestorOf(button));
    }
}

} // namespace
