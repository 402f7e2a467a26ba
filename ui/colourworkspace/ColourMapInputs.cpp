#include "ui/colourworkspace/ColourMapInputs.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"

ColourMapInputs gatherColourMapInputs()
{
    ColourMapInputs inputs;
    GmModel* model = GmModel::instance();
    TwSourceImage* source = model->sourceImage();
    if (!source)
        return inputs;
    source->refreshDisplay();
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(model->resolution());
    inputs.colours = source->workspaceImage();
    // The engine's own buffer may be in the middle of a command's writes; the overlay is the
    // copy taken after the last command completed.
    if (model->statusImage())
        inputs.statuses = model->statusArray()->overlay();
    if (GmRegion* patch = model->activeRegion())
        if (const QImage* mask = patch->maskImage())
            inputs.mask = *mask;
    return inputs;
}
