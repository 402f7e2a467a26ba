// The status bar's permanent widgets: the cancel button, the progress bar and the view
// options, which no status message covers.

#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/mainwindow/CommandFeedback.h"
#include "ui/views/ViewOptions.h"

#include <QCheckBox>
#include <QStatusBar>

void TwMainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    commandFeedback_->addToStatusBar(bar);

    viewOptions_ = new ViewOptions(document_);
    bar->addPermanentWidget(viewOptions_, 0);

    // The document paints with the view options' opacity and edge switch.
    GmModel* model = GmModel::instance();
    model->setMaskOpacity(ViewOptions::maskOpacity());
    connect(viewOptions_, &ViewOptions::opacityChanged, model,
            [model] { model->setMaskOpacity(ViewOptions::maskOpacity()); });
    model->setShowsObjectEdges(viewOptions_->edgesBox()->isChecked());
    connect(viewOptions_->edgesBox(), &QCheckBox::toggled, model, &GmModel::setShowsObjectEdges);

    connect(viewOptions_, &ViewOptions::modified, model, qOverload<>(&GmModel::signalDirtyImageSlot));
    // Show Object Edges in the View menu (F2) is the box's twin: it shows what the box shows,
    // and choosing it is the user's choice as a click on the box is.
    connect(showEdgesAction(), &QAction::triggered, viewOptions_, &ViewOptions::setShowVectorEdges);
    connect(viewOptions_->edgesBox(), &QCheckBox::toggled, showEdgesAction(), &QAction::setChecked);
    updateShowEdgesSlot();

    bar->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, bar->sizePolicy().verticalPolicy()));
}
