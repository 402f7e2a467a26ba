#ifndef TW_MODEL_BRUSHCONTROLS_H
#define TW_MODEL_BRUSHCONTROLS_H

// The brush settings that the brushing tools keep (size, Strength, the Clean tool's
// Strength), as the document and the commands reach them. The tools register one while they
// exist; UiHooks's brush members answer from it (see there), so every hooks object, the
// application's included, follows the tools' controls without a layer above the model.
class BrushControls {
public:
    virtual ~BrushControls() = default;

    // The registered controls, or null.
    static BrushControls* current();
    // Registers `controls` (not owned); null unregisters.
    static void install(BrushControls* controls);

    virtual int brushSize() const = 0;
    virtual void setBrushSize(int size) = 0;
    virtual int brushStrength() const = 0;
    virtual int cleanStrength() const = 0;
    virtual void setCleanStrength(int strength) = 0;
};

#endif
