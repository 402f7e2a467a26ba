// The window's command actions: texts, shortcuts, icons, help, what they trigger, and the
// state they have before any image is open.

#include "ui/mainwindow/TwMainWindow.h"

#include "app/FileHandler.h"
#include "app/UpdateNewsChecks.h"
#include "model/GmModel.h"
#include "model/LaunchMode.h"
#include "model/LorimatThread.h"
#include "ui/common/GmAction.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/mainwindow/MainWindowResources.h"
#include "ui/tools/GmTool.h"
#include "ui/views/ImageView.h"

#include <QActionGroup>
#include <QIcon>
#include <QShortcut>

namespace {

const QString menusPage = QStringLiteral("4-Tarnwick_Tools/Menus.htm");
const QString cutoutPage = QStringLiteral("2-Using_Tarnwick/Making_the_Cut-out.htm");

QString cleanAllKindHelp()
{
    return TwMainWindow::tr("<p><b>Clean All %1</b></p><p>Fill small holes inside any <b>%1</b> mask(s).</p>"
                            "<p>The maximum size of holes filled is determined by the <b>Strength</b> setting of "
                            "the <b>Clean Tool</b>.</p>") +
           learnMoreLink(menusPage);
}

QString autoFillWithHelp()
{
    return TwMainWindow::tr("<p><b>Auto-Fill with %1</b></p><p>Fills any unmasked areas of the image with "
                            "<b>%1</b> mask.</p>") +
           learnMoreLink(menusPage);
}

} // namespace

QAction* TwMainWindow::newAction(const QString& text)
{
    auto* action = new QAction(text, this);
    commandActions_.append(action);
    return action;
}

QAction* TwMainWindow::newGmAction(const QString& text)
{
    auto* action = new GmAction(text, this);
    commandActions_.append(action);
    return action;
}

QAction* TwMainWindow::newShortcutAction(const QString& text, const QString& shortcut, const QString& toolTip)
{
    QAction* action = newGmAction(text);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    setShortcutWithTip(action, QKeySequence(shortcut));
    return action;
}

void TwMainWindow::createActions()
{
    initMainWindowResources();
    const bool standAlone = isStandAloneRun();
    const QString product = setup_.product.displayName;
    GmModel* model = GmModel::instance();

    if (standAlone) {
        openAction_ = newShortcutAction(tr("&Open..."), tr("Ctrl+O"));
        openAction_->setIcon(QIcon(QStringLiteral(":images/open_folder.png")));
        openAction_->setWhatsThis(tr("Open an image file"));
        connect(openAction_, &QAction::triggered, fileHandler_, &FileHandler::fileOpenSlot);

        saveAction_ = newShortcutAction(tr("&Save"), tr("Ctrl+S"));
        saveAction_->setWhatsThis(tr("Save the cut-out to a file"));
        connect(saveAction_, &QAction::triggered, fileHandler_, &FileHandler::fileSaveSlot);

        saveAsAction_ = newAction(tr("Save &As..."));
        saveAsAction_->setWhatsThis(tr("Save the cut-out to a file, specifying the file name"));
        connect(saveAsAction_, &QAction::triggered, fileHandler_, &FileHandler::fileSaveAsSlot);
    }

    undoAction_ = newShortcutAction(tr("&Undo"), tr("Ctrl+Z"));
    undoAction_->setIcon(QIcon(QStringLiteral(":images/stock_undo.png")));
    undoAction_->setWhatsThis(tr("<p><b>Undo</b></p><p>Undo any <b>Delete</b>, <b>Blend</b> or <b>Erase</b> "
                                 "strokes. There are an unlimited number of Undo steps.</p>"));

    redoAction_ = newShortcutAction(tr("&Redo"), tr("Ctrl+Y"));
    redoAction_->setIcon(QIcon(QStringLiteral(":images/stock_redo.png")));
    redoAction_->setWhatsThis(tr("<p><b>Redo</b></p><p>Redo any <b>Undo</b> steps.</p>"));
    // Redo's second key works anywhere in the window, menu open or not, and does what
    // the action does (nothing while it is disabled).
    redoShortcut_ = new QShortcut(QKeySequence(tr("Ctrl+Shift+Z", "Edit|Redo")), this);
    redoShortcut_->setContext(Qt::WindowShortcut);
    connect(redoShortcut_, &QShortcut::activated, redoAction_, &QAction::trigger);

    cancelAction_ = newShortcutAction(tr("&Cancel"), tr("Ctrl+X"), tr("Cancel"));
    cancelAction_->setIcon(QIcon(QStringLiteral(":images/stock_stop.png")));
    connect(cancelAction_, &QAction::triggered, commandThread_, &LorimatThread::cancelCommandsSlot);
    cancelAction_->setEnabled(commandThread_->canCancel());

    preferencesAction_ = newAction(tr("&Workspace Settings..."));
    preferencesAction_->setIcon(QIcon(QStringLiteral(":images/stock_preferences.png")));
    preferencesAction_->setMenuRole(QAction::PreferencesRole);
    connect(preferencesAction_, &QAction::triggered, this, &TwMainWindow::invokePreferencesSlot);

    // The first shortcut of each list is the one the menu shows.
    zoomInAction_ = newGmAction(tr("Zoom &In"));
    zoomInAction_->setIcon(QIcon(QStringLiteral(":images/stock_zoom-in.png")));
    zoomInAction_->setShortcuts({QKeySequence(tr("Ctrl++", "Zoom-in shortcut")),
                                 QKeySequence(tr("Ctrl+=", "Zoom-in shortcut")), QKeySequence(tr("+", "Zoom-in shortcut")),
                                 QKeySequence(tr("=", "Zoom-in shortcut"))});
    zoomOutAction_ = newGmAction(tr("Zoom &Out"));
    zoomOutAction_->setIcon(QIcon(QStringLiteral(":images/stock_zoom-out.png")));
    zoomOutAction_->setShortcuts(
        {QKeySequence(tr("Ctrl+-", "Zoom-out shortcut")), QKeySequence(tr("-", "Zoom-out shortcut"))});

    fitOnScreenAction_ = newShortcutAction(tr("&Fit on Screen"), tr("Ctrl+0"));
    connect(fitOnScreenAction_, &QAction::triggered, imageView_, &ImageView::fitImageOnScreenSlot);
    actualPixelsAction_ = newShortcutAction(tr("Actual Pixels"), tr("Alt+Ctrl+0"));
    connect(actualPixelsAction_, &QAction::triggered, imageView_, &ImageView::zoomTo100PercentSlot);

    cleanAllAction_ = newAction(tr("&Clean All"));
    cleanAllAction_->setIcon(QIcon(QStringLiteral(":images/tool_filter_clean_all.png")));
    cleanAllAction_->setWhatsThis(
        tr("<p><b>Clean All</b></p><p>Fill small holes inside any masked area(s), with the same mask type "
           "(<b>Keep</b>, <b>Delete</b> etc) surrounding the hole.</p><p>The maximum size of holes filled is "
           "determined by the <b>Strength</b> setting of the <b>Clean Tool</b>.</p>") +
        learnMoreLink(menusPage));
    cleanKeepAction_ = newAction(tr("Clean All &Keep"));
    cleanKeepAction_->setIcon(QIcon(QStringLiteral(":images/tool_filter_clean_keep.png")));
    cleanKeepAction_->setWhatsThis(cleanAllKindHelp().arg(tr("Keep")));
    cleanDeleteAction_ = newAction(tr("Clean All &Delete"));
    cleanDeleteAction_->setIcon(QIcon(QStringLiteral(":images/tool_filter_clean_delete.png")));
    cleanDeleteAction_->setWhatsThis(cleanAllKindHelp().arg(tr("Delete")));
    cleanComplexAction_ = newAction(tr("Clean All &Blend"));
    cleanComplexAction_->setIcon(QIcon(QStringLiteral(":images/tool_filter_clean_complex.png")));
    cleanComplexAction_->setWhatsThis(cleanAllKindHelp().arg(tr("Blend")));
    cleanLastSelectionAction_ = newAction(tr("Clean &Last Selection"));
    cleanLastSelectionAction_->setIcon(QIcon(QStringLiteral(":images/tool_filter_clean_last.png")));
    cleanLastSelectionAction_->setWhatsThis(
        tr("<p><b>Clean Last Selection</b></p><p>Fill small holes inside the masked area created by your last "
           "brush stroke.</p><p>The maximum size of holes filled is determined by the <b>Strength</b> setting of "
           "the <b>Clean Tool</b>.</p>") +
        learnMoreLink(menusPage));

    autoFillImageAction_ = newShortcutAction(tr("&Auto-Fill Image"), tr("Ctrl+F"));
    autoFillImageAction_->setWhatsThis(
        tr("<p><b>Auto-Fill Image</b></p><p> When you have only created <b>Keep</b> or <b>Delete</b> mask, but not "
           "both, this will fill the rest of the image with the opposite type of mask.</p><p><b>Blend</b> mask is "
           "then applied to the borders between the two masks, according to the settings in the <b>Edge Blending "
           "Options</b> palette.</p><p>This command is disabled when there is neither or both of <b>Keep</b> and "
           "<b>Delete</b> mask.</p>") +
        learnMoreLink(menusPage));
    connect(autoFillImageAction_, &QAction::triggered, model, &GmModel::autoFillImageSlot);
    autoFillWithKeepAction_ = newAction(tr("Auto-Fill with &Keep"));
    autoFillWithKeepAction_->setWhatsThis(autoFillWithHelp().arg(tr("Keep")));
    connect(autoFillWithKeepAction_, &QAction::triggered, model, &GmModel::autoFillImageWithKeepSlot);
    autoFillWithDeleteAction_ = newAction(tr("Auto-Fill with &Delete"));
    autoFillWithDeleteAction_->setWhatsThis(autoFillWithHelp().arg(tr("Delete")));
    connect(autoFillWithDeleteAction_, &QAction::triggered, model, &GmModel::autoFillImageWithDeleteSlot);

    generateMaskAction_ = newShortcutAction(tr("Create Cu&t-Out"), tr("Ctrl+U"), tr("Create Cut-out"));
    generateMaskAction_->setIcon(QIcon(QStringLiteral(":images/tool_cmd_mask.png")));
    generateMaskAction_->setWhatsThis(
        tr("<p><b>Create Cut-out</b></p><p>Once all masks have been painted, Create Cut-out applies masks to the "
           "image and renders the cut-out image in the <b>Cut-out</b> view.</p><p>The view swaps from the "
           "<b>Workspace</b> view to the <b>Cut-out</b> view.</p><p>A cut-out must be created before it can be "
           "saved and applied in the host application or saved to a file.</p>") +
        learnMoreLink(cutoutPage));

    if (standAlone) {
        closeAction_ = newShortcutAction(tr("&Close"), tr("Ctrl+W"));
        connect(closeAction_, &QAction::triggered, fileHandler_, &FileHandler::fileCloseSlot);
    }
    exitAction_ = newShortcutAction(tr("E&xit ") + product, tr("Ctrl+Q"));
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);
    if (!standAlone)
        saveAndApplyAction_ = newShortcutAction(tr("&Save and Apply"), tr("Ctrl+S"));
    revertAction_ = newAction(tr("&Revert Mask"));
    revertAllAction_ = newAction(tr("Re&vert All"));

    projectLoadAction_ = newShortcutAction(tr("&Load Project..."), tr("Ctrl+Shift+O"));
    connect(projectLoadAction_, &QAction::triggered, fileHandler_, &FileHandler::projectLoadSlot);
    projectSaveAction_ = newShortcutAction(tr("Save &Project"), tr("Ctrl+Shift+S"));
    connect(projectSaveAction_, &QAction::triggered, fileHandler_, &FileHandler::projectSaveSlot);
    projectSaveAsAction_ = newAction(tr("Sa&ve Project As..."));
    connect(projectSaveAsAction_, &QAction::triggered, fileHandler_, &FileHandler::projectSaveAsSlot);
    projectRevertAction_ = newAction(tr("Rever&t Project"));
    connect(projectRevertAction_, &QAction::triggered, fileHandler_, &FileHandler::projectRevertSlot);

    showEdgesAction_ = newShortcutAction(tr("Show Object &Edges"), tr("F2"));
    showEdgesAction_->setCheckable(true);
    connect(showEdgesAction_, &QAction::triggered, model, qOverload<>(&GmModel::signalDirtyImageSlot));
    toolActionGroup_ = GmTool::toolActionGroup();
    if (!toolActionGroup_->parent())
        toolActionGroup_->setParent(this);

    helpAction_ = newShortcutAction(product + tr(" &Help"), tr("F1"));
    connect(helpAction_, &QAction::triggered, this, &TwMainWindow::helpSlot);
    tutorialsAction_ = newAction(tr("&Tutorials"));
    connect(tutorialsAction_, &QAction::triggered, this, &TwMainWindow::tutorialsSlot);
    homePageAction_ = newAction(tr("%1 Home Page").arg(setup_.company.organisationName));
    connect(homePageAction_, &QAction::triggered, this, &TwMainWindow::homePageSlot);
    checkForUpdatesAction_ = newAction(tr("&Check for Updates"));
    if (setup_.checks)
        connect(checkForUpdatesAction_, &QAction::triggered, setup_.checks, &UpdateNewsChecks::checkForUpdate);
    if (!setup_.product.newsPage.isEmpty()) {
        newsAction_ = newAction(tr("&Latest %1 News").arg(product));
        if (setup_.checks) {
            connect(newsAction_, &QAction::triggered, setup_.checks, &UpdateNewsChecks::checkForNews);
            connect(setup_.checks, &UpdateNewsChecks::newsAvailability, newsAction_, &QAction::setEnabled);
            newsAction_->setEnabled(setup_.checks->isNewsAvailable());
        }
    }
    aboutAction_ = newAction(tr("&About ") + product + QStringLiteral("..."));
    aboutAction_->setMenuRole(QAction::AboutRole);
    connect(aboutAction_, &QAction::triggered, this, &TwMainWindow::aboutSlot);

    // No image yet.
    imageChangedSlot(nullptr);
}

void TwMainWindow::setShortcutWithTip(QAction* action, const QKeySequence& shortcut)
{
    action->setShortcut(shortcut);
    action->setToolTip(action->toolTip() + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}
