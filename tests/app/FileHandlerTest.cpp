// The File menu's images, recent list and cut-out files, with the window scripted.
#include "FileHandlerFixture.h"
#include "tests/model/ScriptedCommand.h"

#include "app/CutoutSaveTexts.h"
#include "app/TwUiHooks.h"
#include "io/TwSourceImage.h"
#include "model/GmStatusArray.h"
#include "model/LorimatThread.h"
#include "support/CutJpeg.h"
#include "support/PipeWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace {

using FileHandlerTest = FileHandlerFixture;

// The form in which the recent list holds its paths. canonicalFilePath resolves links and "..",
// and gives an empty string for a file that does not exist, so the file has to be written before
// this is called.
QString canonical(const QString& file)
{
    return QDir::toNativeSeparators(QFileInfo(file).canonicalFilePath());
}

QByteArray pngMagic() { return QByteArray("\x89PNG\r\n\x1a\n", 8); }
// The length has to be given: the literal holds a zero byte, and without the 4 the array would end
// after "II*".
QByteArray tiffMagic() { return QByteArray("II*\0", 4); }

TEST_F(FileHandlerTest, RecentListKeepsFiveCanonicalPathsMostRecentFirst)
{
    QStringList names;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
        names.append(writeBytes(name, "x"));
    const auto add = [&](const QString& file) { return FileHandlerTestAccess::addToRecentFiles(*files, file); };

    EXPECT_TRUE(add(names[0]));
    // The path already first: nothing is written (the stored list stays as a test left it).
    setSetting("RecentFiles", QStringList{"untouched"});
    EXPECT_FALSE(add(names[0]));
    EXPECT_EQ(setting("RecentFiles").toStringList(), QStringList{"untouched"});

    // Puts b to e in front of a one by one, which fills the list to its five places: e, d, c, b,
    // a.
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(add(names[i]));
    EXPECT_TRUE(add(names[2])) << "further down: to the front";
    // Adding c again moves it and does not lengthen the list: e, d, c, b, a becomes c, e, d, b, a.
    EXPECT_EQ(files->recentFiles(), (QStringList{canonical(names[2]), canonical(names[4]), canonical(names[3]),
                                                 canonical(names[1]), canonical(names[0])}));
    // The sixth path pushes out the last one, a, and leaves f, c, e, d, b.
    EXPECT_TRUE(add(names[5]));
    EXPECT_EQ(files->recentFiles().size(), 5);
    EXPECT_FALSE(files->recentFiles().contains(canonical(names[0]))) << "the oldest goes";
    EXPECT_EQ(setting("RecentFiles").toStringList(), files->recentFiles());

    // A missing file never enters; two spellings of one file are one entry.
    EXPECT_FALSE(add(path("missing.png")));
    ASSERT_TRUE(QFile::link(names[1], path("link.png")));
    ASSERT_TRUE(folder.mkdir("sub"));
    // The link resolves to b.png, which stood last, so this moves b to the front and counts as a
    // change. The next path is b.png again by another spelling, now already first, so it returns
    // false. The folder sub has to exist for a path through it to resolve.
    EXPECT_TRUE(add(path("link.png")));
    EXPECT_FALSE(add(path("sub/../b.png")));
    EXPECT_EQ(files->recentFiles().first(), canonical(names[1]));
    EXPECT_EQ(files->recentFiles().count(canonical(names[1])), 1);
}

TEST_F(FileHandlerTest, DuplicatesReadFromTheSettingsGoWhenThePathIsAddedAgain)
{
    const QString a = writeBytes("a.png", "x");
    const QString b = writeBytes("b.png", "x");
    setSetting("RecentFiles", QStringList{canonical(b), canonical(a), canonical(b), canonical(a)});
    // A second handler is built after the setting was written, because the fixture's own handler
    // was constructed before it.
    FileHandler reread;
    EXPECT_EQ(reread.recentFiles().size(), 4) << "read back exactly as stored";
    EXPECT_TRUE(FileHandlerTestAccess::addToRecentFiles(reread, a));
    // Adding a path removes all its earlier entries but leaves the other duplicates alone: b, a,
    // b, a becomes a, b, b. The second b goes only when b itself is added.
    EXPECT_EQ(reread.recentFiles(), (QStringList{canonical(a), canonical(b), canonical(b)}));
    EXPECT_TRUE(FileHandlerTestAccess::addToRecentFiles(reread, b));
    EXPECT_EQ(reread.recentFiles(), (QStringList{canonical(b), canonical(a)}));
}

TEST_F(FileHandlerTest, OpeningAnImageInstallsItAndAnnouncesTheRecentListOnlyWhenItChanges)
{
    const QString first = writePicture("pics/first.png");
    const QString second = writePicture("pics/second.png");
    QSignalSpy changes(files.get(), &FileHandler::recentFilesChanged);
    ASSERT_TRUE(open(first));
    EXPECT_EQ(hooks.statusMessages.last(), first + "|2000");
    EXPECT_EQ(setting("LastImageDir").toString(), path("pics"));
    ASSERT_TRUE(open(first));
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(open(second));
    ASSERT_TRUE(open(first));
    // The opens run first, first, second, first. The repeated first changes nothing, the second
    // image is new, and the last open moves first back to the front, which makes three
    // announcements for four opens.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.last().first().toStringList(), (QStringList{canonical(first), canonical(second)}));
    EXPECT_TRUE(hooks.discardQuestions.isEmpty()) << "loadImage itself asks nothing";
}

TEST_F(FileHandlerTest, AnUnreadableImageWarnsOnceWithTheReasonAndChangesNothing)
{
    const QString good = writePicture("good.png");
    ASSERT_TRUE(open(good));
    // Kept as a pointer, so the checks in the loop compare the document object itself and not just
    // its file name.
    const TwSourceImage* document = model()->sourceImage();
    const QStringList recent = files->recentFiles();
    const QString advice = QStringLiteral("\n\nIf you have Adobe Photoshop you could try loading the file into it, and "
                                          "applying the %1 filter there.")
                               .arg(productName());
    // Cut by 40 bytes below. That is more than the 12 bytes of the closing IEND chunk, so the
    // chunk before it loses its end too.
    const QByteArray png = readBytes(writePicture("elsewhere/whole.png", {64, 64}));

    ASSERT_TRUE(folder.mkpath("elsewhere/pipe"));
    // The pipe has an image's extension, so its name alone gives no ground to refuse it. Its
    // folder, elsewhere/pipe, serves as the last case.
    const QString pipe = path("elsewhere/pipe/photo.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PipeWriter unblocker(pipe); // lets a reader that opened the pipe go on, for a while
    // Reading /dev/zero has no end, so a loader that read the whole file before judging it would
    // not come back.
    ASSERT_TRUE(QFile::link("/dev/zero", path("elsewhere/zero.png")));
    // The advice about another program is expected only where a regular file was there and its
    // content failed. For a missing file, a pipe, a device or a folder the reason stands alone.
    const struct {
        const char* what;
        QString file;
        QString reason;
    } cases[] = {
        {"text", writeBytes("elsewhere/bad.png", "not an image at all"),
         "It is not an image of a kind that can be opened." + advice},
        {"PNG cut short", writeBytes("elsewhere/cut.png", png.left(png.size() - 40)),
         "The file is damaged: no part of its picture could be read." + advice},
        {"missing", path("elsewhere/missing.png"), "The file does not exist."},
        {"named pipe", pipe, "It is not a regular file but a folder, a device or a named pipe."},
        {"link to /dev/zero", path("elsewhere/zero.png"),
         "It is not a regular file but a folder, a device or a named pipe."},
        {"folder", path("elsewhere/pipe"), "It is not a regular file but a folder, a device or a named pipe."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one below means one box for this file and
        // not one left from the case before.
        hooks.boxes.clear();
        QElapsedTimer clock;
        clock.start();
        files->loadImage(c.file);
        // Measured before drain, so it covers loadImage alone. A load that waited on the pipe or
        // went on reading the device would run past the second.
        EXPECT_LT(clock.elapsed(), 1000) << "refused at once";
        ASSERT_TRUE(drain());
        ASSERT_EQ(hooks.boxes.size(), 1);
        EXPECT_EQ(hooks.boxes[0].title, productName());
        EXPECT_EQ(hooks.boxes[0].text, QStringLiteral("Sorry - could not open file %1\n\n").arg(c.file) + c.reason)
            << hooks.boxes[0].text.toStdString();
        EXPECT_EQ(model()->sourceImage(), document);
        EXPECT_EQ(files->recentFiles(), recent);
    }
}

TEST_F(FileHandlerTest, AnImageCutShortOpensWhatWasReadAndSaysSo)
{
    const CutJpeg jpeg;
    ASSERT_GT(jpeg.dataStart, 0);
    const QString half = writeBytes("half.jpg", jpeg.half());
    // open returns true only when a session began with this file, so the damage is reported but
    // does not stop the image from opening.
    ASSERT_TRUE(open(half));
    EXPECT_EQ(boxTexts(), QStringList{productName() + "|The file " + half +
                                      " is damaged: only part of its picture could be read, and the rest of it is "
                                      "missing."});
    // The document has the full size of the picture, although only a part of its pixels could be
    // read.
    EXPECT_EQ(model()->sourceImage()->displayImage().size(), jpeg.picture.size());

    // Of a stub that ends a few bytes into the compressed data, nothing is worth opening.
    hooks.boxes.clear();
    const QString stub = writeBytes("stub.jpg", jpeg.cutAfter(18));
    files->loadImage(stub);
    ASSERT_TRUE(drain());
    EXPECT_EQ(boxTexts(), QStringList{productName() + "|Sorry - could not open file " + stub +
                                      "\n\nThe file is damaged: no part of its picture could be read.\n\nIf you have "
                                      "Adobe Photoshop you could try loading the file into it, and applying the " +
                                      productName() + " filter there."});
    // The refused stub leaves the half picture from before as the document.
    EXPECT_EQ(model()->sourceImage()->fileName(), half);
}

TEST_F(FileHandlerTest, OnlyTheExactProjectExtensionIsAProject)
{
    // The format is given because the extension does not name one that QImage can write. The two
    // names differ only in case, so the test needs a file system that keeps them apart; otherwise
    // the project text would overwrite the picture.
    const QString image = writePicture("holiday.TWPJ", {24, 16}, "PNG");
    const QString project = writeBytes("holiday.twpj", "not a project");
    struct Case {
        int mode;
        QString file;
        bool opensImage;
        QString box;
    };
    // The lower-case name is tried as a project in modes 0 and 2, and its content fails with a
    // box. The upper-case name is an image: it opens in mode 0, and in modes 2 and 3 it is passed
    // over with neither a document nor a box.
    const QList<Case> cases{
        {0, image, true, {}},
        {2, image, false, {}},
        {3, image, false, {}},
        {0, project, false, "File is not of the correct format \n" + project},
        {2, project, false, "File is not of the correct format \n" + project},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1, %2").arg(c.mode).arg(c.file).toStdString());
        hooks.setLaunchMode(c.mode);
        hooks.boxes.clear();
        hooks.discardQuestions.clear();
        files->loadFile(c.file);
        ASSERT_TRUE(drain());
        // The question comes once in each of the five cases, also in those where nothing is opened
        // in the end.
        EXPECT_EQ(hooks.discardQuestions, QStringList{"Unsaved changes"});
        EXPECT_EQ(model()->sourceImage() && model()->sourceImage()->fileName() == c.file, c.opensImage);
        EXPECT_EQ(boxTexts(), c.box.isEmpty() ? QStringList() : QStringList{productName() + "|" + c.box});
        // Back to mode 0 with no image open, so the next case does not find the document of this
        // one.
        hooks.setLaunchMode(0);
        model()->closeImage();
        ASSERT_TRUE(drain());
    }
}

TEST_F(FileHandlerTest, QuestionsComeBeforeAnythingIsLost)
{
    const QString first = writePicture("first.png");
    const QString second = writePicture("second.png");
    ASSERT_TRUE(open(first));
    // The scripted answer is now no, so each action in the list has to stop at the question.
    hooks.discardAnswer = false;

    struct Action {
        const char* name;
        std::function<void()> run;
    };
    // Each entry is a way to replace or close the open image. That second is a picture and no
    // project does not matter to the recent project entry while the answer is no.
    const QList<Action> actions{
        {"recent image", [&] { files->recentFileSlot(second); }},
        {"recent project", [&] { files->recentProjectSlot(second); }},
        {"open file", [&] { files->loadFile(second); }},
        {"open dialog", [&] { files->fileOpenSlot(); }},
        {"close", [&] { files->fileCloseSlot(); }},
        {"load project", [&] { files->projectLoadSlot(); }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        hooks.discardQuestions.clear();
        action.run();
        ASSERT_TRUE(drain());
        EXPECT_EQ(hooks.discardQuestions, QStringList{"Unsaved changes"});
        EXPECT_EQ(model()->sourceImage()->fileName(), first);
        // The question has to come before the file dialog: someone who keeps the work should not
        // have to choose a file first.
        EXPECT_TRUE(hooks.dialogs.isEmpty());
    }

    // Allowed, a recent image opens; Revert without a project asks nothing and does nothing.
    hooks.discardAnswer = true;
    files->recentFileSlot(second);
    ASSERT_TRUE(drain());
    EXPECT_EQ(model()->sourceImage()->fileName(), second);
    hooks.discardQuestions.clear();
    files->projectRevertSlot();
    EXPECT_TRUE(hooks.discardQuestions.isEmpty());
    EXPECT_EQ(model()->sourceImage()->fileName(), second);
}

TEST_F(FileHandlerTest, OpenDialogOffersEveryReadableFormatFromTheLastFolder)
{
    const QString image = writePicture("pics/dog.png");
    setSetting("LastImageDir", path("pics"));
    hooks.openAnswers = {image};
    files->fileOpenSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(hooks.dialogs.size(), 1);
    EXPECT_EQ(hooks.dialogs[0].parent, UserDialogs::NoParent);
    EXPECT_EQ(hooks.dialogs[0].caption, "Open");
    EXPECT_EQ(hooks.dialogs[0].start, path("pics"));
    // Only the start, *.png and the tail of the filter are compared, so the list may hold other
    // formats between them. The spaces round *.png make sure it is a whole entry.
    EXPECT_TRUE(hooks.dialogs[0].filter.startsWith("Images (*."));
    EXPECT_TRUE(hooks.dialogs[0].filter.contains(" *.png "));
    EXPECT_TRUE(hooks.dialogs[0].filter.endsWith(" *.tif *.tiff);;All files (*)"));
    EXPECT_EQ(model()->sourceImage()->fileName(), image);
}

TEST_F(FileHandlerTest, TheApplicationsQuestionAsksOnlyWhenUnsavedWorkWouldBeLost)
{
    ASSERT_TRUE(open(writePicture("a.png")));
    // The real hooks, called directly beside the fixture's scripted ones. installRoles is not
    // called on them here, so the names for saving further down still come from hooks.saveAnswers.
    TwUiHooks application;
    QStringList asked;
    QMessageBox::StandardButton press = QMessageBox::Cancel;
    bool pressSaveProject = false;
    QTimer poll;
    // The box is modal and keeps confirmDiscard from returning until a button is pressed. The
    // timer fires inside the box's own event loop, notes what it shows and clicks. A tick that
    // finds no box does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QStringList buttons;
        QAbstractButton* saveProject = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // The ampersand marks the shortcut key and is taken out, so the names compare as the
            // user reads them.
            buttons.append(button->text().remove('&'));
            // Save Project is found by its role, since it is not looked up as a standard button as
            // Discard and Cancel are.
            if (box->buttonRole(button) == QMessageBox::AcceptRole)
                saveProject = button;
        }
        asked.append(box->windowTitle() + "|" + box->text() + "|" + buttons.join(','));
        // Cancel has to be the default, so that pressing Enter without reading does not throw the
        // work away.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        (pressSaveProject ? saveProject : box->button(press))->click();
    });
    poll.start(10);
    const auto ask = [&] {
        return application.confirmDiscard("Reverting project...");
    };

    // A counted change alone is not enough for the question; there has to be a mask or a patch
    // that would be lost.
    makeChange();
    EXPECT_TRUE(ask()) << "no mask, no patch: nothing to lose";
    EXPECT_TRUE(asked.isEmpty());

    // A mask of the picture's own size, 24 by 16, with the keep status in each pixel. The 256
    // table entries make any byte value a valid index.
    QImage keep(24, 16, QImage::Format_Indexed8);
    keep.setColorCount(256);
    keep.fill(LmStatusKeep);
    model()->statusArray()->restoreStatuses(keep);
    makeChange();
    EXPECT_FALSE(ask());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Reverting project...|You have made unsaved changes that will be lost.\nDo you "
                                    "wish to discard these changes?|"));
    // The recorded text is title|message|buttons and section counts from 0, so field 2 is the
    // comma-separated list of buttons.
    for (const QString button : {"Save Project", "Discard", "Cancel"})
        EXPECT_TRUE(asked[0].section('|', 2).split(',').contains(button)) << asked[0].toStdString();
    press = QMessageBox::Discard;
    EXPECT_TRUE(ask());
    EXPECT_EQ(asked.size(), 2);

    // After Save and Apply the closing question lets go without a box.
    application.setConfirmOnClose(false);
    EXPECT_TRUE(ask());
    EXPECT_EQ(asked.size(), 2);
    application.setConfirmOnClose(true);

    // A saved cut-out keeps none of the masks: the question still comes.
    hooks.saveAnswers = {{path("a-cut.png"), twCutoutSaveFilter().split(";;").at(0)}};
    files->fileSaveAsSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(files->changesSinceCutoutSave(), 0);
    press = QMessageBox::Cancel;
    EXPECT_FALSE(ask());
    EXPECT_EQ(asked.size(), 3);

    // Save Project: a cancelled name keeps the question's answer at no; a written project lets go.
    pressSaveProject = true;
    hooks.saveAnswers = {{}};
    // An empty answer is a cancelled file dialog. The count goes from 3 to 4 only: the box is not
    // shown a second time after the cancelled name.
    EXPECT_FALSE(ask());
    EXPECT_EQ(asked.size(), 4);
    hooks.saveAnswers = {{path("a.twpj"), {}}};
    EXPECT_TRUE(ask());
    EXPECT_EQ(asked.size(), 5);
    // No drain comes before this check, so the project has to be on the disk by the time
    // confirmDiscard returns true. Otherwise the caller could drop the work before it was written.
    EXPECT_TRUE(QFile::exists(path("a.twpj")));
    EXPECT_EQ(files->changesSinceProjectSave(), 0);
    EXPECT_TRUE(ask()) << "the project holds the work";
    EXPECT_EQ(asked.size(), 5);
}

class CutoutSaveAs : public FileHandlerFixture {
protected:
    // The source is a JPEG, a format no cut-out is saved in, so PNG or TIFF in the results cannot
    // come from the source. What opening it recorded is cleared, so the tests count only their own
    // dialogs and messages.
    void SetUp() override
    {
        source = writePicture("pics/dog.jpg", {24, 16}, "JPEG");
        ASSERT_TRUE(open(source));
        hooks.dialogs.clear();
        hooks.statusMessages.clear();
    }
    // The filter string joins its entries with ";;", PNG first and TIFF second. Both helpers
    // depend on that order.
    static QString pngFilter() { return twCutoutSaveFilter().split(";;").at(0); }
    static QString tiffFilter() { return twCutoutSaveFilter().split(";;").at(1); }

    QString source;
};

TEST_F(CutoutSaveAs, TheNameChosenSaysTheFormat)
{
    struct Case {
        QString answer;
        bool tiffFilter;
        QString written;
        TwCutoutFormat format;
    };
    // The chosen filter decides only for a name without an extension: out/plain becomes plain.png
    // or plain.tiff. An extension wins over the filter in either case of letters and stays as
    // typed, so out/dog.PNG with the TIFF filter is written as a PNG under that name.
    const QList<Case> cases{
        {"out/plain", false, "out/plain.png", CutoutPng},
        {"out/plain", true, "out/plain.tiff", CutoutTiff},
        {"out/dog.PNG", true, "out/dog.PNG", CutoutPng},
        {"out/dog.Tif", false, "out/dog.Tif", CutoutTiff},
        {"out/dog.tif", false, "out/dog.tif", CutoutTiff},
    };
    ASSERT_TRUE(folder.mkdir("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        hooks.dialogs.clear();
        hooks.statusMessages.clear();
        hooks.saveAnswers = {{path(c.answer), c.tiffFilter ? tiffFilter() : pngFilter()}};
        QStringList started;
        // The connection ends with receiver, which is declared after started and so destroyed
        // before it. As it lives in this thread, a signal sent from the command thread arrives
        // here as an event and does not touch the list from there.
        QObject receiver;
        QObject::connect(thread.get(), &LorimatThread::commandStarted, &receiver,
                         [&](LorimatCommand* command) { started.append(command->name()); });
        files->fileSaveAsSlot();
        ASSERT_TRUE(drain());
        ASSERT_EQ(hooks.dialogs.size(), 1);
        EXPECT_EQ(hooks.dialogs[0].caption, "Save As");
        // The suggestion is the source's folder and base name with "Cutout" added, without an
        // extension. It is the same in each round, although the rounds before have moved
        // LastImageDir to the out folder.
        EXPECT_EQ(hooks.dialogs[0].start, path("pics/dogCutout"));
        EXPECT_EQ(hooks.dialogs[0].filter, "Portable Network Graphics (*.png);;Tagged Image File Format (*.tiff)");
        EXPECT_EQ(files->cutoutPath(), path(c.written));
        EXPECT_EQ(files->cutoutFormat(), c.format);
        // Looks at the first 8 bytes for PNG or 4 for TIFF, so a file with the right name but the
        // wrong content fails.
        EXPECT_EQ(readBytes(path(c.written)).left(c.format == CutoutPng ? 8 : 4),
                  c.format == CutoutPng ? pngMagic() : tiffMagic());
        // Every format is written on the command thread, whose running command the status bar
        // names.
        EXPECT_EQ(started, QStringList{"Saving cut-out " + QFileInfo(c.written).fileName() + "..."});
        EXPECT_EQ(setting("LastImageDir").toString(), path("out"));
        EXPECT_TRUE(hooks.boxes.isEmpty());
    }
}

TEST_F(CutoutSaveAs, OtherExtensionsBringTheTransparencyWarningAndTheDialogAgain)
{
    // The first name has a format that is refused, which brings the dialog back; the empty second
    // answer cancels it and ends the save.
    hooks.saveAnswers = {{path("dog.jpg"), pngFilter()}, {}};
    files->fileSaveAsSlot();
    ASSERT_EQ(hooks.boxes.size(), 1);
    EXPECT_EQ(hooks.boxes[0].title, "Save As");
    EXPECT_EQ(hooks.boxes[0].text,
              "<p>To preserve the transparency of the background, cut-outs can be saved only in PNG or TIF "
              "format.</p><p>The filename: <font color=blue>dog.jpg</font> will be replaced by <font "
              "color=blue>dog.png</font></p>");
    ASSERT_EQ(hooks.dialogs.size(), 2);
    EXPECT_EQ(hooks.dialogs[1].start, "dog.png");
    // The replacement name was only suggested. After the cancel no name is kept for a later Save,
    // and neither file was made.
    EXPECT_TRUE(files->cutoutPath().isEmpty());
    EXPECT_FALSE(QFile::exists(path("dog.jpg")));
    EXPECT_FALSE(QFile::exists(path("dog.png")));
}

TEST_F(CutoutSaveAs, TheMarkMovesOnlyWhenTheCutoutWasWritten)
{
    // With a change outstanding, a mark that moved without a written file would show.
    makeChange();
    ASSERT_GT(files->changesSinceCutoutSave(), 0);
    // A folder nobody can create files in, not even the superuser.
    const QString unwritable = QStringLiteral("/proc/dogCutout.png");
    hooks.saveAnswers = {{unwritable, pngFilter()}};
    files->fileSaveAsSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(hooks.boxes.size(), 1);
    // The box says why, and that nothing was lost.
    EXPECT_TRUE(boxTexts()[0].startsWith(productName() + "|Could not save cut-out to file\n" + unwritable + "\n\n"))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].endsWith("The file there before, if any, is unchanged.")) << boxTexts()[0].toStdString();
    EXPECT_EQ(files->cutoutSaveMark(), 0);
    EXPECT_EQ(files->cutoutPath(), unwritable) << "Save tries the same file again";

    hooks.boxes.clear();
    files->fileSaveSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(hooks.boxes.size(), 1);
    // The one dialog is that of the Save As before; Save used the name kept from the failed
    // attempt.
    EXPECT_EQ(hooks.dialogs.size(), 1) << "no dialog while the name is known";
    EXPECT_EQ(files->cutoutSaveMark(), 0);

    // The extension .tif goes with the PNG filter here, which is accepted. This time the write
    // succeeds, and the mark takes the thread's current change count.
    hooks.saveAnswers = {{path("saved.tif"), pngFilter()}};
    files->fileSaveAsSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(files->cutoutSaveMark(), thread->changeCount());
    EXPECT_EQ(files->changesSinceCutoutSave(), 0);
    makeChange();
    files->fileSaveSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(files->changesSinceCutoutSave(), 0);

    // Another image forgets the cut-out's name.
    ASSERT_TRUE(open(source));
    EXPECT_TRUE(files->cutoutPath().isEmpty());
}

TEST_F(CutoutSaveAs, TheCutoutIsWrittenOnTheCommandThreadWhileTheWindowGoesOn)
{
    hooks.saveAnswers = {{path("dog.png"), pngFilter()}};
    makeChange();
    QList<int> progress;
    QObject receiver;
    QObject::connect(thread.get(), &LorimatThread::commandProgress, &receiver,
                     [&](int percent) { progress.append(percent); });
    files->fileSaveAsSlot();
    // Back from the menu at once: the command thread writes, and the mark waits for it.
    EXPECT_TRUE(files->isSaving());
    EXPECT_NE(files->changesSinceCutoutSave(), 0);
    // This spy and the two checks before it rely on the end of the save being reported only once
    // drain runs. The spy can therefore be set up after the save was started and still count it.
    QSignalSpy finished(files.get(), &FileHandler::savesFinished);
    ASSERT_TRUE(drain());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(files->isSaving());
    EXPECT_EQ(files->changesSinceCutoutSave(), 0);
    EXPECT_EQ(readBytes(path("dog.png")).left(8), pngMagic());
    // The status bar's progress follows the rows.
    ASSERT_FALSE(progress.isEmpty());
    // Equal neighbours pass, so a percentage may be reported twice, but it must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.last(), 100);
}

TEST_F(CutoutSaveAs, ASaveCancelledBeforeItRanLeavesTheFileAndTheMarkAndSaysSo)
{
    hooks.saveAnswers = {{path("dog.png"), pngFilter()}};
    files->fileSaveAsSlot();
    // This first save gives the handler a name and a mark. The file is then replaced by a known
    // text, so that any later write to it would show.
    ASSERT_TRUE(drain());
    const QByteArray before("the cut-out saved before");
    QFile::remove(path("dog.png"));
    writeBytes("dog.png", before);
    makeChange();
    // Taken after the change, so the mark lies behind the change count, and a save wrongly counted
    // as done would move it.
    const int mark = files->cutoutSaveMark();

    // The save waits behind a long command; Cancel stops that one and drops the save.
    CommandJournal journal;
    Gate gate;
    // The closed gate holds this command, so the save is still queued when Cancel comes. Were the
    // gate opened first, the save could run and overwrite the file.
    thread->submitCommand(new ScriptedCommand("long", journal, {.gate = &gate}));
    files->fileSaveSlot();
    thread->cancelCommandsSlot();
    gate.open = true;
    ASSERT_TRUE(drain());
    EXPECT_FALSE(files->isSaving());
    EXPECT_EQ(readBytes(path("dog.png")), before);
    EXPECT_EQ(files->cutoutSaveMark(), mark);
    EXPECT_TRUE(hooks.boxes.isEmpty()) << "cancelled by the user: no box";
    EXPECT_EQ(hooks.statusMessages.last(), "dog.png was not saved|2000");
}

TEST_F(CutoutSaveAs, TheQuestionWaitsForTheSavesOnTheirWay)
{
    hooks.saveAnswers = {{path("dog.png"), pngFilter()}};
    makeChange();
    CommandJournal journal;
    Gate gate;
    thread->submitCommand(new ScriptedCommand("long", journal, {.gate = &gate}));
    files->fileSaveAsSlot();
    ASSERT_TRUE(files->isSaving());
    // The timer can fire only while fileCloseSlot handles events as it waits. A wait that blocked
    // this thread would hang, as the gate would stay shut with the save queued behind it.
    QTimer::singleShot(50, [&] { gate.open = true; });
    bool savedWhenAsked = false;
    hooks.discardAnswer = false;
    QObject receiver;
    QObject::connect(files.get(), &FileHandler::savesFinished, &receiver, [&] { savedWhenAsked = true; });
    files->fileCloseSlot();
    ASSERT_EQ(hooks.discardQuestions.size(), 1);
    // There is no drain after fileCloseSlot, so savesFinished was emitted while that call was
    // running.
    EXPECT_TRUE(savedWhenAsked) << "the question knows whether the cut-out reached the disk";
    EXPECT_EQ(files->changesSinceCutoutSave(), 0);
}

} // namespace
