#ifndef TW_UI_PANELS_IMAGEBLENDINGWINDOW_H
#define TW_UI_PANELS_IMAGEBLENDINGWINDOW_H

#include "ui/common/GmSubWindow.h"

class CommonBlendOptsWidget;
class GmModel;

// The "Edge Blending" panel: the whole image's blend width and Intelligent Blending. It
// starts docked and keeps its controls in the settings while "PersistOptions" is on.
class ImageBlendingWindow : public GmSubWindow {
    Q_OBJECT
public:
    ImageBlendingWindow(GmModel& document, QWidget* parent, QWidget* actionContainer, const QString& shortcut);

    bool floatsByDefault() const override;

    CommonBlendOptsWidget* blendOpts() const { return blendOpts_; }

private:
    CommonBlendOptsWidget* blendOpts_;
};

#endif
