/*
 * Creates the window's panels and the options bar, wires them to the model and the image view, and
 * hands the panels to a layout object that hides, shows and places them. The navigator and the
 * image view are connected in both directions, so moving one moves the other. The Window menu, the
 * image view and the view options must exist before the panels are created. The later methods pass
 * their work to the layout, so they need createPanels to have run.
 */
#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/common/FakeDock.h"
#include "ui/mainwindow/PanelLayout.h"
#include "ui/mainwindow/TipWindow.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/tools/GmTool.h"
#include "ui/tools/ToolOptions.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/Navigator.h"
#include "ui/views/NavigatorWindow.h"
#include "ui/views/TabFilter.h"
#include "ui/views/ViewOptions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

void TwMainWindow::createPanels()
{
    GmModel* model = GmModel::instance();

    tipWindow_ = new TipWindow(this, windowMenu_, tr("Ctrl+T"));
    showWelcomeTip();

    navigatorWindow_ = new NavigatorWindow(document_, this, windowMenu_, tr("F6"));
    Navigator* navigator = navigatorWindow_->navigator();
    connect(model, &GmModel::tellImageChanged, navigator, &Navigator::updateImage);
    // Dragging in the navigator moves the image's viewport, and the image view reports its
    // viewport back to draw the rectangle.
    connect(navigator, &Navigator::rectChanged, imageView_, &ImageView::moveImageViewportToSlot);
    connect(navigator, &Navigator::rectCenterChanged, imageView_, &ImageView::centreViewportOnSlot);
    connect(imageView_, &ImageView::sayViewportRectChanged, navigatorWindow_, &NavigatorWindow::setRectSlot);
    connect(navigatorWindow_, &NavigatorWindow::requestZoomTo, imageView_, &ImageView::zoomToSlot);

    edgeFinder_ = new ImageEdgeFinder(*model, this, windowMenu_, tr("F7"));
    edgeFinder_->setKeepWidth(true);
    // Object edges exist only for an open image.
    setImageCanShowEdges([finder = edgeFinder_] {
        return GmModel::instance()->sourceImage() && finder->canShowEdges();
    });

    blendingWindow_ = new ImageBlendingWindow(*model, this, windowMenu_, tr("F8"));
    blendingWindow_->setKeepWidth(true);

    optionsBar_ = addToolBar(tr("Options"));
    // QMainWindow saves and restores a toolbar's place by its object name, so the bar needs one
    // that stays the same between runs. With the English title it is "ToolBar:Options".
    optionsBar_->setObjectName(QStringLiteral("ToolBar:") + optionsBar_->windowTitle());
    optionsBar_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    windowMenu_->addSeparator();
    windowMenu_->addAction(optionsBar_->toggleViewAction());
    auto* holder = new QWidget;
    holder->setMinimumHeight(30);
    auto* row = new QHBoxLayout(holder);
    // The options widget is shared by the tools, so the bar holds this one widget and no new one
    // is made per tool. The layout makes the holder its parent.
    toolOptions_ = GmTool::sharedToolOptions();
    row->addWidget(toolOptions_, 1);
    optionsBar_->addWidget(holder);

    // Both float above the window; Escape in them acts as in the window.
    const auto floatWithEscape = [this](GmSubWindow* panel) {
        panel->setFloating(true, true);
        connect(panel, &GmSubWindow::escapeKeyPressed, this, &TwMainWindow::escapeKeyPressedSlot);
    };

    colourWorkspace_ = new ColourWorkspace(document_, this, windowMenu_, QStringLiteral("C"));
    floatWithEscape(colourWorkspace_);

    patchProperties_ = new RegionalProperties(*model, this, windowMenu_, QStringLiteral("F9"));
    floatWithEscape(patchProperties_);
    // The panel is captured by value, so the query does not go through the member. Setting it
    // refreshes the edges switch at once.
    setPatchCanShowEdges([panel = patchProperties_] { return panel->canShowEdges(); });

    // A unique connection is refused if the same one already exists, so the slot cannot run twice
    // for one change.
    connect(model, &GmModel::resolutionChanged, viewOptions_, &ViewOptions::syncResolutionSlot, Qt::UniqueConnection);

    // Must come before the loop over subWindows below, which reads its list from this object. The
    // two floating panels go in the first list and the other four in the second.
    panelLayout_ = new PanelLayout(*this, fakeDock_);
    panelLayout_->setPanels({colourWorkspace_, patchProperties_},
                            {navigatorWindow_, edgeFinder_, blendingWindow_, tipWindow_});

    // Tab and Shift+Tab on the image view or on a panel hide and show the panels and bars.
    connect(imageView_, &ImageView::tabPressed, this, &TwMainWindow::tabPressed);
    for (GmSubWindow* panel : subWindows())
        connect(new TabFilter(panel), &TabFilter::tabPressed, this, &TwMainWindow::tabPressed);

    // The panels' shortcuts work anywhere in the window, as the other menus' do.
    copyActions(windowMenu_, this);

    // The source is held outside the window and may be asked after the window is gone; the canvas
    // background is then white.
    GmZoomWidget::setBackgroundBrushSource([window = QPointer<TwMainWindow>(this)] {
        return window ? window->backgroundBrush() : QBrush(Qt::white);
    });
}

void TwMainWindow::showWelcomeTip()
{
    // A window without a tip window simply shows no welcome.
    if (!tipWindow_)
        return;
    tipWindow_->showTipHtml(
        tr("<p>Welcome to <b>%1</b> &mdash; %2.</p><p><b>How to use the Tip Window?</b></p><p>Point at an area of "
           "interest in the interface and hold for a couple of seconds. In this <b>Tip</b> window you will "
           "find:</p><p><ul><li>A brief description of the area.</li><li>Details on how to use it.</li>"
           "<li>Suggestions of what to consider doing next.</li><li>Link(s) to the manual for further "
           "reading.</li></ul></p>")
            .arg(setup_.product.displayName, setup_.product.tagline()));
}

QAction* TwMainWindow::patchPropertiesAction() const
{
    // Null until createPanels has made the panel, so callers have to expect that.
    return patchProperties_ ? patchProperties_->toggleViewAction() : nullptr;
}

void TwMainWindow::addTabAction(QAction* action)
{
    if (!viewMenu_ || !action)
        return;
    // Inserted above the separator that follows the tabs; if createMenus made none, Qt appends the
    // action at the end. It also goes to the window, because createMenus copied the View menu's
    // actions before this one existed.
    viewMenu_->insertAction(viewTabSeparator_, action);
    addAction(action);
}

const QList<GmSubWindow*>& TwMainWindow::subWindows() const
{
    // Refers to the layout's own list, so it is valid as long as the layout lives.
    return panelLayout_->panels();
}

int TwMainWindow::hideState() const
{
    return panelLayout_->hideState();
}

void TwMainWindow::tabPressed(bool backward)
{
    panelLayout_->tabPressed(backward);
}

void TwMainWindow::setDefaultSubWindowStateSlot()
{
    panelLayout_->setDefaultPlacesSlot();
}
