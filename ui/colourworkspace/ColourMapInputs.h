#ifndef TW_UI_COLOURWORKSPACE_COLOURMAPINPUTS_H
#define TW_UI_COLOURWORKSPACE_COLOURMAPINPUTS_H

#include <QImage>

class GmModel;

// The images a colour-map count reads: the working image's colours (32-bit), the statuses of
// its pixels (8-bit indexed, the index being the status byte) and, for an active patch, its
// mask (8-bit indexed, placed at its offset in working-image pixels, index 0 outside the
// patch). Null colours or statuses leave the count empty; a null mask counts the whole image.
struct ColourMapInputs {
    QImage colours;
    QImage statuses;
    QImage mask;
};

// The document's inputs: the source's working image (its display image refreshed and the
// working image built first when missing), the status array's snapshot of the statuses, taken
// while no engine command was writing them, and the active patch's mask. All null without a
// source image.
ColourMapInputs gatherColourMapInputs(const GmModel& document);

#endif
