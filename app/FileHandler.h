#ifndef TW_APP_FILEHANDLER_H
#define TW_APP_FILEHANDLER_H

#include "app/FileSaveCommand.h"
#include "io/CutoutWriter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class TwSourceImage;

// The File menu's work: opening images and projects (by dialog, by path and from the two
// recent lists), closing the document, saving the cut-out (Save, Save As) and the project
// (Save Project, Save Project As, Revert), the recent lists and the last folder used in the
// settings group "FileHandling", and the change counts at the last cut-out and project save
// against which the unsaved-changes question runs.
//
// The main window makes exactly one and connects its actions to the slots. Every question,
// dialog, box and status message goes through the document's roles (UserDialogs,
// UnsavedChanges, StatusAndTips); the file formats are io's. GUI thread only; the files
// themselves are written on the command thread (FileSaveCommand), and a save's mark moves,
// or its failure is told, when it has finished.
class FileHandler : public QObject {
    Q_OBJECT
public:
    // `mainWindow` is not owned; the boxes and dialogs reach it through the roles.
    explicit FileHandler(QWidget* mainWindow = nullptr);
    ~FileHandler() override;

    // The handler made last, or null once it is gone.
    static FileHandler* instance();

    QWidget* mainWindow() const { return mainWindow_; }
    const QList<qint32>& acceptedVersions() const { return acceptedVersions_; }
    const QStringList& recentFiles() const { return recentFiles_; }
    const QStringList& recentProjects() const { return recentProjects_; }
    const QString& projectPath() const { return projectPath_; }
    const QString& cutoutPath() const { return cutoutPath_; }
    TwCutoutFormat cutoutFormat() const { return cutoutFormat_; }
    int cutoutSaveMark() const { return cutoutSaveMark_; }
    int projectSaveMark() const { return projectSaveMark_; }
    // The command thread's change count minus the mark.
    int changesSinceCutoutSave() const;
    int changesSinceProjectSave() const;

    // Takes over the images the image-editor host handed over (neither owned by the caller
    // afterwards when it succeeds); false, deleting nothing, when the document refuses them.
    bool setImage(TwSourceImage* source, TwSourceImage* result);
    // Saves the document's cut-out to cutoutPath in cutoutFormat. Once written, the cut-out
    // mark takes the change count of this call; a failure is told with its reason.
    void saveCutout();
    // Saves the document to projectPath, the same way with the project mark; `addToRecent`
    // puts the written file in front of the recent projects. A failed save leaves the
    // previous file as it was.
    void saveProject(bool addToRecent);
    // Save Project (Save Project As while the document is no project), waiting until it is
    // written: true when the project on disk now holds the work.
    bool saveProjectAndWait();
    // Saves submitted and not yet finished.
    bool isSaving() const { return savesInFlight_ > 0; }
    // Runs the event loop (no user input) until every save has finished.
    void waitForSaves();

signals:
    void recentFilesChanged(const QStringList& recentFiles);
    void recentProjectsChanged(const QStringList& recentProjects);
    // The project the work is saved in or loaded from changed; empty when there is none.
    void projectPathChanged(const QString& path);
    // The last save in flight has finished.
    void savesFinished();

public slots:
    void fileOpenSlot();
    void fileCloseSlot();
    void fileSaveSlot();
    void fileSaveAsSlot();
    void projectSaveSlot();
    void projectSaveAsSlot();
    void projectLoadSlot();
    void projectRevertSlot();
    void imageChangedSlot(const TwSourceImage* image);
    // A project by its extension, else (stand-alone only) an image; asks first.
    void loadFile(const QString& path);
    // Loads the project at `path`, or reloads projectPath when it is empty. The file is read
    // and checked whole before the open document is closed: a refused or damaged project
    // leaves the document, projectPath and the marks as they were.
    void loadProject(const QString& path);
    void loadProject();
    void loadImage(const QString& path);
    // The recent-item menus: the unsaved-changes question first, then as loadImage and
    // loadProject.
    void recentFileSlot(const QString& path);
    void recentProjectSlot(const QString& path);

private:
    // Tests reach the recent lists' rule directly.
    friend struct FileHandlerTestAccess;

    int changeCount() const;
    // The question of the main window, once the saves in flight have finished; `title`
    // untranslated, in the window's context.
    bool confirmDiscard(const char* title);
    // Adds the canonical form of `path` in front of `list` (five at most) and writes it to
    // the settings under `key`; false when the file does not exist or is first already.
    bool addToRecentList(const QString& path, QStringList& list, const QString& key);
    // Installs a freshly opened image: the last folder, the status message, the recent list.
    bool installImage(TwSourceImage* source, TwSourceImage* result);
    void showStatus(const QString& text);
    void showUnreadableImage(const TwSourceImage& image);
    // The name the cut-out Save As dialog accepted, or empty when it was cancelled.
    QString askCutoutName();
    void setProjectPath(const QString& path);
    // Counts the save in flight until its `finished` has run.
    void startSave(FileSaveCommand* save);
    // `finished` run only while this handler lives, and counted down after.
    FileSaveCommand::Finished guarded(FileSaveCommand::Finished finished);
    // A save that did not happen: logged, and told (with its reason) unless it was stopped.
    void reportUnsaved(const QString& who, const QString& path, const TwSaveOutcome& outcome, const QString& text);

    QList<qint32> acceptedVersions_;
    QWidget* mainWindow_;
    QString cutoutPath_;
    TwCutoutFormat cutoutFormat_ = CutoutPng;
    QString projectPath_;
    int cutoutSaveMark_ = 0;
    int projectSaveMark_ = 0;
    int savesInFlight_ = 0;
    QStringList recentFiles_;
    QStringList recentProjects_;
};

#endif
