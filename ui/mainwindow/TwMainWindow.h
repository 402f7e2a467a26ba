#ifndef TW_UI_MAINWINDOW_TWMAINWINDOW_H
#define TW_UI_MAINWINDOW_TWMAINWINDOW_H

#include "model/ProductInfo.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QSignalMapper>
#include <QStringList>

#include <functional>

class FakeDock;
class FileHandler;
class ImageView;
class LorimatThread;
class QAction;
class QActionGroup;
class QHBoxLayout;
class QMenu;
class QProgressBar;
class QShortcut;
class QSplitter;
class QToolButton;
class TwSourceImage;
class UpdateNewsChecks;
class ViewOptions;

// What the window takes from the application object that makes it. The launch mode, the
// help root, the tutorials page and the exit disposition are the application object's
// (TwApp), reached through the installed UiHooks or TwApp::instance().
struct TwMainWindowSetup {
    // The command line, the program first; the stand-alone mode opens the first argument.
    QStringList arguments;
    // The images the image-editor host handed over (plug-in modes), given to the document.
    // Not owned: their holder keeps them until the window and the document have ended.
    TwSourceImage* sourceImage = nullptr;
    TwSourceImage* resultImage = nullptr;
    // The update and news checks (not owned); without them Check for Updates and the news
    // do nothing and no start-up check runs.
    UpdateNewsChecks* checks = nullptr;
    // Shows the modal About box over the given parent; nothing when empty.
    std::function<void(QWidget*)> showAbout;
    ProductInfo product = ProductInfo::instance();
    CompanyInfo company = CompanyInfo::instance();
};

// The program's one main window: the Source / Workspace / Cut-out image view beside the
// dock column, every command action, the menu bar and the status bar with the progress
// display and the view options. It makes the file handler and the command thread; the
// thread outlives it (the application ends it).
class TwMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TwMainWindow(const TwMainWindowSetup& setup = {});
    ~TwMainWindow() override;

    // The main window while it exists; set before its first child is made, so the children
    // can reach it while it is being built, and null again once it is destroyed.
    static TwMainWindow* instance();

    // Sets the action's shortcut and appends " (" + the shortcut in native text + ")" to its
    // tool tip (its text when it has none of its own).
    static void setShortcutWithTip(QAction* action, const QKeySequence& shortcut);
    // Adds every action of `from` to `to`, in order, so their shortcuts work in `to`.
    static void copyActions(QWidget* from, QWidget* to);

    ImageView* imageView() const { return imageView_; }
    QSplitter* mainSplitter() const { return mainSplitter_; }
    FakeDock* fakeDock() const { return fakeDock_; }
    FileHandler* fileHandler() const { return fileHandler_; }
    LorimatThread* commandThread() const { return commandThread_; }
    ViewOptions* viewOptions() const { return viewOptions_; }
    QToolButton* cancelButton() const { return cancelButton_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QActionGroup* toolActionGroup() const { return toolActionGroup_; }
    QActionGroup* resolutionActionGroup() const { return resolutionActionGroup_; }
    QAction* viewTabSeparator() const { return viewTabSeparator_; }

    // The actions, null when the launch mode does not make them.
    QAction* openAction() const { return openAction_; }
    QAction* saveAction() const { return saveAction_; }
    QAction* saveAsAction() const { return saveAsAction_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    QAction* cancelAction() const { return cancelAction_; }
    QAction* preferencesAction() const { return preferencesAction_; }
    QAction* zoomInAction() const { return zoomInAction_; }
    QAction* zoomOutAction() const { return zoomOutAction_; }
    QAction* fitOnScreenAction() const { return fitOnScreenAction_; }
    QAction* actualPixelsAction() const { return actualPixelsAction_; }
    QAction* cleanAllAction() const { return cleanAllAction_; }
    QAction* cleanKeepAction() const { return cleanKeepAction_; }
    QAction* cleanDeleteAction() const { return cleanDeleteAction_; }
    QAction* cleanComplexAction() const { return cleanComplexAction_; }
    QAction* cleanLastSelectionAction() const { return cleanLastSelectionAction_; }
    QAction* autoFillImageAction() const { return autoFillImageAction_; }
    QAction* autoFillWithKeepAction() const { return autoFillWithKeepAction_; }
    QAction* autoFillWithDeleteAction() const { return autoFillWithDeleteAction_; }
    QAction* generateMaskAction() const { return generateMaskAction_; }
    QAction* closeAction() const { return closeAction_; }
    QAction* exitAction() const { return exitAction_; }
    QAction* saveAndApplyAction() const { return saveAndApplyAction_; }
    QAction* revertAction() const { return revertAction_; }
    QAction* revertAllAction() const { return revertAllAction_; }
    QAction* projectLoadAction() const { return projectLoadAction_; }
    QAction* projectSaveAction() const { return projectSaveAction_; }
    QAction* projectSaveAsAction() const { return projectSaveAsAction_; }
    QAction* projectRevertAction() const { return projectRevertAction_; }
    QAction* showEdgesAction() const { return showEdgesAction_; }
    QAction* helpAction() const { return helpAction_; }
    QAction* tutorialsAction() const { return tutorialsAction_; }
    QAction* homePageAction() const { return homePageAction_; }
    QAction* checkForUpdatesAction() const { return checkForUpdatesAction_; }
    QAction* newsAction() const { return newsAction_; }
    QAction* aboutAction() const { return aboutAction_; }
    // Every action the window made, in the order it made them.
    const QList<QAction*>& commandActions() const { return commandActions_; }

    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* recentFilesMenu() const { return recentFilesMenu_; }
    QMenu* recentProjectsMenu() const { return recentProjectsMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* imageMenu() const { return imageMenu_; }
    QMenu* resolutionMenu() const { return resolutionMenu_; }
    QMenu* brushMenu() const { return brushMenu_; }
    QMenu* patchMenu() const { return patchMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }

signals:
    // The Workspace Settings dialog was accepted.
    void preferencesChanged();

public slots:
    void recentFilesChanged(const QStringList& paths);
    void recentProjectsChanged(const QStringList& paths);
    // The resolution box's current index changed: checks the menu entry at that index.
    void syncResolutionMenuSlot(int index);
    // A Workspace Resolution entry was chosen: the box selects the item with its text.
    void syncResolutionComboSlot(QAction* action);
    void homePageSlot();
    void helpSlot();
    void tutorialsSlot();
    void invokePreferencesSlot();
    void aboutSlot();

private:
    void createActions();
    void createStatusBar();
    void createMenus();
    // The control file of the control-file mode or of a job opened from the desktop.
    void readControlFile();
    // The handed-over pair in the plug-in modes, the first argument stand-alone.
    void openFirstImage();

    // A new action with the window as parent, remembered in commandActions_.
    QAction* newAction(const QString& text);
    QAction* newGmAction(const QString& text);
    // A GmAction with its one shortcut (portable text, translated by the caller), shown in
    // its tool tip after `toolTip` (after the text when that is empty).
    QAction* newShortcutAction(const QString& text, const QString& shortcut, const QString& toolTip = {});
    void addRecentMenu(QMenu*& menu, const QString& title, QSignalMapper& mapper, const QStringList& paths,
                       void (FileHandler::*changed)(const QStringList&),
                       void (TwMainWindow::*slot)(const QStringList&));
    static void fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths);
    void createResolutionMenu();

    TwMainWindowSetup setup_;

    ImageView* imageView_ = nullptr;
    QSplitter* mainSplitter_ = nullptr;
    FakeDock* fakeDock_ = nullptr;
    FileHandler* fileHandler_ = nullptr;
    LorimatThread* commandThread_ = nullptr;
    QSignalMapper recentFilesMapper_;
    QSignalMapper recentProjectsMapper_;

    QList<QAction*> commandActions_;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QShortcut* redoShortcut_ = nullptr;
    QAction* cancelAction_ = nullptr;
    QAction* preferencesAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* fitOnScreenAction_ = nullptr;
    QAction* actualPixelsAction_ = nullptr;
    QAction* cleanAllAction_ = nullptr;
    QAction* cleanKeepAction_ = nullptr;
    QAction* cleanDeleteAction_ = nullptr;
    QAction* cleanComplexAction_ = nullptr;
    QAction* cleanLastSelectionAction_ = nullptr;
    QAction* autoFillImageAction_ = nullptr;
    QAction* autoFillWithKeepAction_ = nullptr;
    QAction* autoFillWithDeleteAction_ = nullptr;
    QAction* generateMaskAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* saveAndApplyAction_ = nullptr;
    QAction* revertAction_ = nullptr;
    QAction* revertAllAction_ = nullptr;
    QAction* projectLoadAction_ = nullptr;
    QAction* projectSaveAction_ = nullptr;
    QAction* projectSaveAsAction_ = nullptr;
    QAction* projectRevertAction_ = nullptr;
    QAction* showEdgesAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* tutorialsAction_ = nullptr;
    QAction* homePageAction_ = nullptr;
    QAction* checkForUpdatesAction_ = nullptr;
    QAction* newsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QActionGroup* toolActionGroup_ = nullptr;

    QToolButton* cancelButton_ = nullptr;
    QHBoxLayout* progressBoxLayout_ = nullptr;
    QWidget* progressBox_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    ViewOptions* viewOptions_ = nullptr;

    QMenu* fileMenu_ = nullptr;
    QMenu* recentFilesMenu_ = nullptr;
    QMenu* recentProjectsMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* imageMenu_ = nullptr;
    QMenu* resolutionMenu_ = nullptr;
    QActionGroup* resolutionActionGroup_ = nullptr;
    QMenu* brushMenu_ = nullptr;
    QMenu* patchMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* viewTabSeparator_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
};

#endif
