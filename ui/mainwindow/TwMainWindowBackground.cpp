/*
 * Adds the background picker to the tool palette and reads the window's background brush from it.
 */
#include "ui/mainwindow/TwMainWindow.h"

#include "model/GmModel.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/panels/BackgroundPicker.h"

void TwMainWindow::addBackgroundPicker()
{
    backgroundPicker_ = new BackgroundPicker; // the palette takes it
    toolPalette_->addWidget(backgroundPicker_, 2, 2, Qt::AlignCenter);
    // The empty qOverload picks the slot's overload without arguments.
    connect(backgroundPicker_, &BackgroundPicker::activeBrushChanged, GmModel::instance(),
            qOverload<>(&GmModel::signalDirtyImageSlot));
}

QBrush TwMainWindow::backgroundBrush() const
{
    // White until addBackgroundPicker has run.
    return backgroundPicker_ ? backgroundPicker_->swatchBrush(0) : QBrush(Qt::white);
}
