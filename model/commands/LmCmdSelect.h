#ifndef TW_MODEL_COMMANDS_LMCMDSELECT_H
#define TW_MODEL_COMMANDS_LMCMDSELECT_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

#include <QImage>
#include <QPointer>

#include <cstdint>

class ForcedEdge;
class GmBrushing;
class GmRegion;
class SegmentationStuff;

// Gives a new status to the pixels of a region whose status lies in an overwritable set:
// exactly (mode 0) or following the segments the analysis found under it (1 Local, 2 Global),
// at the label level of the brush Strength (0..7) a stroke is made with. Three forms:
//  (a) a whole patch, or the whole image without one (Revert Mask, Erase Mask in Patch,
//      clearing the forced-edge or protection bits);
//  (b) a brush stroke, which the command owns, in the active patch's or the image's analysis
//      state; a Keep stroke meeting Delete, or a Delete stroke meeting Keep, is followed by
//      Auto complex in the same undo group unless the no-auto-blend flag is set;
//  (c) a forced edge's raster, marked with the forced-edge bit.
// In a patch the sub-session is brought up to date first and its statuses merged back after.
// Undo groups always belong to the whole image's session.
class LmCmdSelect : public LorimatCommand {
    Q_OBJECT
public:
    enum Form { WholeRegion, Stroke, Edge };

    LmCmdSelect(GmModel* model, GmRegion* region, uint8_t set, int status, int mode);
    LmCmdSelect(GmModel* model, GmBrushing* stroke, uint8_t set, int status, int mode, int strength,
                int noAutoBlend);
    LmCmdSelect(GmModel* model, ForcedEdge* edge);
    ~LmCmdSelect() override;

    // Whether a selection opens an undo group of its own: not when the new status equals the
    // set, not for a forced edge, not when the status or the set is the protection bit.
    static bool opensUndoGroup(Form form, uint8_t set, int status);

    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }
    Form form() const { return form_; }
    // What was asked for: the new status, the mode and the set of statuses it may change.
    int status() const { return status_; }
    int mode() const { return mode_; }
    uint8_t overwritableSet() const { return set_; }
    // The label level a stroke follows (0 for the other forms).
    float strength() const { return strength_; }
    // A stroke's wish to skip the automatic Blend band (nonzero: no band).
    int noAutoBlend() const { return noAutoBlend_; }

private:
    bool runsAutoComplex() const;

    Form form_;
    GmBrushing* stroke_ = nullptr;
    ForcedEdge* edge_ = nullptr;
    QPointer<ForcedEdge> guardedEdge_;
    uint8_t set_;
    int status_;
    int mode_;
    int noAutoBlend_ = 1;
    QPointer<SegmentationStuff> segmentation_;
    bool patch_ = false;
    LmSession* session_ = nullptr;
    LmSession* wholeSession_ = nullptr;
    LmImage* statusImage_ = nullptr;
    uint8_t statusesPresent_ = 0;
    LmPlacedImage ownRect_{};
    const LmPlacedImage* region_ = nullptr;
    QImage bitmap_;
    bool needsAnalysis_;
    float strength_ = 0.0f;
    float blendWidth_ = -1.0f;
    int result_ = LmOk;
};

#endif
