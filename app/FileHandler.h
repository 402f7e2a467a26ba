#ifndef TW_APP_FILEHANDLER_H
#define TW_APP_FILEHANDLER_H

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
// UnsavedChanges, StatusAndTips); the file formats are io's. GUI thread only.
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
    // Writes the document's cut-out to cutoutPath in cutoutFormat; false, after telling the
    // user, when it could not.
    bool saveCutout();
    // Writes the document to projectPath; false, after telling the user, when it could not
    // (the previous file then stays as it was).
    bool saveProject();

signals:
    void recentFilesChanged(const QStringList& recentFiles);
    void recentProjectsChanged(const QStringList& recentProjects);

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
    // The question of the main window; `title` untranslated, in the window's context.
    static bool confirmDiscard(const char* title);
    // Adds the canonical form of `path` in front of `list` (five at most) and writes it to
    // the settings under `key`; false when the file does not exist or is first already.
    bool addToRecentList(const QString& path, QStringList& list, const QString& key);
    // Installs a freshly opened image: the last folder, the status message, the recent list.
    bool installImage(TwSourceImage* source, TwSourceImage* result);
    void showStatus(const QString& text);
    void showUnreadableImage(const TwSourceImage& image);
    // The name the cut-out Save As dialog accepted, or empty when it was cancelled.
    QString askCutoutName();

    QList<qint32> acceptedVersions_;
    QWidget* mainWindow_;
    QString cutoutPath_;
    TwCutoutFormat cutoutFormat_ = CutoutPng;
    QString projectPath_;
    int cutoutSaveMark_ = 0;
    int projectSaveMark_ = 0;
    QStringList recentFiles_;
    QStringList recentProjects_;
};

#endif
