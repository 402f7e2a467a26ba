// The menu bar, the recent lists, the Workspace Resolution submenu and the slots behind the
// help, web and settings entries.

#include "ui/mainwindow/TwMainWindow.h"

#include "app/FileHandler.h"
#include "app/HelpRoot.h"
#include "app/TwApp.h"
#include "app/TwAppPrefsDialog.h"
#include "ui/mainwindow/OpenAddress.h"
#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/ViewOptions.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenuBar>
#include <QPointer>

namespace {

// Actions the window did not make are null and are skipped, so one list serves windows with
// different sets of commands. The order of the list is the order in the menu.
void addEntries(QMenu* menu, std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions)
        if (action)
            menu->addAction(action);
}

// A path shown as a menu text: every "&" doubled, so no character of it becomes a mnemonic.
QString menuTextForPath(QString path)
{
    // The path is a copy, so the caller's string stays as it was. "R&D/a.png" becomes
    // "R&&D/a.png", which the menu draws as "R&D/a.png".
    return path.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Needs the image view, the view options and the file handler to exist, as it reads them without a
// test. The Window menu is left empty here: createPanels fills it, so it has to run afterwards.
void TwMainWindow::createMenus()
{
    QMenuBar* bar = menuBar();

    fileMenu_ = bar->addMenu(tr("&File"));
    addEntries(fileMenu_, {openAction(), closeAction(), saveAction(), saveAsAction(), saveAndApplyAction(), revertAction(),
                           revertAllAction()});
    if (projectLoadAction() || projectSaveAction())
        fileMenu_->addSeparator();
    addEntries(fileMenu_, {projectLoadAction(), projectSaveAction(), projectSaveAsAction(), projectRevertAction()});
    fileMenu_->addSeparator();
    // The recent lists follow the commands they belong to: without an open action the submenu is
    // not made, and recentFilesChanged then has nothing to fill.
    if (openAction())
        addRecentMenu(recentFilesMenu_, tr("Recent &Files"), recentFilesMapper_, fileHandler_->recentFiles(),
                      &FileHandler::recentFilesChanged, &TwMainWindow::recentFilesChanged);
    if (projectLoadAction())
        addRecentMenu(recentProjectsMenu_, tr("Recent Pro&jects"), recentProjectsMapper_,
                      fileHandler_->recentProjects(), &FileHandler::recentProjectsChanged,
                      &TwMainWindow::recentProjectsChanged);
    fileMenu_->addSeparator();
    addEntries(fileMenu_, {exitAction()});

    editMenu_ = bar->addMenu(tr("&Edit"));
    addEntries(editMenu_, {undoAction(), redoAction(), cancelAction()});
    editMenu_->addSeparator();
    addEntries(editMenu_, {preferencesAction()});

    imageMenu_ = bar->addMenu(tr("&Image"));
    addEntries(imageMenu_, {cleanAllAction(), cleanKeepAction(), cleanDeleteAction(), cleanComplexAction(),
                            cleanLastSelectionAction()});
    imageMenu_->addSeparator();
    addEntries(imageMenu_, {autoFillImageAction(), autoFillWithKeepAction(), autoFillWithDeleteAction()});
    imageMenu_->addSeparator();
    addEntries(imageMenu_, {generateMaskAction()});
    imageMenu_->addSeparator();
    createResolutionMenu();

    brushMenu_ = bar->addMenu(tr("&Brush"));
    patchMenu_ = bar->addMenu(tr("&Patch"));

    viewMenu_ = bar->addMenu(tr("&View"));
    const QList<QAction*> tabActions{imageView_->sourceAction(), imageView_->workspaceAction(),
                                     imageView_->cutoutAction()};
    bool anyTab = false;
    for (QAction* action : tabActions) {
        if (action) {
            viewMenu_->addAction(action);
            anyTab = true;
        }
    }
    // Kept as the place where addTabAction inserts later tabs, so they join the tab entries above
    // the line.
    if (anyTab)
        viewTabSeparator_ = viewMenu_->addSeparator();
    if (showEdgesAction()) {
        viewMenu_->addAction(showEdgesAction());
        viewMenu_->addSeparator();
    }
    addEntries(viewMenu_, {zoomInAction(), zoomOutAction(), actualPixelsAction(), fitOnScreenAction()});
    viewMenu_->addSeparator();

    windowMenu_ = bar->addMenu(tr("&Window"));

    helpMenu_ = bar->addMenu(tr("&Help"));
    addEntries(helpMenu_, {helpAction(), tutorialsAction(), homePageAction(), newsAction()});
    if (checkForUpdatesAction()) {
        helpMenu_->addSeparator();
        helpMenu_->addAction(checkForUpdatesAction());
    }
    if (aboutAction()) {
        helpMenu_->addSeparator();
        helpMenu_->addAction(aboutAction());
    }

    // Qt fires a shortcut through the widgets an action belongs to, so adding the actions to the
    // window keeps their keys working apart from the menus. This copies what is in the menus now;
    // entries added later must be added to the window as well.
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, imageMenu_, windowMenu_, brushMenu_, patchMenu_, helpMenu_})
        copyActions(menu, this);

    // The canvas's context menu: the whole-image commands and the panel toggles, while the
    // window lives.
    GmZoomWidget::setWindowMenuEntriesSource([window = QPointer<TwMainWindow>(this)] {
        GmZoomWidget::WindowMenuEntries entries;
        // The source outlives the window, and the QPointer turns null when the window is
        // destroyed; the canvas then gets an empty set of entries.
        if (!window)
            return entries;
        entries.wholeImage = {window->autoFillImageAction(), window->autoFillWithKeepAction(),
                              window->autoFillWithDeleteAction(), window->generateMaskAction()};
        // Asked for each time the source is called, not stored here, because the panels are made
        // after the menus and this action is null until then.
        entries.patchPanelToggle = window->patchPropertiesAction();
        if (window->colourWorkspace())
            entries.colourWorkspaceToggle = window->colourWorkspace()->toggleViewAction();
        return entries;
    });
}

// The menu comes in by reference so that the member is set before the signal is connected: the
// slot tests that member and refills the menu it points to. The first fill uses the paths passed
// in, as no signal has come yet.
void TwMainWindow::addRecentMenu(QMenu*& menu, const QString& title, QSignalMapper& mapper, const QStringList& paths,
                                 void (FileHandler::*changed)(const QStringList&),
                                 void (TwMainWindow::*slot)(const QStringList&))
{
    menu = fileMenu_->addMenu(title);
    connect(fileHandler_, changed, this, slot);
    fillRecentMenu(menu, mapper, paths);
}

void TwMainWindow::fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths)
{
    // The old entries go with the menu's clear(); their mappings go with them.
    menu->clear();
    // An empty list leaves the submenu visible but greyed out.
    menu->setEnabled(!paths.isEmpty());
    for (const QString& path : paths) {
        QAction* action = menu->addAction(menuTextForPath(path));
        // The mapper gets the plain path, not the menu text with its doubled "&", so that the path
        // it reports can be opened.
        mapper.setMapping(action, path);
        connect(action, &QAction::triggered, &mapper, qOverload<>(&QSignalMapper::map));
    }
}

void TwMainWindow::recentFilesChanged(const QStringList& paths)
{
    if (recentFilesMenu_)
        fillRecentMenu(recentFilesMenu_, recentFilesMapper_, paths);
}

void TwMainWindow::recentProjectsChanged(const QStringList& paths)
{
    if (recentProjectsMenu_)
        fillRecentMenu(recentProjectsMenu_, recentProjectsMapper_, paths);
}

// Builds a twin of the resolution box. The entries are added in the box's order, so entry i of the
// group stands for item i of the box, and syncResolutionMenuSlot relies on that.
void TwMainWindow::createResolutionMenu()
{
    QComboBox* box = viewOptions_->resolutionBox();
    resolutionMenu_ = imageMenu_->addMenu(tr("Workspace Resolution"));
    resolutionMenu_->setToolTip(box->toolTip());
    resolutionMenu_->setWhatsThis(box->whatsThis());
    resolutionMenu_->menuAction()->setWhatsThis(box->whatsThis());

    resolutionActionGroup_ = new QActionGroup(this);
    resolutionActionGroup_->setExclusive(true);
    for (int i = 0; i < box->count(); ++i) {
        QAction* action = resolutionMenu_->addAction(box->itemText(i));
        action->setCheckable(true);
        action->setEnabled(box->isEnabled());
        action->setToolTip(box->toolTip());
        action->setWhatsThis(box->whatsThis());
        resolutionActionGroup_->addAction(action);
    }
    // The two connections do not loop: choosing an entry sets the box, the box's change checks the
    // entry, and setChecked emits toggled but not triggered, so nothing comes back to the box.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &TwMainWindow::syncResolutionMenuSlot);
    connect(resolutionActionGroup_, &QActionGroup::triggered, this, &TwMainWindow::syncResolutionComboSlot);
    // The box's present choice sends no signal, so the matching entry is checked by hand.
    syncResolutionMenuSlot(box->currentIndex());
}

void TwMainWindow::syncResolutionMenuSlot(int index)
{
    const QList<QAction*> entries = resolutionActionGroup_->actions();
    // A combo box reports -1 when nothing is selected. With three entries, -1 and 3 are both
    // ignored and the checked entry stays.
    if (index < 0 || index >= entries.size())
        return;
    entries.at(index)->setChecked(true);
}

void TwMainWindow::syncResolutionComboSlot(QAction* action)
{
    QComboBox* box = viewOptions_->resolutionBox();
    // The entry's text was taken from the box's item, so an exact search leads back to its index.
    // With two items of the same text the first would be chosen.
    box->setCurrentIndex(box->findText(action->text(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Adds the actions without removing them from the source widget, since a QAction can belong to
// several widgets at once. Ownership does not change.
void TwMainWindow::copyActions(QWidget* from, QWidget* to)
{
    for (QAction* action : from->actions())
        to->addAction(action);
}

void TwMainWindow::homePageSlot()
{
    openAddress(setup_.product.homeUrl(setup_.company), this);
}

void TwMainWindow::helpSlot()
{
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // the help root would be left as text.
    openAddress(QStringLiteral("%1/%2").arg(helpRoot(), setup_.product.aboutPage), this);
}

void TwMainWindow::tutorialsSlot()
{
    if (const TwApp* app = TwApp::instance())
        openAddress(app->tutorialsUrl(), this);
}

void TwMainWindow::invokePreferencesSlot()
{
    // The dialog is modal, and preferencesChanged is emitted after it was accepted, so cancelling
    // leaves the listeners undisturbed.
    TwAppPrefsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        emit preferencesChanged();
}

void TwMainWindow::aboutSlot()
{
    // The product supplies its own about box as a callback; with none set the command does
    // nothing.
    if (setup_.showAbout)
        setup_.showAbout(this);
}
