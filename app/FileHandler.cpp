/*
 * Runs the user's file work: opens images and projects, saves cut-outs and projects, and keeps the
 * recent lists and the last folder in QSettings. The slots that replace or close the document
 * first go through confirmDiscard(), which lets running saves end. A save is a command whose
 * guarded callback moves a save mark or reports the failure, then lowers savesInFlight_. Unsaved
 * work is the change count minus such a mark. A load reads and checks its file before the open
 * document is closed.
 */
#include "app/FileHandler.h"

#include "app/CutoutNameQuestion.h"
#include "app/CutoutSaveTexts.h"
#include "app/DocumentSaves.h"
#include "app/FileOpeningTexts.h"
#include "io/ProjectFile.h"
#include "io/RegularFile.h"
#include "io/SessionLog.h"
#include "io/TwSourceImage.h"
#include "io/WaitCursor.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/ProductInfo.h"
#include "model/LaunchMode.h"
#include "model/StatusAndTips.h"
#include "model/UnsavedChanges.h"
#include "model/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QSettings>

namespace {

// Does not own the handler; set by the constructor and cleared by the destructor.
FileHandler* theInstance = nullptr;

const QString kGroup = QStringLiteral("FileHandling");
const QString kRecentFilesKey = QStringLiteral("RecentFiles");
const QString kRecentProjectsKey = QStringLiteral("RecentProjects");
const QString kLastImageDirKey = QStringLiteral("LastImageDir");
constexpr int kStatusMessageMs = 2000;

QStringList storedList(const QString& key)
{
    // A default QSettings takes the organisation and application names from QCoreApplication, so
    // these must be set before a FileHandler is made.
    QSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(key).toStringList();
}

void storeSetting(const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(key, value);
}

QString lastImageDir()
{
    QSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(kLastImageDirKey, QDir::homePath()).toString();
}

void rememberFolderOf(const QString& path)
{
    storeSetting(kLastImageDirKey, QFileInfo(path).path());
}

bool standAlone()
{
    return isStandAloneRun();
}

const ProductInfo& product()
{
    return ProductInfo::instance();
}

// Boxes of the file work carry the product's name as their title.
void warn(const QString& text)
{
    UserDialogs::current().warning(product().displayName, text);
}

// The Open dialog's filter: every format Qt reads, and the TIFF files the program reads itself.
QString imageOpenFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.%1").arg(QString::fromLatin1(format)));
    const QString pattern = patterns.join(QLatin1Char(' ')) + QStringLiteral(" *.tif *.tiff");
    return FileHandler::tr("Images (%1)").arg(pattern) + FileHandler::tr(";;All files (*)");
}

QString projectFilter()
{
    return FileHandler::tr("%1 (*.%2)").arg(product().projectTypeName(), product().projectExtension);
}

} // namespace

FileHandler::FileHandler(QWidget* mainWindow)
    : mainWindow_(mainWindow)
    , recentFiles_(storedList(kRecentFilesKey))
    , recentProjects_(storedList(kRecentProjectsKey))
{
    for (qint32 version = kTwOldestProjectVersion; version <= kTwProjectVersion; ++version)
        acceptedVersions_.append(version);
    theInstance = this;
    // The model must exist before the handler does. Its signal is what makes the handler forget
    // the old cut-out path.
    connect(GmModel::instance(), &GmModel::tellImageChanged, this, &FileHandler::imageChangedSlot);
}

FileHandler::~FileHandler()
{
    // A handler made later may have taken the place, and then keeps it.
    if (theInstance == this)
        theInstance = nullptr;
}

FileHandler* FileHandler::instance()
{
    return theInstance;
}

int FileHandler::changeCount() const
{
    const LorimatThread* thread = LorimatThread::instance();
    // Without a command thread the count is 0, the value a document without changes has.
    return thread ? thread->changeCount() : 0;
}

int FileHandler::changesSinceCutoutSave() const
{
    // With the mark at 7 and the count at 9 the answer is 2; zero means that the cut-out last
    // saved is up to date.
    return changeCount() - cutoutSaveMark_;
}

int FileHandler::changesSinceProjectSave() const
{
    return changeCount() - projectSaveMark_;
}

bool FileHandler::confirmDiscard(const char* title)
{
    // A save on its way decides whether anything would be lost.
    waitForSaves();
    // Callers mark the title with QT_TRANSLATE_NOOP, which leaves it untranslated; the lookup
    // happens here and needs the same context, "TwMainWindow".
    return UnsavedChanges::current().confirmDiscard(QCoreApplication::translate("TwMainWindow", title));
}

void FileHandler::showStatus(const QString& text)
{
    StatusAndTips::current().showStatusMessage(text, kStatusMessageMs);
}

void FileHandler::setProjectPath(const QString& path)
{
    if (path == projectPath_)
        return;
    projectPath_ = path;
    emit projectPathChanged(projectPath_);
}

// Answers true only when the list has changed and been stored, which is the callers' cue to emit
// their signal. From A, B, C, D, E, opening C gives C, A, B, D, E, while a new F gives F, A, B, C,
// D.
bool FileHandler::addToRecentList(const QString& path, QStringList& list, const QString& key)
{
    const QFileInfo file(path);
    if (!file.exists())
        return false;
    // The canonical path resolves symbolic links, so a file reached by two names takes one place.
    // It is empty when the file has vanished since the check above.
    const QString canonical = QDir::toNativeSeparators(file.canonicalFilePath());
    if (canonical.isEmpty() || (!list.isEmpty() && list.first() == canonical))
        return false;
    list.removeAll(canonical);
    list.prepend(canonical);
    while (list.size() > 5)
        list.removeLast();
    storeSetting(key, list);
    return true;
}

// --- Images ---

void FileHandler::fileOpenSlot()
{
    // The question comes before the dialog, so a user who keeps the present work is not asked for
    // a file first.
    if (!confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        return;
    const QString path =
        UserDialogs::current().getOpenFileName(UserDialogs::NoParent, tr("Open"), lastImageDir(),
                                               imageOpenFilter());
    if (!path.isEmpty())
        loadImage(path);
}

void FileHandler::loadImage(const QString& path)
{
    std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(path);
    if (!image->isValid()) {
        showUnreadableImage(*image);
        return;
    }
    // Asked before the hand-over, while the image still belongs to this function.
    const bool partlyRead = image->partlyRead();
    // When the model refuses the image, the unique_ptr still owns it and deletes it on return.
    if (!installImage(image.get(), nullptr))
        return;
    image.release(); // the document's now
    if (partlyRead)
        warn(twPartlyReadImageText(path));
}

void FileHandler::showUnreadableImage(const TwSourceImage& image)
{
    if (image.fileName().isEmpty())
        return;
    // The box stays under the wait cursor of the loading, as the holder's own would.
    const WaitCursor waiting;
    warn(twUnreadableImageText(image, product().displayName));
}

// Asks nothing about unsaved changes and shows no box; the caller learns of a refusal from the
// answer.
bool FileHandler::setImage(TwSourceImage* source, TwSourceImage* result)
{
    return installImage(source, result);
}

bool FileHandler::installImage(TwSourceImage* source, TwSourceImage* result)
{
    // Folder and status text are set even if the model then refuses the image; the recent list
    // takes accepted images only.
    rememberFolderOf(source->fileName());
    showStatus(source->fileName());
    // The new image belongs to no project, so the next project save has to ask for a name.
    setProjectPath({});
    GmModel* model = GmModel::instance();
    model->closeImage();
    if (!model->setImage(GmSession::ResetSettings, source, result))
        return false;
    if (addToRecentList(source->fileName(), recentFiles_, kRecentFilesKey))
        emit recentFilesChanged(recentFiles_);
    return true;
}

void FileHandler::loadFile(const QString& path)
{
    if (!confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        return;
    // The extension must match exactly, in case too. Any other file is taken for an image, and in
    // a plug-in run it is passed over without a message, since the image there is not the user's
    // to choose.
    if (QFileInfo(path).suffix() == product().projectExtension)
        loadProject(path);
    else if (standAlone())
        loadImage(path);
}

void FileHandler::recentFileSlot(const QString& path)
{
    if (confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        loadImage(path);
}

void FileHandler::recentProjectSlot(const QString& path)
{
    if (confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        loadProject(path);
}

void FileHandler::fileCloseSlot()
{
    if (!confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        return;
    setProjectPath({});
    GmModel::instance()->closeImage();
}

void FileHandler::imageChangedSlot(const TwSourceImage*)
{
    // With the path empty, fileSaveSlot() turns to Save As, so the cut-out of one image does not
    // overwrite that of another.
    cutoutPath_.clear();
}

// --- Cut-outs ---

void FileHandler::fileSaveSlot()
{
    if (!GmModel::instance()->outputImage())
        return;
    if (cutoutPath_.isEmpty()) {
        fileSaveAsSlot();
        return;
    }
    saveCutout();
}

void FileHandler::fileSaveAsSlot()
{
    if (!GmModel::instance()->sourceImage())
        return;
    const QString chosen = askCutoutName();
    if (chosen.isEmpty())
        return;
    // The accepted extension says the format, whichever filter was selected.
    cutoutFormat_ = *cutoutFormatOfName(chosen);
    rememberFolderOf(chosen);
    cutoutPath_ = chosen;
    saveCutout();
}

QString FileHandler::askCutoutName()
{
    // Needs a source image, which fileSaveAsSlot() has checked. For "/pictures/cat.v2.jpg" and the
    // suffix "Cutout" the proposal is "/pictures/cat.v2Cutout"; having replaced the source's
    // extension with none of its own, it relies on the dialog's answer or filter for one.
    const QFileInfo source(GmModel::instance()->sourceImage()->fileName());
    return askCutoutFileName(
        QStringLiteral("%1/%2%3").arg(source.absolutePath(), source.completeBaseName(), twCutoutNameSuffix()));
}

void FileHandler::saveCutout()
{
    GmModel* model = GmModel::instance();
    if (!model->outputImage())
        return;
    const QString path = cutoutPath_;
    // Taken when the save starts, not when it ends: a change made while the file is being written
    // is not in it and must still count as unsaved. Starting at 7 and ending at 9 leaves 2 unsaved
    // changes.
    const int changes = changeCount();
    const auto finished = [this, path, changes](const TwSaveOutcome& outcome) {
        if (outcome.saved())
            cutoutSaveMark_ = changes;
        else
            reportUnsaved(QStringLiteral("FileHandler::saveCutout "), path, outcome,
                          QObject::tr("Could not save cut-out to file\n%1").arg(path));
    };
    startSave(new CutoutSaveCommand(model, path, cutoutFormat_, guarded(finished)));
}

// --- Projects ---

void FileHandler::projectSaveSlot()
{
    if (projectPath_.isEmpty())
        projectSaveAsSlot();
    else
        saveProject(false);
}

bool FileHandler::saveProjectAndWait()
{
    projectSaveSlot();
    waitForSaves();
    // The mark moves only when a save succeeds, so with changes pending a cancelled dialog or a
    // failed write answers false. Without any changes since the last save the answer is true in
    // either case.
    return changesSinceProjectSave() == 0;
}

void FileHandler::projectSaveAsSlot()
{
    const TwSourceImage* source = GmModel::instance()->sourceImage();
    if (!source)
        return;
    const QString proposal = QStringLiteral("%1/%2.%3").arg(
        lastImageDir(), QFileInfo(source->fileName()).completeBaseName(), product().projectExtension);
    const QString chosen = UserDialogs::current().getSaveFileName(tr("Save Project"), proposal, projectFilter(), nullptr);
    if (chosen.isEmpty())
        return;
    rememberFolderOf(chosen);
    setProjectPath(chosen);
    saveProject(true);
}

// Does nothing unless both images are there. The recent list is updated in the callback, after the
// write, because addToRecentList() turns away a path that does not exist yet.
void FileHandler::saveProject(bool addToRecent)
{
    GmModel* model = GmModel::instance();
    if (!model->sourceImage() || !model->outputImage())
        return;
    // A copy, because projectPath_ may name another project, or none, by the time the callback
    // runs.
    const QString path = projectPath_;
    const int changes = changeCount();
    const auto finished = [this, path, changes, addToRecent](const TwSaveOutcome& outcome) {
        if (!outcome.saved()) {
            reportUnsaved(QStringLiteral("FileHandler::saveProject "), path, outcome,
                          outcome.status == TwSaveOutcome::NotOpened
                              ? QObject::tr("Could not open file \n%1").arg(path)
                              : QObject::tr("Could not write file \n%1").arg(path));
            return;
        }
        projectSaveMark_ = changes;
        if (addToRecent && addToRecentList(path, recentProjects_, kRecentProjectsKey))
            emit recentProjectsChanged(recentProjects_);
    };
    startSave(new ProjectSaveCommand(model, path, guarded(finished)));
}

// --- Saves in flight ---

FileSaveCommand::Finished FileHandler::guarded(FileSaveCommand::Finished finished)
{
    // The callbacks hold a plain pointer to the handler, and a save may outlive it; the QPointer
    // is null then and the outcome is dropped.
    return [handler = QPointer<FileHandler>(this), finished = std::move(finished)](const TwSaveOutcome& outcome) {
        if (!handler)
            return;
        finished(outcome);
        // Lowered after the callback, so whoever waits for savesFinished() finds the save marks
        // already moved.
        if (--handler->savesInFlight_ == 0)
            emit handler->savesFinished();
    };
}

void FileHandler::startSave(FileSaveCommand* save)
{
    // Counted before the submission, so that a callback cannot lower the count before it was
    // raised.
    ++savesInFlight_;
    submitFileSave(save);
}

void FileHandler::waitForSaves()
{
    // Must come before the loop: with nothing in flight no savesFinished() would arrive to end it.
    if (savesInFlight_ == 0)
        return;
    const WaitCursor waiting;
    QEventLoop loop;
    connect(this, &FileHandler::savesFinished, &loop, &QEventLoop::quit);
    // The nested loop keeps other events running, so the outcome can be delivered, while mouse and
    // keyboard input waits; the user can neither edit nor start another save meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void FileHandler::reportUnsaved(const QString& who, const QString& path, const TwSaveOutcome& outcome,
                                const QString& text)
{
    // The log gets every outcome reported here; who ends in a space because the path follows
    // directly.
    sessionLogLine(who + path + QStringLiteral(": ") + outcome.reason);
    // A stopped save needs no acknowledgement, so it gets a passing status text instead of a box.
    if (outcome.status == TwSaveOutcome::Stopped) {
        showStatus(tr("%1 was not saved").arg(QFileInfo(path).fileName()));
        return;
    }
    // The reason says what a person can mend (a full disk, a folder without write permission).
    warn(text + QStringLiteral("\n\n") + outcome.reason +
         tr("\n\nThe file there before, if any, is unchanged."));
}

void FileHandler::projectLoadSlot()
{
    if (!confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Unsaved changes")))
        return;
    const QString path =
        UserDialogs::current().getOpenFileName(UserDialogs::MainWindowParent, tr("Load Project"), lastImageDir(),
                                               projectFilter());
    if (!path.isEmpty())
        loadProject(path);
}

void FileHandler::projectRevertSlot()
{
    if (projectPath_.isEmpty())
        return;
    if (confirmDiscard(QT_TRANSLATE_NOOP("TwMainWindow", "Reverting project...")))
        loadProject();
}

void FileHandler::loadProject()
{
    // An empty path means the project already open. Reading it again leaves the remembered folder
    // and the recent list alone.
    loadProject(QString());
}

void FileHandler::loadProject(const QString& path)
{
    if (!path.isEmpty())
        rememberFolderOf(path);
    const QString loading = path.isEmpty() ? projectPath_ : path;
    if (loading.isEmpty())
        return;
    showStatus(tr("Loading Project %1...").arg(QFileInfo(loading).fileName()));
    // Each refusal goes two ways: the technical reason to the session log and the translated text
    // to the user.
    const auto refuse = [&](const QString& text, const QString& reason) {
        sessionLogLine(QStringLiteral("FileHandler::loadProject ") + loading + QStringLiteral(": ") + reason);
        warn(text);
    };

    QFile file;
    if (const TwFileRefusal refusal = twOpenRegularFile(file, loading)) {
        refuse(QObject::tr("Could not open file\n%1").arg(loading) + QStringLiteral("\n\n") + twFileRefusalText(refusal),
               refusal.reason);
        return;
    }
    const QString notAProject = QObject::tr("File is not of the correct format \n%1").arg(loading);
    TwProjectReader reader(file);
    // The header is read on its own, so an unsupported version or another image's checksum refuses
    // the file before its contents are read.
    if (!reader.readHeader()) {
        if (reader.failure() == TwProjectReader::UnsupportedVersion)
            refuse(QObject::tr("Cannot load unsupported version %1 of %2 file \n%3")
                       .arg(QString::number(reader.version()), product().projectExtension, loading),
                   reader.failureReason());
        else
            refuse(notAProject, reader.failureReason());
        return;
    }
    GmModel* model = GmModel::instance();
    // A plug-in works on the image it was given, so a project fits only if its checksum equals
    // that of the open image; with no image open, none fits. A stand-alone run takes the source
    // image out of the project instead.
    if (!standAlone() && (!model->sourceImage() || model->sourceImage()->checksum() != reader.checksum())) {
        refuse(QObject::tr("Cannot load %1 file\n\n%2\n\nbecause it was not created from the current image")
                   .arg(product().projectExtension, loading),
               QStringLiteral("another image's project"));
        return;
    }
    bool read = false;
    {
        // The block ends the wait cursor before a refusal can open its box.
        const WaitCursor waiting;
        read = reader.readContents();
    }
    if (!read) {
        refuse(notAProject, reader.failureReason());
        return;
    }

    // Everything is read and checked: only now does the open document go.
    TwProjectContents contents = reader.takeContents();
    file.close();
    setProjectPath(loading);
    try {
        model->closeImage();
        model->fromVariant(contents.tree, std::move(contents.sourceImage), std::move(contents.outputImage));
    } catch (const std::exception& error) {
        // Memory ran out while the document was rebuilt; nothing may leave a slot.
        refuse(notAProject, QString::fromLocal8Bit(error.what()));
        return;
    }
    // Read after the document is rebuilt, so whatever the rebuilding added to the count is not
    // taken for unsaved work.
    projectSaveMark_ = changeCount();
    if (!path.isEmpty() && addToRecentList(path, recentProjects_, kRecentProjectsKey))
        emit recentProjectsChanged(recentProjects_);
}
