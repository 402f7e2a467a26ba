#ifndef TW_UI_PANELS_IMAGEEDGEFINDER_H
#define TW_UI_PANELS_IMAGEEDGEFINDER_H

#include "ui/common/GmSubWindow.h"

class EdgeDetectionOptions;
class GmModel;

// The "Edge Finding" panel window: the whole image's persistent edge-finding options, docked
// by default. Its content stays disabled until the document reports an image.
class ImageEdgeFinder : public GmSubWindow {
    Q_OBJECT
public:
    ImageEdgeFinder(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut);

    EdgeDetectionOptions* options() const { return options_; }
    // Whether the whole image's Number of Edges lets object edges be shown.
    bool canShowEdges() const;

    bool floatsByDefault() const override { return false; }

private:
    EdgeDetectionOptions* options_;
};

#endif
