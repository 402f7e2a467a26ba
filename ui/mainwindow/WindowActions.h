#ifndef TW_UI_MAINWINDOW_WINDOWACTIONS_H
#define TW_UI_MAINWINDOW_WINDOWACTIONS_H

#include "model/GmStatusArray.h"

#include <QList>
#include <QString>

#include <array>
#include <span>

class FileHandler;
class GmModel;
class ImageView;
class QAction;
class QObject;
class TwMainWindow;
class UpdateNewsChecks;

// The window's command actions, in the order the window makes them.
enum class WindowAction {
    Open,
    Save,
    SaveAs,
    Undo,
    Redo,
    Cancel,
    Preferences,
    ZoomIn,
    ZoomOut,
    FitOnScreen,
    ActualPixels,
    CleanAll,
    CleanKeep,
    CleanDelete,
    CleanBlend,
    CleanLastSelection,
    AutoFillImage,
    AutoFillWithKeep,
    AutoFillWithDelete,
    GenerateMask,
    Close,
    Exit,
    SaveAndApply,
    Revert,
    RevertAll,
    ProjectLoad,
    ProjectSave,
    ProjectSaveAs,
    ProjectRevert,
    ShowEdges,
    Help,
    Tutorials,
    HomePage,
    CheckForUpdates,
    News,
    About,
    Count
};

// What an action's enabled rule reads; the window fills it in.
struct WindowActionState {
    bool imageOpen = false;
    LmStatusSet masks = 0;
    // Patches or forced edges.
    bool targets = false;
    bool cutoutReady = false;
    bool project = false;
    bool edgesAvailable = false;
    bool newsAvailable = false;
};

// The changes after which enabled rules are applied again; a row names those its rule reads.
enum WindowActionChange : unsigned {
    ImageChange = 1u << 0,
    MaskChange = 1u << 1,
    AnalysisChange = 1u << 2,
    ProjectChange = 1u << 3,
    EdgesChange = 1u << 4,
    NewsChange = 1u << 5,
    AllChanges = ~0u,
};

// What the actions trigger.
struct WindowActionTargets {
    TwMainWindow& window;
    FileHandler& files;
    ImageView& view;
    GmModel& document;
    // Without them Check for Updates and the news do nothing.
    UpdateNewsChecks* checks;
};

// The launch modes an action is made in.
enum class MadeIn { EveryMode, StandAlone, PlugIn };

// One action as declared. Texts are untranslated source texts of the window's context; in
// the text, %1 is the product's name and %2 the organisation's.
struct WindowActionRow {
    WindowAction id;
    const char* text;
    // Portable key texts separated by "; ", the first the one the menu shows; an action
    // with one shortcut shows it in its tool tip.
    const char* shortcuts = "";
    const char* toolTip = "";
    const char* icon = "";
    // Rich text; %1 is `subject` (translated), and the Learn More link to `helpPage` follows.
    const char* whatsThis = "";
    const char* subject = "";
    const char* helpPage = "";
    MadeIn madeIn = MadeIn::EveryMode;
    // Made only when the product has a news page.
    bool needsNewsPage = false;
    bool checkable = false;
    int menuRole = -1; // a QAction::MenuRole, or -1 for the default
    // Null: the action is served elsewhere (the command feedback).
    void (*triggered)(const WindowActionTargets&) = nullptr;
    // Null: enabled as made, or enabled elsewhere.
    bool (*enabled)(const WindowActionState&) = nullptr;
    unsigned follows = 0;
};

// Every action of the window, one row each.
std::span<const WindowActionRow> windowActionRows();

// The window's command actions, made from the rows for this run; each is the window's child.
class WindowActions {
public:
    struct Setup {
        QString productName;
        QString organisationName;
        bool standAlone = true;
        bool newsPage = false;
    };
    WindowActions(std::span<const WindowActionRow> rows, const Setup& setup, QObject& parent,
                  const WindowActionTargets& targets);

    // Null when the launch mode does not make it.
    QAction* action(WindowAction id) const { return byId_[static_cast<int>(id)]; }
    // Every action made, in the order of the rows.
    const QList<QAction*>& made() const { return made_; }

    // Applies the enabled rule of every action made whose rule follows one of `changes`.
    void updateEnabled(unsigned changes, const WindowActionState& state) const;

private:
    std::span<const WindowActionRow> rows_;
    std::array<QAction*, static_cast<int>(WindowAction::Count)> byId_{};
    QList<QAction*> made_;
};

#endif
