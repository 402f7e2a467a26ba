/*
 * Hosts the whole image's EdgeDetectionOptions in a sub-window and passes the question of showing
 * edges on to it.
 */
#include "ui/panels/ImageEdgeFinder.h"

#include "ui/panels/EdgeDetectionOptions.h"

#include <QCoreApplication>

ImageEdgeFinder::ImageEdgeFinder(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut)
    : GmSubWindow(QStringLiteral("Edge Finding"), QCoreApplication::translate("TwApp", "Edge Finding"), actionHolder,
                  shortcut, parent)
    , options_(new EdgeDetectionOptions(document, EdgeDetectionOptions::WholeImage))
{
    setWidget(options_);
    // Only the content is disabled, not the window; the panel's imageChangedSlot() enables it.
    options_->setEnabled(false);
}

bool ImageEdgeFinder::canShowEdges() const
{
    return options_->canShowEdges();
}
