/*
 * Runs the registration window, and the whole program around it, against a temporary folder tree,
 * with scripted answers for rights requests and dialogs. The fixture redirects the machine-wide
 * settings into the tree, makes the bundle and adds installations as a table entry plus a paths
 * file. A test then builds a MainWindow directly or passes steps to runProgram, and compares the
 * boxes seen, the links on disk and the counts of rights acquired and released. Installations,
 * folder picks and refusals are set up before the window or the run starts.
 */
#include "PathsFiles.h"
#include "ProgramDriver.h"
#include "TreeSnapshot.h"

#include "regtool/MainWindow.h"
#include "regtool/PhotoshopDiscovery.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The bundle's folder name, which the links made to it also carry.
const QString LinkName = "Tarnwick 3.plugin";
// The installations share this volume number and differ by directory id.
constexpr qint16 Volume = 3;

// A temporary tree with the bundle, machine-wide settings of its own that name the bundle's
// folder, and paths files in the home folder's preferences for the installations a test
// adds.
class RegistrationWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-built tree.
        ASSERT_TRUE(root.isValid());
        const QString system = root.filePath("system");
        // setPath has no effect on QSettings objects that already exist, so both formats are
        // redirected before configure() or the program creates one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system);
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system);
        bundleFolder = inRoot("Bundles");
        bundle = bundleFolder + '/' + LinkName;
        ASSERT_TRUE(QDir().mkpath(bundle + "/Contents"));
        configure(bundleFolder);
        // writeWholeFile does not create parent folders, so addInstallation needs this one to
        // exist.
        ASSERT_TRUE(QDir().mkpath(photoshopPreferencesFolder()));
    }

    // The paths files lie under the home folder, beyond the reach of root's own clean-up. Left
    // there, they would show up as installations in the next test. The whole Library folder of the
    // current home goes.
    void TearDown() override { QDir(QDir::homePath() + "/Library").removeRecursively(); }

    QString inRoot(const QString& relative) const
    {
        // Resolves symlinks in the temporary folder's own path, so that expected paths match the
        // program's canonical ones as text.
        return QFileInfo(root.path()).canonicalFilePath() + '/' + relative;
    }

    // An invalid QVariant removes the key, while an empty QString is still a valid variant and is
    // stored as an empty value. The start-up test needs these two states kept apart.
    void configure(const QVariant& location)
    {
        QSettings settings(root.filePath("system/OsgroveTech/Tarnwick3.conf"), QSettings::IniFormat);
        if (location.isValid())
            settings.setValue("Plugin Location", location);
        else
            settings.remove("Plugin Location");
        // Writes the file out now, so that a separate QSettings object in the program reads the
        // new value.
        settings.sync();
    }

    // An installation whose paths file names its plug-ins folder "<name>/Plug-Ins".
    QString addInstallation(const QString& name)
    {
        // Ids start at 1 and also number the file: the first installation writes "Adobe Photoshop
        // CS1 Paths".
        const qint32 directoryId = ++installations;
        const QString application = inRoot(name);
        const QString plugins = application + "/Plug-Ins";
        EXPECT_TRUE(QDir().mkpath(plugins));
        resolver.addDirectory(Volume, directoryId, application);
        // The application record is named ".", which the table resolver refuses, so the folder can
        // come from the Plug-Ins record alone. Its volume is still a mounted one, which settles
        // the byte order.
        writeWholeFile(QString("%1/Adobe Photoshop CS%2 Paths").arg(photoshopPreferencesFolder()).arg(directoryId),
                       pathsFileBytes({Volume, directoryId, "."}, {Volume, directoryId, "Plug-Ins"}));
        return plugins;
    }

    // Makes a folder that no paths file or table entry mentions, so the window can reach it
    // through the custom row but not by discovery.
    QString addFolder(const QString& relative)
    {
        EXPECT_TRUE(QDir().mkpath(inRoot(relative)));
        return inRoot(relative);
    }

    // The untitled box expected after a link attempt. For a success `where` is the full link path,
    // for a failure it is the folder that was tried.
    SeenBox result(const QString& where, const char* outcome) const
    {
        return {QMessageBox::Information, QString(), "Link from " + bundle + " to " + where + ' ' + outcome};
    }

    QTemporaryDir root;
    QString bundleFolder;
    QString bundle;
    TableFileSpecResolver resolver;
    // Plays back `outcomes` in order; requests beyond the list are granted, which the tests that
    // set none rely on.
    ScriptedAuthorization authorization;
    // Takes one entry of folderPicks per folder dialog and records the message boxes in the order
    // they appear.
    ModalAnswerer answerer;
    // The last directory id given out.
    int installations = 0;
};

TEST_F(RegistrationWindow, ShowsOneCheckedBoxPerDiscoveredFolderAboveTheCustomRow)
{
    // B is added first and gets id 1, A gets id 2. The expected order A, B therefore comes from
    // sorting the folders, not from the order of creation or of the paths file names.
    const QString second = addInstallation("Photoshop B");
    const QString first = addInstallation("Photoshop A");
    // The same paths files are on disk for both cases, but this layer is expected to resolve none
    // of them, which leaves the custom row alone.
    const LinuxFileSpecResolver linuxLayer;
    const struct {
        const char* what;
        const FileSpecResolver& fileSpecs;
        QStringList folders;
    } cases[] = {
        {"table layer", resolver, {first, second}},
        {"Linux layer", linuxLayer, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow window(QFileInfo(bundle), c.fileSpecs, authorization);
        EXPECT_EQ(window.windowTitle(), "RegisterTWP");
        EXPECT_EQ(window.findChild<QLabel*>()->text(),
                  "Choose which existing Adobe Photoshop installations to register with:\n");
        QStringList shown;
        for (QCheckBox* box : discoveredBoxes(window)) {
            shown << box->text();
            EXPECT_TRUE(box->isChecked());
        }
        EXPECT_EQ(shown, c.folders);
        EXPECT_EQ(customBox(window)->text(), "Custom location");
        EXPECT_FALSE(customBox(window)->isEnabled());
        EXPECT_FALSE(customBox(window)->isChecked());
    }
}

TEST_F(RegistrationWindow, TheCustomBoxIsEnabledOnlyByAPickInTheFolderDialog)
{
    const QString first = addFolder("First choice");
    const QString second = addFolder("Second choice");
    MainWindow window(QFileInfo(bundle), resolver, authorization);
    window.show();
    QCheckBox* custom = customBox(window);

    // An empty pick acts as a dismissed dialog. The four clicks cover a dismissal before a choice,
    // a first choice, a replacement and a dismissal after a choice.
    answerer.folderPicks = {QString(), first, second, QString()};
    clickSelect(window);
    EXPECT_FALSE(custom->isEnabled());
    EXPECT_EQ(custom->text(), "Custom location");

    clickSelect(window);
    EXPECT_TRUE(custom->isEnabled());
    EXPECT_TRUE(custom->isChecked());
    EXPECT_EQ(custom->text(), first);

    clickSelect(window);
    EXPECT_EQ(custom->text(), second);
    // Unchecked by hand so that the last, dismissed dialog can show that it neither restores the
    // check mark nor changes the text.
    custom->setChecked(false);

    clickSelect(window);
    EXPECT_EQ(custom->text(), second);
    EXPECT_FALSE(custom->isChecked());
    EXPECT_TRUE(answerer.folderPicks.isEmpty());
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(RegistrationWindow, OkLinksEveryCheckedFolderReportsEachAndQuits)
{
    // Three installations take three paths: A holds an old link to be replaced, B cannot be
    // linked, and C is unchecked in the window.
    const QString linked = addInstallation("Photoshop A");
    ASSERT_TRUE(QDir().mkpath(linked + "/Filters"));
    makeSymlink(bundle, linked + "/Filters/" + LinkName);
    const QString blocked = addInstallation("Photoshop B");
    // B has no filter folder, so linking needs a folder named Osgrove; a file of that name stops
    // it from being made.
    QFile osgrove(blocked + "/Osgrove");
    ASSERT_TRUE(osgrove.open(QIODevice::WriteOnly));
    osgrove.close();
    const QString unchecked = addInstallation("Photoshop C");
    const QString custom = addFolder("Custom");
    answerer.folderPicks = {custom};

    const ProgramRun run = runProgram(resolver, authorization, {[](MainWindow& window) {
                                          // Boxes are sorted by folder, so index 2 is "Photoshop
                                          // C".
                                          discoveredBoxes(window).at(2)->setChecked(false);
                                          clickSelect(window);
                                          clickOk(window);
                                      }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsRun, 1);
    // Boxes follow the folder order with the custom row last, and the removal notice for A comes
    // before A's result. The failure for B does not keep the later folder from being linked.
    const std::vector<SeenBox> expected = {
        {QMessageBox::Information, QString(), "Removed " + linked + "/Filters/" + LinkName + "\n"},
        result(linked + "/Filters/" + LinkName, "succeeded"),
        result(blocked, "failed"),
        result(custom + '/' + LinkName, "succeeded"),
    };
    EXPECT_EQ(answerer.boxes, expected);
    EXPECT_EQ(linkTarget(linked + "/Filters/" + LinkName), bundle);
    EXPECT_EQ(linkTarget(custom + '/' + LinkName), bundle);
    EXPECT_EQ(treeSnapshot(unchecked), QStringList());
    // One request covers the whole click on OK, however many folders are checked.
    EXPECT_EQ(authorization.acquired, 1);
    EXPECT_EQ(authorization.released, 1);
}

TEST_F(RegistrationWindow, RefusedRightsShowBadPermissionsAndKeepTheWindowOpen)
{
    const QString custom = addFolder("Custom");
    answerer.folderPicks = {custom};
    // Two scripted failures answer the first two clicks on OK; the third click finds the list used
    // up and is granted.
    authorization.outcomes = {Authorization::Outcome::CannotCreate, Authorization::Outcome::Refused};

    const ProgramRun run = runProgram(resolver, authorization,
                                      {
                                          [](MainWindow& window) {
                                              clickSelect(window);
                                              clickOk(window);
                                          },
                                          [&](MainWindow& window) {
                                              // Each later step first checks that the refused
                                              // click before it left the folder empty. The custom
                                              // pick outlasts a refusal, so it is made once.
                                              EXPECT_TRUE(treeSnapshot(custom).isEmpty());
                                              clickOk(window);
                                          },
                                          [&](MainWindow& window) {
                                              EXPECT_TRUE(treeSnapshot(custom).isEmpty());
                                              clickOk(window);
                                          },
                                      });

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsRun, 3);
    const std::vector<SeenBox> expected = {
        {QMessageBox::Critical, "Bad Permissions", "Insufficient privileges to attempt the operation"},
        {QMessageBox::Critical, "Bad Permissions", "Insufficient privileges to complete the current operation"},
        result(custom + '/' + LinkName, "succeeded"),
    };
    EXPECT_EQ(answerer.boxes, expected);
    EXPECT_EQ(authorization.acquired, 3);
    // Release is matched to the request, not to its success: the two refused requests are released
    // too.
    EXPECT_EQ(authorization.released, 3);
}

TEST_F(RegistrationWindow, CancelChangesNothingOnDisk)
{
    const QString plugins = addInstallation("Photoshop A");
    ASSERT_TRUE(QDir().mkpath(plugins + "/Filters"));
    // An old link that OK would remove and make again, so a stray removal would show in the
    // snapshot.
    makeSymlink(bundle, plugins + "/Filters/" + LinkName);
    const QString custom = addFolder("Custom");
    answerer.folderPicks = {custom};
    // Taken over the whole tree, so it also covers the bundle and the settings file.
    const QStringList before = treeSnapshot(root.path());

    const ProgramRun run = runProgram(resolver, authorization, {[](MainWindow& window) {
                                          clickSelect(window);
                                          clickCancel(window);
                                      }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(treeSnapshot(root.path()), before);
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(authorization.acquired, 0);
}

TEST_F(RegistrationWindow, AStartWithoutTheBundleSaysSoAndExitsWithFailure)
{
    // The last location is a folder that exists, since it holds the settings, but has no bundle in
    // it.
    const struct {
        const char* what;
        QVariant location;
    } cases[] = {
        {"no setting", QVariant()},
        {"empty setting", QString()},
        {"no bundle in the folder", inRoot("system")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.location);
        // The answerer lives through all cases, so boxes of the previous one must not count.
        answerer.boxes.clear();

        const ProgramRun run = runProgram(resolver, authorization, {[](MainWindow&) {}});

        EXPECT_NE(run.exitCode, EXIT_SUCCESS);
        // The step is never reached, which shows that the program ended before offering the
        // window.
        EXPECT_EQ(run.stepsRun, 0);
        const std::vector<SeenBox> expected = {
            {QMessageBox::Critical, "Title", "The Tarnwick 3 Plugin could not be found.\nThe program cannot continue."},
        };
        EXPECT_EQ(answerer.boxes, expected);
    }
}

} // namespace
