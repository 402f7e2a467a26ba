/*
 * Runs a tab bar whose tabs share one canvas page and keeps tabs, actions and page in step. A
 * click on a tab and a triggered action both end in the tab bar: its currentChanged reaches
 * currentTabChanged, which shows the page through switchToTab, checks the action and announces the
 * tab. tabEntries_ and tabActions_ are both indexed by tab, so tabs have to be added through
 * addViewTab and keep their order. The zoom and viewport slots pass straight on to the workspace.
 */
#include "ui/views/ImageView.h"

#include "app/HelpText.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/views/IVTabWidget.h"
#include "ui/views/TabFilter.h"
#include "ui/views/TwWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString helpPage = QStringLiteral("4-Tarnwick_Tools/Project_Window.htm");

} // namespace

ImageView::ImageView(GmModel& document, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , tabBar_(new QTabBar)
    , tabWidget_(new IVTabWidget)
    , tabActionGroup_(new QActionGroup(this))
{
    tabActionGroup_->setExclusive(true);
    // Connects the bar's currentChanged to the tab widget's own page switching, so it has to come
    // before the disconnect below and before the first tab is added.
    tabWidget_->setTabBar(tabBar_);
    // The view, not the tab widget, decides which page a tab shows.
    disconnect(tabBar_, SIGNAL(currentChanged(int)), tabWidget_, nullptr);
    // Connected before the tabs exist, because the first one added becomes current at once and
    // emits currentChanged.
    connect(tabBar_, &QTabBar::currentChanged, this, &ImageView::currentTabChanged);
    connect(this, &ImageView::switchToTab, tabWidget_, &IVTabWidget::showPage);

    workspace_ = new TwWorkspace(this);

    const QString common =
        tr("<p>View your image in one of three ways:</p><ul><li><b>Source</b> (1): The Source view shows the original "
           "image.</li><li><b>Workspace</b> (2): The Workspace view is where you create the cut-out masks.</li><li><b>"
           "Cut-out</b> (3): The Cut-out view shows the cut-out image.</li></ul><p>Cut-out view is only updated when you "
           "click the <b>Create Cut-out</b> button on the <b>Tool Palette</b> or when you create a <b>Preview "
           "Cut-out</b>.</p><p><b><i>Consider: </i></b>Using the 1,2,3 shortcut keys to toggle between these views.</p>")
        + learnMoreLink(helpPage);
    // All three calls pass the same widget: the first adds it as page 0, the others find it there
    // and add only a tab. Their order sets the tab indexes and the shortcuts.
    sourceAction_ = addViewTab(workspace_, tr("&Source"), tr("<p><b>Image View &mdash; Source</b></p>") + common,
                               tr("Show original image"), Source);
    workspaceAction_ = addViewTab(workspace_, tr("&Workspace"),
                                  tr("<p><b>Image View &mdash; Workspace</b></p>") + common,
                                  tr("Show working image where masks are applied"), Workspace);
    cutoutAction_ = addViewTab(workspace_, tr("&Cut-out"), tr("<p><b>Image View &mdash; Cut-out</b></p>") + common,
                               tr("Show cut-out image"), Cutout);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabWidget_);

    connect(workspace_, &TwWorkspace::sayDisplayedRectChanged, this, &ImageView::sayViewportRectChanged);
    connect(workspace_, &TwWorkspace::loadFile, this, &ImageView::loadFile);
    connect(workspace_, &TwWorkspace::tabPressed, this, &ImageView::tabPressed);

    // Adding the first tab made Source current before its action was in the list, so no action is
    // checked yet. Moving to index 1 selects Workspace and checks its action.
    if (currentViewTab() != Workspace)
        tabBar_->setCurrentIndex(firstTabShowing(Workspace));

    // The tab row moves the focus on Tab by itself before the view would see the key.
    auto* tabFilter = new TabFilter(this);
    tabBar_->installEventFilter(tabFilter);
    connect(tabFilter, &TabFilter::tabPressed, this, &ImageView::tabPressed);
}

ImageView::~ImageView() = default;

QAction* ImageView::addViewTab(QWidget* page, const QString& text, const QString& whatsThis, const QString& toolTip,
                               ViewTab tab)
{
    // The tab gets plain text, while the action keeps the ampersand as its mnemonic.
    const QString label = QString(text).remove(QLatin1Char('&'));
    int pageIndex = tabWidget_->indexOf(page);
    const bool newPage = pageIndex < 0;
    if (newPage)
        pageIndex = pageCount_++;
    // Has to be listed before the tab is added: the first addTab emits currentChanged(0), and
    // currentTabChanged looks up entry 0 right away.
    tabEntries_.append({tab, pageIndex});

    const int tabIndex = newPage ? tabWidget_->addTab(page, label) : tabBar_->addTab(label);
    tabBar_->setTabToolTip(tabIndex, toolTip);
    tabBar_->setTabWhatsThis(tabIndex, whatsThis);

    // Counts the actions added so far, so the third tab gets 2 + 1 = 3; the new action is appended
    // only afterwards.
    const QKeySequence shortcut(QString::number(tabActions_.size() + 1));
    auto* action = new QAction(text, tabActionGroup_);
    action->setShortcut(shortcut);
    action->setToolTip(toolTip + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText)
                       + QStringLiteral(")"));
    QString actionHelp = whatsThis;
    appendShortcutToTip(actionHelp, shortcut);
    action->setWhatsThis(actionHelp);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &ImageView::switchTab);

    emit addTabAction(action);
    tabActions_.append(action);
    return action;
}

int ImageView::firstTabShowing(int tab) const
{
    for (int i = 0; i < tabEntries_.size(); ++i) {
        if (tabEntries_[i].tab == tab)
            return i;
    }
    return -1;
}

ImageView::ViewTab ImageView::currentViewTab() const
{
    const int index = tabBar_->currentIndex();
    if (index < 0 || index >= tabEntries_.size())
        return Workspace;
    return tabEntries_[index].tab;
}

// On Workspace (2), flags of 5 (Source and Cut-out) give 2 & 5 = 0, so the tab is not allowed.
bool ImageView::currentTabAllows(int flags) const
{
    return (currentViewTab() & flags) != 0;
}

void ImageView::selectTabFor(int flags, int preferred)
{
    if (currentTabAllows(flags))
        return;
    const int index = firstTabShowing(preferred);
    if (index >= 0)
        tabBar_->setCurrentIndex(index);
}

QSize ImageView::minimumSizeHint() const
{
    return {400, 300};
}

// Page and action are updated before viewTabChanged, so its listeners find both in place. Without
// a current tab (-1) both steps are skipped and Workspace is announced. setChecked does not emit
// triggered, so this does not lead back into switchTab.
void ImageView::currentTabChanged(int index)
{
    if (index >= 0 && index < tabEntries_.size())
        emit switchToTab(tabEntries_[index].page);
    if (index >= 0 && index < tabActions_.size())
        tabActions_[index]->setChecked(true);
    emit viewTabChanged(currentViewTab());
}

// Finds the tab by the action that sent the signal; called directly there is no sender, the index
// is -1 and nothing changes.
void ImageView::switchTab()
{
    const int index = tabActions_.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        tabBar_->setCurrentIndex(index);
}

void ImageView::fitImageOnScreenSlot()
{
    workspace_->fitImageOnScreen();
}

void ImageView::minCheckedMoveImageViewportToSlot(const ImageRectF& rect)
{
    workspace_->minCheckedMoveImageViewportTo(rect);
}

void ImageView::moveImageViewportToSlot(const ImageRectF& rect)
{
    workspace_->moveImageViewportTo(rect);
}

void ImageView::panImageViewportSlot(QPoint delta)
{
    workspace_->panImageViewport(delta);
}

void ImageView::centreViewportOnSlot(QPoint imagePoint)
{
    workspace_->centreViewportOn(imagePoint);
}

void ImageView::zoomInSlot()
{
    workspace_->zoomBy(1.25, false);
}

// The inverse of the step in zoomInSlot: 1.25 x 0.8 = 1.
void ImageView::zoomOutSlot()
{
    workspace_->zoomBy(0.8, false);
}

void ImageView::zoomToSlot(qreal zoom)
{
    workspace_->zoomBy(zoom, true);
}

void ImageView::zoomTo100PercentSlot()
{
    workspace_->zoomBy(1.0, true);
}
