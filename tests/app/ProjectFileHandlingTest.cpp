// Saving, loading and reverting projects through the File menu, with the real engine.
#include "FileHandlerFixture.h"

#include "support/RectPatches.h"

#include "io/TwSourceImage.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "support/PipeWriter.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// Starts each test with a saved project: a 40 x 30 picture with one keep mark at (6, 4), written
// to work.twpj through Save As. Opening the 20 x 20 picture afterwards gives a test a different
// document, so that a load that succeeds and one that is refused can be told apart.
class ProjectFiles : public FileHandlerFixture {
protected:
    void SetUp() override
    {
        image = writePicture("pics/first.png", {40, 30});
        ASSERT_TRUE(open(image));
        model()->statusArray()->restoreStatuses(keepAt({6, 4}));
        ASSERT_TRUE(drain());
        project = path("work.twpj");
        // The answer must be in place before the slot runs, because the hooks treat an empty
        // script as a cancelled dialog.
        hooks.saveAnswers = {{project, {}}};
        files->projectSaveAsSlot();
        ASSERT_TRUE(drain());
        ASSERT_TRUE(QFile::exists(project));
        bytes = readBytes(project);
        other = writePicture("other.png", {20, 20});
    }

    // Builds a status map of the first picture's size in which one pixel is kept and the rest are
    // unassigned, so a single lookup tells whether the saved statuses came back.
    static QImage keepAt(QPoint point)
    {
        QImage statuses(40, 30, QImage::Format_Indexed8);
        // The pixel bytes are the statuses themselves, stored as colour indexes; with 256 entries
        // in the colour table, every byte value is a valid index.
        statuses.setColorCount(256);
        statuses.fill(LmStatusUnassigned);
        // scanLine() takes the row and the subscript is the column, so (6, 4) is byte 6 of row 4.
        statuses.scanLine(point.y())[point.x()] = LmStatusKeep;
        return statuses;
    }

    // Loads a project and waits for its session; the status messages and boxes start afresh.
    void load(const QString& file)
    {
        hooks.boxes.clear();
        files->loadProject(file);
        ASSERT_TRUE(drain());
    }

    // The document is the other image, untouched by a refused load.
    void expectOtherImageOpen(const TwSourceImage* before) const
    {
        EXPECT_EQ(model()->sourceImage(), before);
        EXPECT_EQ(model()->sourceImage()->fileName(), other);
        EXPECT_EQ(model()->statusArray()->statusAt({6, 4}), LmStatusUnassigned);
    }

    QString image;
    QString project;
    QString other;
    // The project file as SetUp saved it, from which the tests build altered copies.
    QByteArray bytes;
};

TEST_F(ProjectFiles, SaveAsWritesTheHeaderAndTheDocumentComesBack)
{
    // The one dialog is the Save As of SetUp; opening the picture there went without one.
    ASSERT_EQ(hooks.dialogs.size(), 1);
    EXPECT_EQ(hooks.dialogs[0].caption, "Save Project");
    EXPECT_EQ(hooks.dialogs[0].start, path("pics/first.twpj")) << "the last image folder and the image's name";
    EXPECT_EQ(hooks.dialogs[0].filter, ProductInfo::instance().projectTypeName() + " (*.twpj)");
    const quint16 checksum = model()->sourceImage()->checksum();
    // The eighth byte is the format version, here 11. The picture's checksum follows with its high
    // byte first, so a checksum of 0x1234 would give the bytes 0x12 and 0x34.
    EXPECT_EQ(bytes.left(10), QByteArray("\x08\xE1\x16\x02\x00\x00\x00\x0B", 8) +
                                  QByteArray(1, char(checksum >> 8)) + QByteArray(1, char(checksum & 0xff)));
    EXPECT_EQ(files->projectPath(), project);
    EXPECT_EQ(files->changesSinceProjectSave(), 0);
    // The recent list holds the canonical path, with links resolved, while projectPath() keeps the
    // path as it was chosen.
    EXPECT_EQ(files->recentProjects(), QStringList{QFileInfo(project).canonicalFilePath()});
    // The setting no longer names the pics folder that the picture came from: saving the project
    // has moved it to the project's folder.
    EXPECT_EQ(setting("LastImageDir").toString(), folder.path());

    ASSERT_TRUE(open(other));
    EXPECT_TRUE(files->projectPath().isEmpty()) << "an image is no project";
    // This raises the change count above the mark left by the save in SetUp, so a load that kept
    // the old mark would fail the comparison further down.
    makeChange();
    const int changesBeforeLoad = thread->changeCount();
    QSignalSpy recent(files.get(), &FileHandler::recentProjectsChanged);
    load(project);
    EXPECT_TRUE(hooks.boxes.isEmpty());
    EXPECT_EQ(hooks.statusMessages.last(), "Loading Project work.twpj...|2000");
    EXPECT_EQ(model()->sourceImage()->fileName(), image);
    EXPECT_EQ(model()->sourceImage()->displayImage(), QImage(image).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(model()->statusArray()->statusAt({6, 4}), LmStatusKeep);
    EXPECT_EQ(files->projectPath(), project);
    // The mark holds the count as the document was rebuilt; the session's opening after the
    // drain counts like any later command.
    EXPECT_GE(files->projectSaveMark(), changesBeforeLoad);
    EXPECT_EQ(recent.count(), 0) << "already first in the list";
}

TEST_F(ProjectFiles, RightAfterLoadingNothingCountsAsChanged)
{
    // A project with a mask, a protected patch and a forced edge, all rebuilt in the engine
    // when it loads.
    finishedRectPatch(QRectF(2, 2, 10, 8))->setProtected(true);
    auto* edge = new ForcedEdge(QPointF(3.5, 20.5), 5);
    edge->polygon().addVertex(QPointF(33.5, 20.5));
    model()->addForcedEdge(edge);
    edge->beginInEngine();
    ASSERT_TRUE(drain());
    // The project already has a path, so this save needs no scripted dialog answer.
    files->projectSaveSlot();
    ASSERT_TRUE(drain());

    ASSERT_TRUE(open(other));
    makeChange();
    load(project);
    ASSERT_EQ(model()->regions().size(), 1);
    ASSERT_EQ(model()->forcedEdges().size(), 1);
    // Rebuilding the mask, the patch and the edge is work for the engine too, so the mark has to
    // be set after it. The one change made next must then count as exactly one.
    EXPECT_EQ(files->changesSinceProjectSave(), 0) << "the loaded project is the work as saved";
    makeChange();
    EXPECT_EQ(files->changesSinceProjectSave(), 1);
}

TEST_F(ProjectFiles, OnlyVersionsEightToElevenOfTheFormatLoad)
{
    struct Case {
        QByteArray content;
        QString box; // empty: loads
    };
    // Only the version byte is changed and the rest stays as version 11 wrote it, so the cases for
    // 8, 9 and 10 show that the number is accepted, not that an older layout is read.
    const auto withVersion = [&](char version) {
        QByteArray changed = bytes;
        changed[7] = version;
        return changed;
    };
    const QString file = path("table.twpj");
    const QString unsupported = "Cannot load unsupported version %1 of twpj file \n" + file;
    const QString notAProject = "File is not of the correct format \n" + file;
    // The cuts fall inside the first eight bytes, right after the checksum, one byte later,
    // halfway through, and one byte before the end. They all give the same message as an empty
    // file, so even a single missing byte at the end has to be noticed.
    const QList<Case> cases{
        {withVersion(8), {}},
        {withVersion(9), {}},
        {withVersion(10), {}},
        {withVersion(7), unsupported.arg(7)},
        {withVersion(12), unsupported.arg(12)},
        {QByteArray(), notAProject},
        {bytes.left(3), notAProject},
        {bytes.left(10), notAProject},
        {bytes.left(11), notAProject},
        {bytes.left(bytes.size() / 2), notAProject},
        {bytes.left(bytes.size() - 1), notAProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.isEmpty() ? std::string("loads") : c.box.toStdString());
        // Opening an image clears the project path that an earlier successful case has left, which
        // the refused cases need when they expect it to be empty.
        ASSERT_TRUE(open(other));
        // The pointer is compared later, not just the file name, so a refused load must keep this
        // very image object and may not open the file again.
        const TwSourceImage* before = model()->sourceImage();
        // The mark is read before the change is made, so a refused load that sets a new mark would
        // show up as a different number.
        const int mark = files->projectSaveMark();
        makeChange();
        QFile::remove(file);
        writeBytes("table.twpj", c.content);
        load(file);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(hooks.boxes.isEmpty());
            EXPECT_EQ(model()->sourceImage()->fileName(), image);
            EXPECT_EQ(files->projectPath(), file);
        } else {
            EXPECT_EQ(boxTexts(), QStringList{productName() + "|" + c.box});
            expectOtherImageOpen(before);
            EXPECT_TRUE(files->projectPath().isEmpty());
            EXPECT_EQ(files->projectSaveMark(), mark);
        }
    }
}

TEST_F(ProjectFiles, DamagedFilesLeaveTheDocumentAndTheProjectAsTheyWere)
{
    const QString damaged = path("damaged.twpj");
    // The output image's pixel data scrambled.
    QByteArray content = bytes;
    // IDAT is the type of a PNG data chunk, and its data begins right after these four letters. An
    // offset of 8 therefore lands four bytes into the compressed data, and replacing 16 bytes with
    // 16 others keeps the file's size and the chunk's length as they were.
    const qsizetype pixels = content.indexOf("IDAT");
    ASSERT_GT(pixels, 0);
    content.replace(pixels + 8, 16, QByteArray(16, '\xff'));
    writeBytes("damaged.twpj", content);
    makeChange();
    const TwSourceImage* before = model()->sourceImage();
    load(damaged);
    EXPECT_EQ(boxTexts(), QStringList{productName() + "|File is not of the correct format \n" + damaged});
    EXPECT_EQ(model()->sourceImage(), before);
    EXPECT_EQ(model()->statusArray()->statusAt({6, 4}), LmStatusKeep);
    EXPECT_EQ(files->projectPath(), project) << "a later Save goes to the project, never to the refused file";
    // The change made before the load is still unsaved, since a refused load may not move the
    // mark.
    EXPECT_NE(files->changesSinceProjectSave(), 0);

    files->projectSaveSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(readBytes(damaged), content);
    EXPECT_EQ(files->changesSinceProjectSave(), 0);
    EXPECT_EQ(hooks.boxes.size(), 1) << "the save shows nothing";
}

TEST_F(ProjectFiles, AFileThatCannotBeWrittenLeavesTheMarkAndTheRecentList)
{
    makeChange();
    const QStringList recent = files->recentProjects();
    // The proc file system takes no new files, not even from root, so the save fails whoever runs
    // the test.
    const QString unwritable = QStringLiteral("/proc/work.twpj");
    hooks.saveAnswers = {{unwritable, {}}};
    hooks.boxes.clear();
    files->projectSaveAsSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(hooks.boxes.size(), 1);
    // Only the beginning is compared, because the reason after the blank line comes from the
    // failed opening and is left open here.
    EXPECT_TRUE(boxTexts()[0].startsWith(productName() + "|Could not open file \n" + unwritable + "\n\n"))
        << boxTexts()[0].toStdString();
    // Of the things a save updates, only the path follows the user's choice at once; the mark and
    // the recent list wait for a file that was really written.
    EXPECT_NE(files->changesSinceProjectSave(), 0);
    EXPECT_EQ(files->projectPath(), unwritable) << "the name the user chose stays";
    EXPECT_EQ(files->recentProjects(), recent);

    // A file that cannot be read, and why.
    load(path("missing.twpj"));
    // This message has no space before its first line break, while the one for a failed save has.
    EXPECT_EQ(boxTexts(), QStringList{productName() + "|Could not open file\n" + path("missing.twpj") +
                                      "\n\nThe file does not exist."});
}

TEST_F(ProjectFiles, ANamedPipeOrADeviceIsRefusedAtOnceAndTheDocumentStays)
{
    const TwSourceImage* document = model()->sourceImage();
    const QString pipe = path("pipe.twpj");
    // Opening a pipe for reading normally blocks until a writer comes, so the kind of file has to
    // be found out before it is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const PipeWriter unblocker(pipe); // lets a reader that opened the pipe go on, for a while
    // Reading /dev/zero never reaches an end. As it is reached through a link here, the check must
    // look at the link's target and not at the link.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.twpj")));
    for (const QString& project : {pipe, path("zero.twpj")}) {
        SCOPED_TRACE(project.toStdString());
        hooks.boxes.clear();
        QElapsedTimer clock;
        clock.start();
        load(project);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(boxTexts(), QStringList{productName() + "|Could not open file\n" + project +
                                          "\n\nIt is not a regular file but a folder, a device or a named pipe."});
        EXPECT_EQ(model()->sourceImage(), document);
    }
}

TEST_F(ProjectFiles, InTheHostsModesOnlyAProjectOfTheHandedOverImageLoads)
{
    model()->closeImage();
    ASSERT_TRUE(drain());
    hooks.setLaunchMode(2);
    auto handedOver = TwSourceImage::fromFile(other);
    ASSERT_TRUE(files->setImage(handedOver.get(), nullptr));
    // The unique_ptr gives the image up only after setImage() has accepted it; had the assertion
    // failed, it would still free the image.
    const TwSourceImage* source = handedOver.release();
    ASSERT_TRUE(drain());
    EXPECT_EQ(setting("LastImageDir").toString(), folder.path());

    load(project);
    // The project belongs to the 40 x 30 picture and the document is the 20 x 20 one. In a
    // stand-alone run the same load succeeds, as it opens the project's own picture.
    EXPECT_EQ(boxTexts(), QStringList{productName() + "|Cannot load twpj file\n\n" + project +
                                      "\n\nbecause it was not created from the current image"});
    expectOtherImageOpen(source);
    EXPECT_TRUE(files->projectPath().isEmpty());

    // A project of the handed-over image restores its statuses onto it.
    QImage statuses(20, 20, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(LmStatusUnassigned);
    statuses.scanLine(3)[2] = LmStatusDelete;
    model()->statusArray()->restoreStatuses(statuses);
    ASSERT_TRUE(drain());
    hooks.saveAnswers = {{path("host.twpj"), {}}};
    files->projectSaveAsSlot();
    ASSERT_TRUE(drain());
    // This overwrites the saved statuses, so the load has to bring back the delete mark at (2, 3)
    // and also clear the keep mark at (0, 0). copy() cuts the 40 x 30 map down to the size of this
    // image.
    model()->statusArray()->restoreStatuses(keepAt({0, 0}).copy(0, 0, 20, 20));
    ASSERT_TRUE(drain());
    load(path("host.twpj"));
    EXPECT_TRUE(hooks.boxes.isEmpty());
    EXPECT_EQ(model()->sourceImage(), source);
    EXPECT_EQ(model()->statusArray()->statusAt({2, 3}), LmStatusDelete);
    EXPECT_EQ(model()->statusArray()->statusAt({0, 0}), LmStatusUnassigned);
    hooks.setLaunchMode(0); // the fixture's close frees the images as stand-alone
}

TEST_F(ProjectFiles, RevertReloadsTheProjectAndAddsNothingToTheRecentList)
{
    // The new map moves the only keep mark from (6, 4) to (30, 20), so the revert has to change
    // both places back.
    model()->statusArray()->restoreStatuses(keepAt({30, 20}));
    ASSERT_TRUE(drain());
    makeChange();
    const int changesBeforeRevert = thread->changeCount();
    QSignalSpy recent(files.get(), &FileHandler::recentProjectsChanged);
    hooks.discardQuestions.clear();
    // The hooks agree to discard changes by default, so the revert goes ahead after its question.
    files->projectRevertSlot();
    ASSERT_TRUE(drain());
    EXPECT_EQ(hooks.discardQuestions, QStringList{"Reverting project..."});
    EXPECT_EQ(model()->statusArray()->statusAt({30, 20}), LmStatusUnassigned);
    EXPECT_EQ(model()->statusArray()->statusAt({6, 4}), LmStatusKeep);
    EXPECT_GE(files->projectSaveMark(), changesBeforeRevert);
    EXPECT_EQ(recent.count(), 0);
    EXPECT_EQ(files->recentProjects().size(), 1);
}

} // namespace
