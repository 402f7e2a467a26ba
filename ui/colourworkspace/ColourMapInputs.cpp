#include "ui/colourworkspace/ColourMapInputs.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"

ColourMapInputs gatherColourMapInputs(const GmModel& document)
{
    ColourMapInputs inputs;
    const GmModel* model = &document;
    const QImage* working = model->workingImage();
    if (!working)
        return inputs;
    inputs.colours = *working;
    // The engine's own buffer may be in the middle of a command's writes; the overlay is the
    // copy taken after the last command completed.
    if (model->statusImage())
        inputs.statuses = model->statusArray()->overlay();
    if (GmRegion* patch = model->activeRegion())
        if (const QImage* mask = patch->maskImage())
            inputs.mask = *mask;
    return inputs;
}
