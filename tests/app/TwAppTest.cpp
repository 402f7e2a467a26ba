// The application object's services that need no start-up, and the routing of the files
// the desktop asks the running program to open. The start-up itself runs in the program's
// own tests (tests/program), since it makes the Qt application object.
#include "app/TwApp.h"
#include "app/TwApplication.h"
#include "model/LaunchMode.h"
#include "io/GasPipe.h"
#include "support/SessionLogCapture.h"
#include "tests/app/ModalBoxHandler.h"
#include "tests/app/ScriptedHooks.h"

#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns false when the file cannot be opened and also when fewer bytes were taken than given.
// The file is closed on return, so the content is on disk before a caller hands the path on.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

TEST(TwApp, OffersTheMenusTextsAndAddresses)
{
    TwApp app(ProductInfo::instance(), 0);
    QTemporaryDir folder;
    const QString tutorials = folder.filePath("index.htm");
    // The file must really exist: a TutorialsRoot that points to a missing file yields the web
    // address, as the later case shows.
    ASSERT_TRUE(writeFile(tutorials, "<html/>"));
    QSettings settings;

    EXPECT_EQ(app.cutoutSaveFilter(), "Portable Network Graphics (*.png);;Tagged Image File Format (*.tiff)");
    // Set after the application object was made, so helpRoot() has to read the settings when asked
    // and not at construction.
    settings.setValue("HelpRoot", "/Library/Help");
    EXPECT_EQ(app.helpRoot(), "file:///Library/Help");
    settings.setValue("TutorialsRoot", tutorials);
    EXPECT_EQ(app.tutorialsUrl(), "file://" + tutorials);
    settings.setValue("TutorialsRoot", folder.filePath("missing/index.htm"));
    EXPECT_EQ(app.tutorialsUrl(), "https://www.osgrovetech.example/tw_tutorials.htm");
    // These keys are removed by hand because this test has no fixture that clears the settings.
    settings.remove("HelpRoot");
    settings.remove("TutorialsRoot");
}

TEST(TwApp, AboutBoxShowsTheVersion)
{
    TwApp app(ProductInfo::instance(), 0);
    QWidget parent;
    QString title;
    QString text;
    QWidget* boxParent = nullptr;
    // In place before showAbout(), which returns once the box is closed. The values are copied out
    // while the box still exists.
    ModalBoxHandler handler([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        boxParent = box->parentWidget();
        box->accept();
    });

    app.showAbout(&parent);
    EXPECT_EQ(title, "Tarnwick 3");
    EXPECT_EQ(text, "Version: 3.0.9 (5575)\n\n");
    EXPECT_EQ(boxParent, &parent);
}

TEST(TwApp, ItsLaunchModeIsTheRunsWhileItLives)
{
    EXPECT_EQ(programLaunchMode(), 0);
    {
        // Mode 3 differs from the 0 reported without an application object, so both the change and
        // the return to 0 at the end of the block can be seen.
        TwApp app(ProductInfo::instance(), 3);
        EXPECT_EQ(TwApp::instance(), &app);
        EXPECT_EQ(programLaunchMode(), 3);
        EXPECT_TRUE(app.isNewsAvailable());
    }
    EXPECT_EQ(TwApp::instance(), nullptr);
    EXPECT_EQ(programLaunchMode(), 0);
}

TEST(TwApp, MainWindowComesFromTheInstalledFactory)
{
    TwApp app(ProductInfo::instance(), 0);
    TwApp::setMainWindowFactory({});
    // With an empty factory the call throws rather than leaving the program with a null window.
    EXPECT_THROW(app.createMainWindow(), std::logic_error);

    QWidget* made = nullptr;
    TwApp::setMainWindowFactory([&made] { return made = new QWidget; });
    app.createMainWindow();
    // The factory is static and captures a local by reference, so it is emptied before the test
    // can end. It comes ahead of the ASSERT, which may leave early.
    TwApp::setMainWindowFactory({});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(app.mainWindow(), made);
    // The test deletes the window itself. The application object must notice this and report null
    // instead of a dangling pointer.
    delete made;
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST(TwApplication, DesktopFilesGoToTheControlFileReaderOrTheWindow)
{
    ScriptedHooks hooks;
    QTemporaryDir folder;
    // The upper-case suffix shows that control files are recognised whatever the case. The sources
    // are relative: "in.png" is resolved against the control file's folder, giving the full path
    // checked below.
    ASSERT_TRUE(writeFile(folder.filePath("job.TWPX"),
                          "<job><image id=\"imageIn\" src=\"in.png\"/><image id=\"imageOut\" src=\"out.png\"/></job>"));
    SessionLogCapture log;

    openFileFromDesktop(folder.filePath("job.TWPX"));
    EXPECT_EQ(GasPipe::inputPath(), folder.filePath("in.png"));
    EXPECT_EQ(GasPipe::outputPath(), folder.filePath("out.png"));

    openFileFromDesktop(folder.filePath("photo.png"));
    openFileFromDesktop(folder.filePath("project.twpj"));
    // The window gets images and projects in the order they were opened, and the control file is
    // not among them.
    EXPECT_EQ(hooks.loadedFiles, QStringList({folder.filePath("photo.png"), folder.filePath("project.twpj")}));

    // A control file that cannot be opened is logged; the run and the paths read stay.
    EXPECT_NO_THROW(openFileFromDesktop(folder.filePath("gone.twpx")));
    EXPECT_TRUE(log.text().contains("Unable to open XML control file: " + folder.filePath("gone.twpx")));
    // Still two: a control file that fails to open is not handed to the window instead.
    EXPECT_EQ(hooks.loadedFiles.size(), 2);
}
