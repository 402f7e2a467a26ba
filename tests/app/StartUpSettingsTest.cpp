/*
 * Checks two decisions that rest on stored or system values: which language is active, and whether
 * a new installation ID discards the user's saved window layout. The values and the settings files
 * are made here, so the user's own settings are not touched.
 */
#include "app/ActiveLanguage.h"
#include "app/InstallationCheck.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ActiveLanguage, IsTheFirstListedLanguageElseTheLocalesLanguage)
{
    const struct {
        const char* list;
        const char* locale;
        const char* language;
    } cases[] = {
        {"de:en", "en_US", "de"},
        {"en", "de_DE", "en"},
        {"en-GB:en", "en_US", "en-GB"},
        {"pt_BR", "en_US", "pt_BR"},
        {"", "pt_BR", "pt"},
        {"", "de", "de"},
        {"", "sr_RS_Latn", "sr_RS"},
        {":fr", "de_DE", "fr"},
        // Not a language code: it would name a file elsewhere.
        {"../../tmp/evil:it", "de_DE", "it"},
        {"/tmp/x", "de_DE", "de"},
    };
    // The first usable entry from the left wins: ":fr" passes over the empty entry and
    // "../../tmp/evil:it" over the path. With none left, the locale counts without its last part,
    // so "sr_RS_Latn" gives "sr_RS", while "de" stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(activeLanguageFrom(c.list, c.locale), c.language) << c.list << " " << c.locale;
}

TEST(InstallationCheck, ANewInstallationResetsTheUsersLayoutOnce)
{
    const struct {
        const char* what;
        const char* machineId; // null: absent
        const char* userId;    // null: absent
        bool reset;
    } cases[] = {
        {"same installation", "abc-1", "abc-1", false},
        {"new installation", "abc-2", "abc-1", true},
        {"first run of this user", "abc-2", nullptr, true},
        {"no installation ID", nullptr, "abc-1", false},
        {"empty installation ID", "", "abc-1", false},
        {"differing only in case", "ABC-1", "abc-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        QSettings machine(folder.filePath("machine.ini"), QSettings::IniFormat);
        QSettings user(folder.filePath("user.ini"), QSettings::IniFormat);
        // A null leaves the key out. Without a machine ID nothing is reset, but a missing user ID
        // counts as a different one.
        if (c.machineId)
            machine.setValue("ID", c.machineId);
        if (c.userId)
            user.setValue("ID", c.userId);
        user.setValue("UI/State", QByteArray("layout"));
        user.setValue("UI/Geometry", QByteArray("geometry"));
        user.setValue("PersistVersion", 3);
        user.setValue("Preferences/PersistOptions", true);

        EXPECT_EQ(resetLayoutForNewInstallation(machine, user), c.reset);
        // The group vanishes only when both the state and the geometry are gone; the option under
        // Preferences has to survive.
        EXPECT_EQ(user.childGroups().contains("UI"), !c.reset);
        EXPECT_EQ(user.contains("PersistVersion"), !c.reset);
        EXPECT_TRUE(user.contains("Preferences/PersistOptions"));
        // The reset takes over the machine's ID, which is what makes the second call below return
        // false.
        if (c.reset) {
            EXPECT_EQ(user.value("ID").toString(), c.machineId);
        }
        // Once is enough: the next start finds the IDs equal.
        EXPECT_FALSE(resetLayoutForNewInstallation(machine, user));
    }
}
