// The status bar's permanent widgets: the cancel button, the progress bar and the view
// options, which no status message covers.

#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/views/ViewOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

void TwMainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    if (cancelAction_) {
        cancelButton_ = new QToolButton;
        cancelButton_->addAction(cancelAction_);
        cancelButton_->setDefaultAction(cancelAction_);
        QSizePolicy policy = cancelButton_->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
        cancelButton_->setSizePolicy(policy);
        bar->addPermanentWidget(cancelButton_, 0);
    }

    progressBoxLayout_ = new QHBoxLayout;
    progressBoxLayout_->setSpacing(10);
    progressBoxLayout_->setContentsMargins(0, 0, 0, 0);
    progressBox_ = new QWidget;
    progressBox_->setLayout(progressBoxLayout_);
    progressBar_ = new QProgressBar(progressBox_);
    progressBar_->setWhatsThis(tr("<b>Progress Bar</b><p>Indicates time spent and remaining till a command is "
                                  "complete. Click the red cross button to cancel the command.</p>"));
    progressBar_->setRange(0, 100);
    progressBoxLayout_->addWidget(progressBar_, 0);
    bar->addPermanentWidget(progressBox_, 0);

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
    connect(showEdgesAction_, &QAction::triggered, viewOptions_, &ViewOptions::setShowVectorEdges);
    connect(viewOptions_->edgesBox(), &QCheckBox::toggled, showEdgesAction_, &QAction::setChecked);
    updateShowEdgesSlot();

    bar->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, bar->sizePolicy().verticalPolicy()));
}
