#ifndef TW_MODEL_COMMANDS_SESSIONCOMMANDS_H
#define TW_MODEL_COMMANDS_SESSIONCOMMANDS_H

#include "engine/api/LmEngine.h"
#include "model/GmSession.h"
#include "model/LorimatCommand.h"

#include <QImage>
#include <QPointer>

class ArrowTarget;
class GmBrushing;
class GmRegion;
class PixelState;
class SegmentationStuff;
class Shape;
class TwSourceImage;

// Begins the whole image's engine session on the working image. The completion stores it in
// the whole-image analysis state and tells the document the session has begun, with the
// analysis parameters the engine chose.
class LmCmdBeginSession : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdBeginSession(GmModel* model, GmSession::SettingsPreservation preservation);
    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine_ = nullptr;
    LmImage working_{};
    LmAnalysisParams params_{};
    LmSession* session_ = nullptr;
    QPointer<SegmentationStuff> segmentation_;
    // Whether `prepare` found the analysis state: `execute` may not look at the guard itself.
    bool hasSegmentation_ = false;
    GmSession::SettingsPreservation preservation_;
};

// Ends a session and its analysis session (ended once when they are the same), then deletes
// what it was given to delete. Three forms:
//  (a) a patch that stays: its analysis state gives up both handles, and the command takes
//      over the shape's status snapshot, whose mask the ending sub-session was begun with;
//  (b) a patch that goes: it is deleted when the command completes;
//  (c) handles taken out of the whole image's analysis state, and the source and output
//      images to delete once the session has ended (either may be null; with no handles the
//      images are simply freed in queue order, after every command that still uses them).
// What the command owns is freed also when it never completes (a dead engine discards it).
class LmCmdEndSession : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdEndSession(GmModel* model, SegmentationStuff* segmentation, Shape* shape);
    LmCmdEndSession(GmModel* model, ArrowTarget* target);
    LmCmdEndSession(GmModel* model, LmSession* session, LmSession* result, TwSourceImage* first,
                    TwSourceImage* second);
    ~LmCmdEndSession() override;

    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }
    int result() const { return resultCode_; }

private:
    void deleteOwned();

    QPointer<SegmentationStuff> segmentation_;
    LmSession* session_ = nullptr;
    LmSession* result_ = nullptr;
    TwSourceImage* first_ = nullptr;
    TwSourceImage* second_ = nullptr;
    ArrowTarget* target_ = nullptr;
    PixelState* pixelState_ = nullptr;
    int resultCode_ = LmNothingDone;
};

// Begins a patch's sub-session over its mask inside the whole image's session. The brush
// stroke a brushed patch was made from, if any, is owned and deleted with the command. A
// patch the engine gives no sub-session is removed from the document.
class LmCmdBeginSubSession : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdBeginSubSession(GmModel* model, GmRegion* region, GmBrushing* brushing);
    ~LmCmdBeginSubSession() override;

    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }

private:
    QPointer<GmRegion> region_;
    GmBrushing* brushing_;
    LmSession* parent_ = nullptr;
    // The patch's mask as prepare found it, shared with the patch (see LmCmdAnalyseImage).
    QImage mask_;
    LmPlacedImage maskRecord_{};
    LmSession* subSession_ = nullptr;
};

#endif
