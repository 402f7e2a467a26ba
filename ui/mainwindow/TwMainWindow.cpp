#include "ui/mainwindow/TwMainWindow.h"

#include "app/AppLogger.h"
#include "app/FileHandler.h"
#include "app/UpdateNewsChecks.h"
#include "io/GasPipe.h"
#include "io/SessionLog.h"
#include "model/LaunchMode.h"
#include "model/LorimatThread.h"
#include "ui/common/FakeDock.h"
#include "ui/mainwindow/CommandFeedback.h"
#include "ui/mainwindow/PanelLayout.h"
#include "ui/mainwindow/ToolManager.h"
#include "ui/tools/ZoomTool.h"
#include "ui/views/ImageView.h"
#include "ui/views/NavigatorWindow.h"

#include <QApplication>
#include <QSplitter>

namespace {

TwMainWindow* theInstance = nullptr;

} // namespace

TwMainWindow::TwMainWindow(const TwMainWindowSetup& setup)
    : setup_(setup)
    , document_(setup.document ? *setup.document : *GmModel::instance())
{
    theInstance = this;

    setWindowTitle(setup_.product.displayName);
    setAttribute(Qt::WA_DeleteOnClose);
    setIconSize(QSize(24, 24));

    imageView_ = new ImageView(document_, this);
    connect(imageView_, &ImageView::addTabAction, this, &TwMainWindow::addTabAction);
    connect(&document_, &GmModel::cutoutTabWanted, this, &TwMainWindow::showCutoutTab);
    connect(&document_, &GmModel::workspaceTabWanted, this, &TwMainWindow::showWorkspaceTab);

    mainSplitter_ = new QSplitter(Qt::Horizontal);
    mainSplitter_->setObjectName(QStringLiteral("Main Splitter"));
    mainSplitter_->addWidget(imageView_);
    fakeDock_ = new FakeDock(mainSplitter_);
    mainSplitter_->addWidget(fakeDock_);
    mainSplitter_->setStretchFactor(0, 1);
    mainSplitter_->setStretchFactor(1, 0);
    mainSplitter_->setCollapsible(0, false);
    mainSplitter_->setCollapsible(1, false);
    setCentralWidget(mainSplitter_);

    fileHandler_ = new FileHandler(this);
    fileHandler_->setParent(this);
    connect(imageView_, &ImageView::loadFile, fileHandler_, &FileHandler::loadFile);
    // The recent menus open their file from the event loop, after the menu has closed; the
    // handler asks about unsaved work first.
    connect(&recentFilesMapper_, &QSignalMapper::mappedString, fileHandler_, &FileHandler::recentFileSlot,
            Qt::QueuedConnection);
    connect(&recentProjectsMapper_, &QSignalMapper::mappedString, fileHandler_, &FileHandler::recentProjectSlot,
            Qt::QueuedConnection);

    // The command thread outlives the window: the window's close lets it drain first, and the
    // application ends it at exit.
    commandThread_ = new LorimatThread;
    commandFeedback_ =
        new CommandFeedback(*this, *GmModel::instance(), *commandThread_, *imageView_, setup_.product.displayName);

    createActions();
    connectMaskCommands();
    connectImageStates();
    commandFeedback_->setActions(
        {undoAction(), redoAction(), cancelAction(), projectSaveAction(), projectLoadAction()});
    createStatusBar();
    createMenus();
    createPanels();
    createTools();
    connectToolsToPanels();
    connectMaskStates();
    panelLayout_->setBars(toolPalette_, optionsBar_);
    panelLayout_->restore();
}

void TwMainWindow::start()
{
    readControlFile();
    openFirstImage();
    AppLogger::checkProblemReports();
    if (setup_.checks)
        setup_.checks->runStartUpChecks();
}

TwMainWindow::~TwMainWindow()
{
    // Nothing reaches the window while it goes, children included: the document, the
    // colour workspace and the application test the pointer before they call it.
    if (theInstance == this)
        theInstance = nullptr;
    // Hiding the closing window moves the application's focus, which must not reach the
    // window's slots once only its QWidget part is left.
    disconnect(qApp, nullptr, this, nullptr);
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
    delete fileHandler_;
    fileHandler_ = nullptr;
    // A tool's options page goes with the tool's base part, and the layout change it makes can
    // move the viewport and so the navigator's zoom slider: keep that from reaching the half-gone
    // Zoom tool.
    if (navigatorWindow_ && zoomTool())
        navigatorWindow_->disconnect(zoomTool());
    tools_.reset();
}

TwMainWindow* TwMainWindow::instance()
{
    return theInstance;
}

void TwMainWindow::readControlFile()
{
    if (!GasPipe::exists())
        return;
    try {
        GasPipe::open();
    } catch (const QString& error) {
        sessionLogLine(error);
    }
}

void TwMainWindow::openFirstImage()
{
    if (!isStandAloneRun()) {
        if (setup_.sourceImage)
            fileHandler_->setImage(setup_.sourceImage, setup_.resultImage);
        // The document holds them now; the window keeps no second reference.
        setup_.sourceImage = setup_.resultImage = nullptr;
        return;
    }
    if (setup_.arguments.size() > 1)
        fileHandler_->loadFile(setup_.arguments.at(1));
}
