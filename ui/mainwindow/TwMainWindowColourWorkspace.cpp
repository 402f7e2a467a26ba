/*
 * Ties the colour workspace to the view options, the window's highlight-clear signal and the zoom
 * widgets.
 */
#include "ui/mainwindow/TwMainWindow.h"

#include "ui/colourworkspace/ColourDisplay.h"
#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ViewOptions.h"

#include <QMenu>
#include <QPointer>

void TwMainWindow::connectColourWorkspace()
{
    if (!colourWorkspace_)
        return;
    ColourDisplay* display = colourWorkspace_->colourDisplay();
    if (viewOptions_)
        connect(viewOptions_, &ViewOptions::opacityChanged, colourWorkspace_, &ColourWorkspace::opacityChanged);
    connect(this, &TwMainWindow::colourHighlightClearRequested, display, &ColourDisplay::unHighlight);
    // The callback is held outside this window and may outlive the panel; the QPointer then reads
    // null and the answer is false.
    GmZoomWidget::setColourHighlightShownSource([panel = QPointer<ColourWorkspace>(colourWorkspace_)] {
        return panel && panel->isVisible() && panel->colourDisplay()->hasHighlight();
    });
}
