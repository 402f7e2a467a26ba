// The window's command actions, one row each: texts, keys, icon, help, the launch modes that
// make it, what it triggers and when it is enabled. Cancel, Undo and Redo are triggered and
// enabled by the command feedback, Zoom In and Out also by the Navigator.

#include "ui/mainwindow/WindowActions.h"

#include "app/FileHandler.h"
#include "app/UpdateNewsChecks.h"
#include "model/GmModel.h"
#include "ui/mainwindow/TwMainWindow.h"
#include "ui/views/ImageView.h"

#include <QAction>

namespace {

// Marks a literal for Qt's translation tools and leaves it as it is, so the table can hold plain
// char pointers and the lookup happens later, when WindowActions makes the action. The context
// named here must stay the same as the one translated() passes in WindowActions.cpp, or the lookup
// finds nothing and the source text is shown. Key texts go through it as well, which lets a
// translation choose other keys.
#define TW_TEXT(text) QT_TRANSLATE_NOOP("TwMainWindow", text)

// Help pages are file paths, not texts, so they are left unmarked for translation. whatsThis() in
// WindowActions.cpp turns a row's page into the Learn More link at the end of its help.
const char* const menusPage = "4-Tarnwick_Tools/Menus.htm";
// Used by the Create Cut-out row alone; the other rows that name a page use menusPage.
const char* const cutoutPage = "2-Using_Tarnwick/Making_the_Cut-out.htm";

// Shared by the Keep, Delete and Blend rows of Clean All. QString::arg fills both places marked %1
// with the row's translated subject, so the Keep row reads "Clean All Keep" in its heading and
// "any Keep mask(s)" in its body. A row that uses this text without a subject would show the bare
// %1 to the user.
const char* const cleanKindHelp =
    TW_TEXT("<p><b>Clean All %1</b></p><p>Fill small holes inside any <b>%1</b> mask(s).</p><p>The maximum size of "
            "holes filled is determined by the <b>Strength</b> setting of the <b>Clean Tool</b>.</p>");
// Works like the text above, for the two Auto-Fill with rows: with the subject Delete, both the
// heading and the sentence name Delete. It needs a subject in the row for the same reason.
const char* const autoFillWithHelp =
    TW_TEXT("<p><b>Auto-Fill with %1</b></p><p>Fills any unmasked areas of the image with <b>%1</b> mask.</p>");

using State = WindowActionState;
using Targets = WindowActionTargets;

// The rules from here on read nothing but the state they are given, so the window has to fill in
// that state before it calls updateEnabled. They are plain functions because a row stores its rule
// as a function pointer. A rule that starts to read another field also needs the matching change
// bit in the row's follows, or its action would keep an outdated state.
bool imageOpen(const State& s) { return s.imageOpen; }
// The masks field is a set of bits, one for each kind of mask present, and a single common bit is
// enough to make the result true. An image with only Blend mask therefore enables Clean All, Clean
// Last Selection and Revert Mask, while an empty set disables them.
bool anyMask(const State& s) { return s.masks & (LmStatusKeep | LmStatusDelete | LmStatusBlend); }
// Tests one bit and ignores the others, so Keep together with Blend still counts. The two combined
// rules below build on this and on deleteMask.
bool keepMask(const State& s) { return s.masks & LmStatusKeep; }
// The same test for Delete; it decides Clean All Delete and takes part in both combined rules.
bool deleteMask(const State& s) { return s.masks & LmStatusDelete; }
// Blend has a part in anyMask but not in the combined rules, so Blend mask alone enables neither
// Save and Apply nor Auto-Fill Image.
bool blendMask(const State& s) { return s.masks & LmStatusBlend; }
// Gates Save and Apply, where either kind will do. With both present this is still true while
// keepXorDelete turns false, so Save and Apply stays enabled as Auto-Fill Image is switched off.
bool keepOrDelete(const State& s) { return keepMask(s) || deleteMask(s); }
// Auto-Fill Image fills with the one of the two missing.
bool keepXorDelete(const State& s) { return keepMask(s) != deleteMask(s); }
// Revert All also has work to do when no mask is left but patches or forced edges are. Its row
// follows MaskChange alone, so a change in targets has to be passed to updateEnabled with that
// bit.
bool anyMaskOrTarget(const State& s) { return anyMask(s) || s.targets; }
// The Create Cut-out row follows two changes, MaskChange | AnalysisChange, which is 2 | 4 = 6. A
// call with either bit gives a result other than zero and applies this rule again; a call with
// ImageChange alone, 6 & 1 = 0, leaves the action as it was.
bool cutoutReady(const State& s) { return s.cutoutReady; }
// Decides Revert Project alone; saving a project asks only for an open image.
bool project(const State& s) { return s.project; }
// Governs whether Show Object Edges can be used, not whether it is checked: the check mark is
// separate state held by the action.
bool edgesAvailable(const State& s) { return s.edgesAvailable; }
// Separate from needsNewsPage, which decides whether the News action is made at all; this rule
// only enables or disables one that was made.
bool newsAvailable(const State& s) { return s.newsAvailable; }

using W = WindowAction;

// The order of the rows is the order in which actions are made and listed by made(). Within a row
// the fields must keep the order of WindowActionRow, as C++ requires of designated initializers; a
// field left out takes its default there. A row with an enabled rule must also set follows, since
// 0 matches no change. Ctrl+S stands in two rows without a clash, because Save is made only
// stand-alone and Save and Apply only as a plug-in. Example: after MaskChange with Keep mask only,
// Clean All Keep and Auto-Fill Image are enabled and Clean All Delete is disabled.
const WindowActionRow rows[] = {
    {.id = W::Open, .text = TW_TEXT("&Open..."), .shortcuts = TW_TEXT("Ctrl+O"), .icon = ":images/open_folder.png",
     .whatsThis = TW_TEXT("Open an image file"), .madeIn = MadeIn::StandAlone,
     .triggered = [](const Targets& t) { t.files.fileOpenSlot(); }},
    {.id = W::Save, .text = TW_TEXT("&Save"), .shortcuts = TW_TEXT("Ctrl+S"),
     .whatsThis = TW_TEXT("Save the cut-out to a file"), .madeIn = MadeIn::StandAlone,
     .triggered = [](const Targets& t) { t.files.fileSaveSlot(); }, .enabled = imageOpen, .follows = ImageChange},
    {.id = W::SaveAs, .text = TW_TEXT("Save &As..."),
     .whatsThis = TW_TEXT("Save the cut-out to a file, specifying the file name"), .madeIn = MadeIn::StandAlone,
     .triggered = [](const Targets& t) { t.files.fileSaveAsSlot(); }, .enabled = imageOpen, .follows = ImageChange},
    {.id = W::Undo, .text = TW_TEXT("&Undo"), .shortcuts = TW_TEXT("Ctrl+Z"), .icon = ":images/stock_undo.png",
     .whatsThis = TW_TEXT("<p><b>Undo</b></p><p>Undo any <b>Delete</b>, <b>Blend</b> or <b>Erase</b> strokes. There "
                          "are an unlimited number of Undo steps.</p>")},
    {.id = W::Redo, .text = TW_TEXT("&Redo"), .shortcuts = TW_TEXT("Ctrl+Y"), .icon = ":images/stock_redo.png",
     .whatsThis = TW_TEXT("<p><b>Redo</b></p><p>Redo any <b>Undo</b> steps.</p>")},
    {.id = W::Cancel, .text = TW_TEXT("&Cancel"), .shortcuts = TW_TEXT("Ctrl+X"), .toolTip = TW_TEXT("Cancel"),
     .icon = ":images/stock_stop.png"},
    {.id = W::Preferences, .text = TW_TEXT("&Workspace Settings..."), .icon = ":images/stock_preferences.png",
     .menuRole = QAction::PreferencesRole, .triggered = [](const Targets& t) { t.window.invokePreferencesSlot(); }},
    {.id = W::ZoomIn, .text = TW_TEXT("Zoom &In"), .shortcuts = TW_TEXT("Ctrl++; Ctrl+=; +; ="),
     .icon = ":images/stock_zoom-in.png", .enabled = imageOpen, .follows = ImageChange},
    {.id = W::ZoomOut, .text = TW_TEXT("Zoom &Out"), .shortcuts = TW_TEXT("Ctrl+-; -"),
     .icon = ":images/stock_zoom-out.png", .enabled = imageOpen, .follows = ImageChange},
    {.id = W::FitOnScreen, .text = TW_TEXT("&Fit on Screen"), .shortcuts = TW_TEXT("Ctrl+0"),
     .triggered = [](const Targets& t) { t.view.fitImageOnScreenSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::ActualPixels, .text = TW_TEXT("Actual Pixels"), .shortcuts = TW_TEXT("Alt+Ctrl+0"),
     .triggered = [](const Targets& t) { t.view.zoomTo100PercentSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::CleanAll, .text = TW_TEXT("&Clean All"), .icon = ":images/tool_filter_clean_all.png",
     .whatsThis = TW_TEXT("<p><b>Clean All</b></p><p>Fill small holes inside any masked area(s), with the same mask "
                          "type (<b>Keep</b>, <b>Delete</b> etc) surrounding the hole.</p><p>The maximum size of "
                          "holes filled is determined by the <b>Strength</b> setting of the <b>Clean Tool</b>.</p>"),
     .helpPage = menusPage, .triggered = [](const Targets& t) { t.window.cleanAllSlot(); }, .enabled = anyMask,
     .follows = MaskChange},
    {.id = W::CleanKeep, .text = TW_TEXT("Clean All &Keep"), .icon = ":images/tool_filter_clean_keep.png",
     .whatsThis = cleanKindHelp, .subject = TW_TEXT("Keep"), .helpPage = menusPage,
     .triggered = [](const Targets& t) { t.window.cleanKeepSlot(); }, .enabled = keepMask, .follows = MaskChange},
    {.id = W::CleanDelete, .text = TW_TEXT("Clean All &Delete"), .icon = ":images/tool_filter_clean_delete.png",
     .whatsThis = cleanKindHelp, .subject = TW_TEXT("Delete"), .helpPage = menusPage,
     .triggered = [](const Targets& t) { t.window.cleanDeleteSlot(); }, .enabled = deleteMask,
     .follows = MaskChange},
    {.id = W::CleanBlend, .text = TW_TEXT("Clean All &Blend"), .icon = ":images/tool_filter_clean_complex.png",
     .whatsThis = cleanKindHelp, .subject = TW_TEXT("Blend"), .helpPage = menusPage,
     .triggered = [](const Targets& t) { t.window.cleanComplexSlot(); }, .enabled = blendMask,
     .follows = MaskChange},
    {.id = W::CleanLastSelection, .text = TW_TEXT("Clean &Last Selection"),
     .icon = ":images/tool_filter_clean_last.png",
     .whatsThis = TW_TEXT("<p><b>Clean Last Selection</b></p><p>Fill small holes inside the masked area created by "
                          "your last brush stroke.</p><p>The maximum size of holes filled is determined by the "
                          "<b>Strength</b> setting of the <b>Clean Tool</b>.</p>"),
     .helpPage = menusPage, .triggered = [](const Targets& t) { t.window.cleanLastSelectionSlot(); },
     .enabled = anyMask, .follows = MaskChange},
    {.id = W::AutoFillImage, .text = TW_TEXT("&Auto-Fill Image"), .shortcuts = TW_TEXT("Ctrl+F"),
     .whatsThis = TW_TEXT("<p><b>Auto-Fill Image</b></p><p> When you have only created <b>Keep</b> or <b>Delete</b> "
                          "mask, but not both, this will fill the rest of the image with the opposite type of "
                          "mask.</p><p><b>Blend</b> mask is then applied to the borders between the two masks, "
                          "according to the settings in the <b>Edge Blending Options</b> palette.</p><p>This "
                          "command is disabled when there is neither or both of <b>Keep</b> and <b>Delete</b> "
                          "mask.</p>"),
     .helpPage = menusPage, .triggered = [](const Targets& t) { t.document.autoFillImageSlot(); },
     .enabled = keepXorDelete, .follows = MaskChange},
    // Their keys are the image's or the active patch's (TwMainWindow::activeRegionChangedSlot).
    {.id = W::AutoFillWithKeep, .text = TW_TEXT("Auto-Fill with &Keep"), .whatsThis = autoFillWithHelp,
     .subject = TW_TEXT("Keep"), .helpPage = menusPage,
     .triggered = [](const Targets& t) { t.document.autoFillImageWithKeepSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::AutoFillWithDelete, .text = TW_TEXT("Auto-Fill with &Delete"), .whatsThis = autoFillWithHelp,
     .subject = TW_TEXT("Delete"), .helpPage = menusPage,
     .triggered = [](const Targets& t) { t.document.autoFillImageWithDeleteSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::GenerateMask, .text = TW_TEXT("Create Cu&t-Out"), .shortcuts = TW_TEXT("Ctrl+U"),
     .toolTip = TW_TEXT("Create Cut-out"), .icon = ":images/tool_cmd_mask.png",
     .whatsThis = TW_TEXT("<p><b>Create Cut-out</b></p><p>Once all masks have been painted, Create Cut-out applies "
                          "masks to the image and renders the cut-out image in the <b>Cut-out</b> view.</p><p>The "
                          "view swaps from the <b>Workspace</b> view to the <b>Cut-out</b> view.</p><p>A cut-out "
                          "must be created before it can be saved and applied in the host application or saved to "
                          "a file.</p>"),
     .helpPage = cutoutPage, .triggered = [](const Targets& t) { t.window.generateMaskSlot(); },
     .enabled = cutoutReady, .follows = MaskChange | AnalysisChange},
    {.id = W::Close, .text = TW_TEXT("&Close"), .shortcuts = TW_TEXT("Ctrl+W"), .madeIn = MadeIn::StandAlone,
     .triggered = [](const Targets& t) { t.files.fileCloseSlot(); }, .enabled = imageOpen, .follows = ImageChange},
    {.id = W::Exit, .text = TW_TEXT("E&xit %1"), .shortcuts = TW_TEXT("Ctrl+Q"),
     .triggered = [](const Targets& t) { t.window.close(); }},
    {.id = W::SaveAndApply, .text = TW_TEXT("&Save and Apply"), .shortcuts = TW_TEXT("Ctrl+S"),
     .madeIn = MadeIn::PlugIn, .triggered = [](const Targets& t) { t.window.saveAndApplySlot(); },
     .enabled = keepOrDelete, .follows = MaskChange},
    {.id = W::Revert, .text = TW_TEXT("&Revert Mask"), .triggered = [](const Targets& t) { t.window.revertSlot(); },
     .enabled = anyMask, .follows = MaskChange},
    {.id = W::RevertAll, .text = TW_TEXT("Re&vert All"),
     .triggered = [](const Targets& t) { t.window.revertAllSlot(); }, .enabled = anyMaskOrTarget,
     .follows = MaskChange},
    {.id = W::ProjectLoad, .text = TW_TEXT("&Load Project..."), .shortcuts = TW_TEXT("Ctrl+Shift+O"),
     .triggered = [](const Targets& t) { t.files.projectLoadSlot(); }},
    {.id = W::ProjectSave, .text = TW_TEXT("Save &Project"), .shortcuts = TW_TEXT("Ctrl+Shift+S"),
     .triggered = [](const Targets& t) { t.files.projectSaveSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::ProjectSaveAs, .text = TW_TEXT("Sa&ve Project As..."),
     .triggered = [](const Targets& t) { t.files.projectSaveAsSlot(); }, .enabled = imageOpen,
     .follows = ImageChange},
    {.id = W::ProjectRevert, .text = TW_TEXT("Rever&t Project"),
     .triggered = [](const Targets& t) { t.files.projectRevertSlot(); }, .enabled = project,
     .follows = ProjectChange},
    // The status bar's edges box follows it too (TwMainWindow::createStatusBar).
    {.id = W::ShowEdges, .text = TW_TEXT("Show Object &Edges"), .shortcuts = TW_TEXT("F2"), .checkable = true,
     .triggered = [](const Targets& t) { t.document.signalDirtyImageSlot(); }, .enabled = edgesAvailable,
     .follows = EdgesChange},
    {.id = W::Help, .text = TW_TEXT("%1 &Help"), .shortcuts = TW_TEXT("F1"),
     .triggered = [](const Targets& t) { t.window.helpSlot(); }},
    {.id = W::Tutorials, .text = TW_TEXT("&Tutorials"), .triggered = [](const Targets& t) { t.window.tutorialsSlot(); }},
    {.id = W::HomePage, .text = TW_TEXT("%2 Home Page"),
     .triggered = [](const Targets& t) { t.window.homePageSlot(); }},
    {.id = W::CheckForUpdates, .text = TW_TEXT("&Check for Updates"),
     .triggered =
         [](const Targets& t) {
             // checks is the one target held as a pointer and may be null; the action is still
             // made and stays enabled, and choosing it then has no effect.
             if (t.checks)
                 t.checks->checkForUpdate();
         }},
    {.id = W::News, .text = TW_TEXT("&Latest %1 News"), .needsNewsPage = true,
     .triggered =
         [](const Targets& t) {
             // The news page and the checks object are set up separately, so this action can exist
             // while checks is null.
             if (t.checks)
                 t.checks->checkForNews();
         },
     .enabled = newsAvailable, .follows = NewsChange},
    {.id = W::About, .text = TW_TEXT("&About %1..."), .menuRole = QAction::AboutRole,
     .triggered = [](const Targets& t) { t.window.aboutSlot(); }},
};

#undef TW_TEXT

} // namespace

// The only way into the table from outside, as the rows and their rules sit in an unnamed
// namespace.
std::span<const WindowActionRow> windowActionRows()
{
    // The span refers to the table without copying it. The table has static storage, so
    // WindowActions can keep the span for as long as it lives.
    return rows;
}
