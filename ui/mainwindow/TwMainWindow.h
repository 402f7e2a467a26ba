#ifndef TW_UI_MAINWINDOW_TWMAINWINDOW_H
#define TW_UI_MAINWINDOW_TWMAINWINDOW_H

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/ProductInfo.h"
#include "ui/tools/MaskBrushes.h"
#include "ui/views/ImageView.h"
#include "ui/mainwindow/PanelClasses.h"
#include "ui/mainwindow/WindowActions.h"

#include <QBrush>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QSignalMapper>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class ArrowTool;
class BackgroundPicker;
class CleanTool;
class CommandFeedback;
class FakeDock;
class ForcedEdgeTool;
class GmRegion;
class GmTool;
class NoTool;
class PanTool;
class PanelLayout;
class QContextMenuEvent;
class QKeyEvent;
class RegionBrushTool;
class RegionPolyTool;
class RegionRectTool;
class TestRenderTool;
class ZoomTool;
class GmSubWindow;
class NavigatorWindow;
class TipWindow;
class ToolOptions;
class ToolManager;
class ToolPalette;
class QToolBar;
class FileHandler;
class ImageView;
class LorimatCommand;
class LorimatThread;
class QAction;
class QActionGroup;
class QCloseEvent;
class QMenu;
class QProgressBar;
class QShortcut;
class QSplitter;
class QToolButton;
class TwSourceImage;
class UpdateNewsChecks;
class ViewOptions;

// What the window takes from the application object that makes it. The help root, the
// tutorials page and the exit disposition are the application object's (TwApp::instance()),
// the launch mode the run's (model/LaunchMode.h).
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
    // The document the window and its tools, views and panels work on; null: the process's.
    GmModel* document = nullptr;
};

// The program's one main window: the Source / Workspace / Cut-out image view beside the
// dock column, every command action, the menu bar and the status bar with the progress
// display and the view options. It makes the file handler and the command thread; the
// thread outlives it (a close schedules its deletion once it has drained; otherwise the
// application ends it).
class TwMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window; it opens nothing until start().
    explicit TwMainWindow(const TwMainWindowSetup& setup = {});
    ~TwMainWindow() override;

    // What the run brings once the program has joined the window to the application: the
    // control file, the images the plug-in handed over or the file named on the command line;
    // then the problem reports of earlier runs and the update and news checks.
    void start();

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
    QToolButton* cancelButton() const;
    QProgressBar* progressBar() const;
    QActionGroup* toolActionGroup() const { return toolActionGroup_; }
    QActionGroup* resolutionActionGroup() const { return resolutionActionGroup_; }
    QAction* viewTabSeparator() const { return viewTabSeparator_; }

    // The actions, null when the launch mode does not make them.
    QAction* openAction() const { return action(WindowAction::Open); }
    QAction* saveAction() const { return action(WindowAction::Save); }
    QAction* saveAsAction() const { return action(WindowAction::SaveAs); }
    QAction* undoAction() const { return action(WindowAction::Undo); }
    QAction* redoAction() const { return action(WindowAction::Redo); }
    QAction* cancelAction() const { return action(WindowAction::Cancel); }
    QAction* preferencesAction() const { return action(WindowAction::Preferences); }
    QAction* zoomInAction() const { return action(WindowAction::ZoomIn); }
    QAction* zoomOutAction() const { return action(WindowAction::ZoomOut); }
    QAction* fitOnScreenAction() const { return action(WindowAction::FitOnScreen); }
    QAction* actualPixelsAction() const { return action(WindowAction::ActualPixels); }
    QAction* cleanAllAction() const { return action(WindowAction::CleanAll); }
    QAction* cleanKeepAction() const { return action(WindowAction::CleanKeep); }
    QAction* cleanDeleteAction() const { return action(WindowAction::CleanDelete); }
    QAction* cleanComplexAction() const { return action(WindowAction::CleanBlend); }
    QAction* cleanLastSelectionAction() const { return action(WindowAction::CleanLastSelection); }
    QAction* autoFillImageAction() const { return action(WindowAction::AutoFillImage); }
    QAction* autoFillWithKeepAction() const { return action(WindowAction::AutoFillWithKeep); }
    QAction* autoFillWithDeleteAction() const { return action(WindowAction::AutoFillWithDelete); }
    QAction* generateMaskAction() const { return action(WindowAction::GenerateMask); }
    QAction* closeAction() const { return action(WindowAction::Close); }
    QAction* exitAction() const { return action(WindowAction::Exit); }
    QAction* saveAndApplyAction() const { return action(WindowAction::SaveAndApply); }
    QAction* revertAction() const { return action(WindowAction::Revert); }
    QAction* revertAllAction() const { return action(WindowAction::RevertAll); }
    QAction* projectLoadAction() const { return action(WindowAction::ProjectLoad); }
    QAction* projectSaveAction() const { return action(WindowAction::ProjectSave); }
    QAction* projectSaveAsAction() const { return action(WindowAction::ProjectSaveAs); }
    QAction* projectRevertAction() const { return action(WindowAction::ProjectRevert); }
    QAction* showEdgesAction() const { return action(WindowAction::ShowEdges); }
    QAction* helpAction() const { return action(WindowAction::Help); }
    QAction* tutorialsAction() const { return action(WindowAction::Tutorials); }
    QAction* homePageAction() const { return action(WindowAction::HomePage); }
    QAction* checkForUpdatesAction() const { return action(WindowAction::CheckForUpdates); }
    QAction* newsAction() const { return action(WindowAction::News); }
    QAction* aboutAction() const { return action(WindowAction::About); }
    QAction* action(WindowAction id) const { return actions_ ? actions_->action(id) : nullptr; }
    // Every action the window made, in the order it made them.
    const QList<QAction*>& commandActions() const { return actions_->made(); }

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

    // Applies the enabled rules that follow the changes (WindowActionChange) to actionState_.
    void updateActionStates(unsigned changes);
    void addRecentMenu(QMenu*& menu, const QString& title, QSignalMapper& mapper, const QStringList& paths,
                       void (FileHandler::*changed)(const QStringList&),
                       void (TwMainWindow::*slot)(const QStringList&));
    static void fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths);
    void createResolutionMenu();

    TwMainWindowSetup setup_;
    GmModel& document_;

    ImageView* imageView_ = nullptr;
    QSplitter* mainSplitter_ = nullptr;
    FakeDock* fakeDock_ = nullptr;
    FileHandler* fileHandler_ = nullptr;
    LorimatThread* commandThread_ = nullptr;
    QSignalMapper recentFilesMapper_;
    QSignalMapper recentProjectsMapper_;

    std::unique_ptr<WindowActions> actions_;
    // What the actions' enabled rules read, each part set by the slot of its change.
    WindowActionState actionState_;
    QActionGroup* toolActionGroup_ = nullptr;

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

    // --- Engine feedback, mask commands, title, Save and Apply, closing ---
public:
    // Whether the object edges can be shown, as the panel deciding it answers: the edge
    // finding panel for the whole image, the patch panel for an active patch analysed on its
    // own. A panel registers its answer when it is made; unregistered, the answer is yes.
    using CanShowEdges = std::function<bool()>;
    void setImageCanShowEdges(CanShowEdges query);
    void setPatchCanShowEdges(CanShowEdges query);

    // Whether the unsaved-changes question asks at all (UnsavedChanges keeps the
    // flag); Save and Apply turns it off, a failed Save and Apply on again.
    bool confirmOnClose() const;
    // True when the caller may drop the current work: the application's question with its
    // rules, which records the exit disposition.
    bool confirmDiscard(const QString& title);
    // Opens a file as a dropped file is opened.
    void loadFile(const QString& path);
    // Writes the layout the next window restores: geometry, tool bars, every panel's state and
    // the palette's, with the palette and the Options bar shown first.
    void saveWindowState();

public slots:
    // The command-feedback group: forwarded to the window's CommandFeedback.
    void commandStartedSlot(LorimatCommand* command);
    void commandProgressSlot(int percent);
    void commandFinishedSlot(LorimatCommand* command);
    void commandCancellingSlot(LorimatCommand* command);
    void commandDiscardedSlot(LorimatCommand* command);
    void submissionRejectedOnDeadLibSlot(LorimatCommand* command);
    // A command the thread refused while it waits to open or close an image.
    void submissionRefusedWhileClosedSlot(LorimatCommand* command);
    // The "Internal Error" box.
    void deadLibrarySlot(LorimatCommand* command, const QString& message);
    void updateCancelEnabledness();
    // A count of -1 (all bits set) was not read and keeps the stored one.
    void lmUndoStackChangedSlot(uint32_t undo, uint32_t redo);
    void updateUndoRedoEnabledness();
    void undoSlot();
    void redoSlot();

    void statusesPresentChangedSlot(LmStatusSet present);
    void updateGenerateMaskEnablednessSlot();
    void updateShowEdgesSlot();
    // Ctrl+Shift+K and Ctrl+Shift+D go to the patch's auto-fill while a patch is active.
    void activeRegionChangedSlot(GmRegion* patch, GmModel::Permanence permanence);
    // The first analysis of a new image: the Delete Local Brush, unless a tool was chosen.
    void imageAnalysisHasBegunSlot();
    void cleanAllSlot();
    void cleanKeepSlot();
    void cleanDeleteSlot();
    void cleanComplexSlot();
    void cleanLastSelectionSlot();
    void generateMaskSlot();
    void revertSlot();
    void revertAllSlot();
    void showCutoutTab();
    void showWorkspaceTab();

    void setWindowTitleSlot();
    // Null when the image was closed.
    void imageChangedSlot(const TwSourceImage* image);
    // Revert Project is enabled while the file handling has a project path.
    void updateRevertProjectEnabledness();
    // Hands the current cut-out back: makes it first when the mask changed since the last
    // one, and closes once it is there; when it cannot be made the window stays open.
    void saveAndApplySlot();

protected:
    // Asks, saves the layout, closes the image and accepts only after the command thread
    // has drained (the drain's end closes the window again).
    void closeEvent(QCloseEvent* event) override;

private slots:
    void applyCutoutWhenMadeSlot();

private:
    void connectMaskCommands();
    void connectMaskStates();
    void connectImageStates();
    void revertMask();
    void setConfirmOnClose(bool confirm);
    // Actions of the other launch mode are not made.
    static void setEnabledIfMade(QAction* action, bool enabled);
    // The window disabled under the wait cursor while it waits for the command thread.
    void beginWaiting();
    void endWaiting();
    // The thread is done with: the window lets go of it.
    void endClosing();

    CommandFeedback* commandFeedback_ = nullptr;
    CanShowEdges imageCanShowEdges_;
    CanShowEdges patchCanShowEdges_;
    bool closurePending_ = false;
    bool applyingCutout_ = false;
    bool waitCursor_ = false;
    // --- Tools and keyboard ---
public:
    // The tools the window made, by their role; null before they are made.
    SelectTool* maskBrush(MaskBrush brush) const;
    RegionPolyTool* polygonPatchTool() const;
    RegionRectTool* rectanglePatchTool() const;
    RegionBrushTool* patchBrushTool() const;
    TestRenderTool* previewTool() const;
    ArrowTool* selectTool() const;
    ForcedEdgeTool* forcedEdgeTool() const;
    CleanTool* cleanTool() const;
    PanTool* handTool() const;
    ZoomTool* zoomTool() const;
    NoTool* defaultTool() const;
    // The colour workspace's sampler; null until the colour workspace makes one.
    GmTool* colourSamplerTool() const;
    QAction* increaseBrushSizeAction() const { return increaseBrushSizeAction_; }
    QAction* decreaseBrushSizeAction() const { return decreaseBrushSizeAction_; }
    // The tool the space bar put the Hand Tool over; null unless the space bar is held.
    GmTool* keptTool() const;
    // Makes, keeps and switches the tools; null before they are made.
    ToolManager* toolManager() const { return tools_.get(); }

    // Keeps the current tool when it can be used, else makes the Select Tool current when
    // it can be used, else No Tool.
    void restoreTool();
    // Makes `tool` current when the view's tab allows it, else the Select Tool when the tab
    // allows that, else No Tool (nothing happens to the one already current).
    void installToolFor(GmTool* tool);
    // Shows the tab the tool asks for; while the space bar holds a tool aside the tab stays.
    void setViewTab(int viewTabs, ImageView::ViewTab preferred);
    // A tool that clears the colour highlight became current.
    void clearColourHighlight();

signals:
    // Asks the colour workspace to drop its highlight.
    void colourHighlightClearRequested();

public slots:
    // A patch tool made a patch: the Select Tool takes over to adjust it.
    void regionCreatedSlot();
    // Escape pressed in a floating panel acts as in the window.
    void escapeKeyPressedSlot(QKeyEvent* event);
    void focusChangedSlot(QWidget* old, QWidget* now);
    // Scheduled when the application gains the focus; there are no host windows to hide
    // on this platform, so it does nothing.
    void hideHostWindowsSlot();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createTools();
    void connectTools();
    void createBrushSizeActions();
    // The connections between tools, panels and views that the constructor makes last.
    void connectToolsToPanels();

    std::unique_ptr<ToolManager> tools_;
    QAction* increaseBrushSizeAction_ = nullptr;
    QAction* decreaseBrushSizeAction_ = nullptr;
    // --- end of tools and keyboard ---

    // ---- Panels, tool palette and window layout (TwMainWindowPanels.cpp, TwMainWindowPalette.cpp,
    // TwMainWindowLayout.cpp) ----
public:
    TipWindow* tipWindow() const { return tipWindow_; }
    NavigatorWindow* navigatorWindow() const { return navigatorWindow_; }
    EdgeFindingPanel* edgeFinder() const { return edgeFinder_; }
    EdgeBlendingPanel* blendingWindow() const { return blendingWindow_; }
    PatchPropertiesPanel* patchProperties() const { return patchProperties_; }
    ColourWorkspacePanel* colourWorkspace() const { return colourWorkspace_; }
    // Every panel: Color Workspace, Patch Properties, Navigator, Edge Finding, Edge Blending, Tip.
    const QList<GmSubWindow*>& subWindows() const;
    // The "Options" tool bar holding the tool options panel.
    QToolBar* optionsBar() const { return optionsBar_; }
    ToolOptions* toolOptions() const { return toolOptions_; }
    ToolPalette* toolPalette() const { return toolPalette_; }
    // The palette's Color Workspace button, checked while the panel is shown.
    QAction* colourWorkspaceButtonAction() const { return colourWorkspaceButtonAction_; }
    // Tab hide-all: 0 everything shown, 1 everything hidden, 2 the panels hidden.
    int hideState() const;

    // Painted behind the cut-out: the background picker's first swatch, white without one.
    QBrush backgroundBrush() const;
    // The toggle action of the Patch Properties panel (null without the panel).
    QAction* patchPropertiesAction() const;

public slots:
    // Puts a view tab's action into the View menu after the other tab actions.
    void addTabAction(QAction* action);
    // Tab (false) toggles hiding everything, Shift+Tab (true) hiding only the panels.
    void tabPressed(bool backward);
    // The welcome and how-to text in the Tip panel.
    void showWelcomeTip();
    // Gives the panels and the palette their default floating places, from the screen.
    void setDefaultSubWindowStateSlot();

private:
    void createPanels();
    // The Tools palette with every tool's button; needs the tools made.
    void buildToolPalette();

    TipWindow* tipWindow_ = nullptr;
    NavigatorWindow* navigatorWindow_ = nullptr;
    EdgeFindingPanel* edgeFinder_ = nullptr;
    EdgeBlendingPanel* blendingWindow_ = nullptr;
    PatchPropertiesPanel* patchProperties_ = nullptr;
    ColourWorkspacePanel* colourWorkspace_ = nullptr;
    QToolBar* optionsBar_ = nullptr;
    ToolOptions* toolOptions_ = nullptr;
    ToolPalette* toolPalette_ = nullptr;
    QAction* colourWorkspaceButtonAction_ = nullptr;
    PanelLayout* panelLayout_ = nullptr;
    // ---- end of panels, tool palette and window layout ----

    // ---- Background picker (TwMainWindowBackground.cpp) ----
public:
    // The two backgrounds behind the cut-out, in the tool palette; null before the palette.
    BackgroundPicker* backgroundPicker() const { return backgroundPicker_; }

private:
    // Puts the picker into the palette, two rows by two columns, centred.
    void addBackgroundPicker();

    BackgroundPicker* backgroundPicker_ = nullptr;
    // ---- end of background picker ----

    // --- Colour workspace (TwMainWindowColourWorkspace.cpp) ---
private:
    // The mask opacity repaints the panel's display, a tool that clears the highlight clears
    // it, and the canvas shows the highlight while the panel shows one.
    void connectColourWorkspace();
    // --- end of colour workspace ---
};

#endif
