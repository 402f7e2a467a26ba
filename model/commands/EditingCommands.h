#ifndef TW_MODEL_COMMANDS_EDITINGCOMMANDS_H
#define TW_MODEL_COMMANDS_EDITINGCOMMANDS_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

#include <QImage>
#include <QPointer>

#include <cstdint>

class GmRegion;
class SegmentationStuff;

// Copies a whole image of statuses (a loaded project's) into the whole image's session, as one
// undo step the engine files itself.
class LmCmdSetStatus : public LorimatCommand {
    Q_OBJECT
public:
    // `statuses` (8-bit, one status per working-image pixel) is copied now.
    LmCmdSetStatus(GmModel* model, const QImage& statuses);

    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }
    bool countsAsChange() const override { return false; }
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }

private:
    LmSession* session_ = nullptr;
    LmImage* statusImage_ = nullptr;
    QImage statuses_;
    LmPlacedImage source_{};
    int result_ = LmNothingDone;
};

// Sets the protection bit on the pixels of a patch (outside the undo history). The patch's mask
// is taken when the command is launched, so a patch deleted while the command waits is not read.
class LmCmdProtect : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdProtect(GmModel* model, GmRegion* region);

    bool prepare() override;
    void execute() override;
    void complete() override;

private:
    uint8_t set_ = LmStatusUnassigned;
    int status_ = LmStatusProtected;
    int mode_ = 0;
    LmSession* session_ = nullptr;
    LmImage* statusImage_ = nullptr;
    QPointer<GmRegion> patch_;
    const LmPlacedImage* mask_ = nullptr;
    int result_ = LmNothingDone;
};

// Clean: closes the gaps that the last selection encloses (flags 0), or, for each class among
// Keep, Delete and Blend (flags 2, 4, 8 or-ed) in that order, selects all of it and closes its
// gaps; in one undo group. The first failing step ends the sequence. `strength` is the Clean
// tool's Strength, 1..20: the largest gap closed.
class LmCmdDespeckleSelection : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdDespeckleSelection(GmModel* model, int flags, int strength);
    // The status classes cleaned (0: the area of the last selection).
    int flags() const { return flags_; }
    int strength() const { return strength_; }

    bool prepare() override;
    void execute() override;
    void complete() override;
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }

private:
    int flags_;
    LmSession* session_ = nullptr;
    LmImage* statusImage_ = nullptr;
    LmPlacedImage wholeSession_{};
    uint8_t strength_;
    int result_ = LmNothingDone;
};

// Fills the Unassigned pixels of the image, or of a patch, against a reference class (4 fills
// with Keep, 2 with Delete, 0 lets the first Keep or Delete found decide), in one undo group of
// the whole image. The first failing step ends the sequence, so a failed copy-in never merges
// stale statuses back.
class LmCmdAutoFill : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdAutoFill(GmModel* model, GmRegion* region, int reference);

    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }

private:
    QPointer<SegmentationStuff> segmentation_;
    bool patch_;
    int reference_;
    LmSession* wholeSession_ = nullptr;
    LmSession* patchSession_ = nullptr;
    LmImage* statusImage_ = nullptr;
    float width_;
    int result_ = LmNothingDone;
};

#endif
