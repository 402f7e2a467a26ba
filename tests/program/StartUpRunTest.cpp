// The start-up as the program runs it: names, the installation check, language and
// translation, the session log's lines, types, style and fonts, the library path, and the
// files the desktop asks the running program to open.
#include "tests/program/FakeHost.h"

#include <QDir>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// A compiled translation with no messages: enough for the translator to load it.
const QByteArray kEmptyTranslation("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16);

} // namespace

// The machine's ID differs from the user's, which the program takes as a new installation: it
// drops the saved window layout and copies the machine's ID to the user's settings. The same run
// also checks the names, fonts, library path and log lines.
TEST(StartUpRun, PreparesNamesStyleFontsAndTheLog)
{
    FakeHost host;
    const QString libraries = host.path("libraries");
    {
        // The braces matter: QSettings writes its pending values to the file when it is destroyed,
        // so both files are complete before the program starts and reads them.
        QSettings machine(host.machineSettingsPath(), QSettings::IniFormat);
        machine.setValue("ID", "install-2");
        machine.setValue("Libraries", libraries);
        QSettings user(host.userSettingsPath(), QSettings::IniFormat);
        user.setValue("ID", "install-1");
        user.setValue("UI/State", QByteArray("layout"));
        user.setValue("PersistVersion", 3);
        user.setValue("TransDir", host.path("translations"));
    }
    // The first language in the list is the active one. The translations folder is not created in
    // this test, so loading the German file is expected to fail and be logged, without changing
    // the exit code.
    host.set("LANGUAGE", "de:en");

    const auto run = host.run({});

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.value("organisation"), "OsgroveTech");
    EXPECT_EQ(run.report.value("application"), "Tarnwick3");
    EXPECT_EQ(run.report.value("style"), "TwAppStyleMac");
    EXPECT_EQ(run.report.value("subWindowFontDelta"), "1");
    EXPECT_EQ(run.report.value("toolBarFontDelta"), "1");
    EXPECT_EQ(run.report.value("painterPathByName"), "1");
    EXPECT_EQ(run.report.value("libraryPaths"), libraries);
    EXPECT_EQ(run.report.value("newsAvailable"), "1");
    for (const QString& line : {QStringLiteral("Your active language is de\n"),
                                QStringLiteral("Loading translation file %1/tarnwick3_de - failed.\n")
                                    .arg(host.path("translations")),
                                QStringLiteral("Version: 3.0.9 (5575)\n")})
        EXPECT_TRUE(run.log.contains(line)) << line.toStdString() << "\n" << run.log.toStdString();

    // A new installation: this user's window layout is gone and the user's ID is the new one.
    QSettings user(host.userSettingsPath(), QSettings::IniFormat);
    EXPECT_FALSE(user.contains("UI/State"));
    EXPECT_FALSE(user.contains("PersistVersion"));
    EXPECT_EQ(user.value("ID").toString(), "install-2");
}

// The active language is the first entry of the list, with its region: "en-GB:en" looks for
// tarnwick3_en-GB and fails, as only the French file exists. Plain "en" tries no file at all.
TEST(StartUpRun, LoadsTheTranslationOfTheActiveLanguage)
{
    const struct {
        const char* language;
        const char* logged; // null: no translation is tried
    } cases[] = {
        {"en-GB:en", "Loading translation file %1/tarnwick3_en-GB - failed."},
        {"fr", "Loading translation file %1/tarnwick3_fr - ok."},
        {"en", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        FakeHost host;
        ASSERT_TRUE(QDir().mkpath(host.path("translations")));
        ASSERT_TRUE(writeFile(host.path("translations/tarnwick3_fr.qm"), kEmptyTranslation));
        // The temporary object is destroyed at the end of this statement, which writes the setting
        // to disk before the run.
        QSettings(host.userSettingsPath(), QSettings::IniFormat).setValue("TransDir", host.path("translations"));
        host.set("LANGUAGE", c.language);

        const auto run = host.run({});

        ASSERT_TRUE(run.finished);
        // Takes the part before the first colon, so "en-GB:en" becomes "en-GB" and "fr" stays
        // whole.
        EXPECT_TRUE(run.log.contains(QStringLiteral("Your active language is ") + QString::fromLatin1(c.language).section(':', 0, 0)));
        if (c.logged) {
            EXPECT_TRUE(run.log.contains(QString::fromLatin1(c.logged).arg(host.path("translations"))))
                << run.log.toStdString();
        } else {
            EXPECT_FALSE(run.log.contains("Loading translation file")) << run.log.toStdString();
        }
    }
}

// A request made before the window exists must be held and passed on later, which shows as the
// last file opened. In that case no control input is expected in the report; only the request made
// while the window is shown has its control file read.
TEST(StartUpRun, FileOpenRequestsReachTheWindowOnceItExists)
{
    const struct {
        const char* what;
        const char* before;
        const char* whileShown;
        const char* controlInput; // under the host's folder; null: no control file read
        const char* logged;
    } cases[] = {
        {"control file in capitals", nullptr, "job.TWPX", "in.png", nullptr},
        {"before the window", "job.twpx", nullptr, nullptr, nullptr},
        {"control file that cannot be opened", nullptr, "missing.twpx", nullptr,
         "Unable to open XML control file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        // The two names differ only in the case of their ending, which needs a file system that
        // keeps them apart. The capital one must still be recognised as a control file.
        ASSERT_TRUE(writeFile(host.path("job.TWPX"), controlFile("in.png", "out.png")));
        ASSERT_TRUE(writeFile(host.path("job.twpx"), controlFile("in.png", "out.png")));
        if (c.before)
            host.set("STANDIN_OPEN_BEFORE", host.path(c.before));
        if (c.whileShown)
            host.set("STANDIN_OPEN", host.path(c.whileShown));

        const auto run = host.run({});

        ASSERT_TRUE(run.finished);
        // A control file that cannot be opened is only logged when the desktop asks for it while
        // the program runs. Given on the command line, the same failure ends the program with exit
        // code 12.
        EXPECT_EQ(run.exitCode, 0);
        // Each case sets exactly one of the two requests, so the other serves as the fallback. The
        // path is reported even when the file is missing.
        EXPECT_EQ(run.report.value("lastFileOpen"), host.path(c.whileShown ? c.whileShown : c.before));
        EXPECT_EQ(run.report.value("controlInput"), c.controlInput ? host.path(c.controlInput) : QString());
        if (c.logged) {
            EXPECT_TRUE(run.log.contains(c.logged)) << run.log.toStdString();
        }
    }
}
