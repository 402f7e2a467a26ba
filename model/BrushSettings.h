#ifndef TW_MODEL_BRUSHSETTINGS_H
#define TW_MODEL_BRUSHSETTINGS_H

#include "model/InstalledRole.h"

// The brush settings the brushing tools keep, as the document sets them for a new image or
// workspace resolution and as a brush stroke reads its size while it is painted.
class BrushSettings : public InstalledRole<BrushSettings> {
public:
    virtual ~BrushSettings() = default;

    // The shared brush Size, in working-image pixels.
    virtual int brushSize() const = 0;
    // Sets the shared brush Size (its control holds it to 1..400).
    virtual void setBrushSize(int size) = 0;
    // Sets the Clean tool's Strength (held to 1..20).
    virtual void setCleanStrength(int strength) = 0;

    // Without the tools: the Size starts at 10 and is kept; the Strength is dropped.
    static BrushSettings& headless();
};

#endif
