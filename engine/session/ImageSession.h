// The engine's session object: a session over the caller's working image, or a sub-session
// over a rectangle of its parent (a patch), optionally restricted by a mask.
#pragma once

#include "engine/base/PixelTypes.h"
#include "engine/session/LmInProgress.h"
#include "engine/session/LmInSession.h"
#include "engine/session/MaskDomain.h"
#include "engine/session/SessionOutlines.h"
#include "engine/session/SubSessionStatusViews.h"
#include "engine/state/ClassificationState.h"
#include "engine/variables/Variables.h"

#include <memory>

// Views the caller's pixels and never copies them: the caller keeps its image (and a
// patch's mask bytes) alive and unchanged until the session ends. Construction reports
// through the caller's callback and may be cancelled (LmExCancel); a failed construction
// leaves nothing behind, not even an entry in the parent's list of sub-sessions.
struct ImageSession : LmInSession {
    // A session over `pixels`, which must be four 8-bit channels with positive sizes.
    ImageSession(LmInEngine& engine, const LmImage& pixels, const LmAnalysisParams* params,
                 LmProgressCallback callback, void* userData);
    // A sub-session over `placed` (its rectangle, and its bytes as a mask when it has any),
    // which must lie inside the parent's area. Without an analysis of its own it borrows
    // the parent's, once the parent has one.
    ImageSession(ImageSession& parent, const LmPlacedImage& placed, bool ownAnalysis, const LmAnalysisParams* params,
                 LmProgressCallback callback, void* userData);
    ~ImageSession() override;

    // The session's area in image coordinates.
    IndexRect area() const;
    ImageSession* parentSession() const;
    // Whether whoever owns the analysis this session follows has analysed.
    bool hasAnalysis() const;
    // A borrowing sub-session takes over its parent's analysis once the parent has one.
    void refreshFromParent();
    // Moves the state's changed rectangle into the public record (all zero for none).
    void publishChangedRect();

    // Whether `status` is a status image covering the session's area.
    bool coveredBy(const LmImage& status) const;
    // The session's view of a covering status image, indexed in image coordinates: the
    // image itself for a session, the cached private copy or window for a sub-session.
    StatusArray statusView(const LmImage& status);
    // The same for the operations; a sub-session also writes its array's bounds to the
    // standard error stream.
    StatusArray statusArray(const LmImage& status);

    blitz::Array<ImagePixel8, 2> view;
    LmInProgress progress; // reports the construction, idle afterwards
    ProgressSpan span;
    ClassificationState state;
    lorimat::Variables variableTable;
    std::unique_ptr<LmMaskDomain> region; // null for a session
    SubSessionStatusViews statusViews;
    bool ownAnalysis;
    SessionOutlines outlines;
    // What Select re-partitions the analysis with: the colour partition, or a test's stand-in.
    PartitionFunction partition;

private:
    // Points the record at the variables, gives them their defaults and the caller's
    // parameters, commits them and applies them to the state.
    void initialiseVariables(const LmAnalysisParams* params);
};

// The session object behind a checked session handle.
inline ImageSession& imageSessionOf(LmInSession& session) { return static_cast<ImageSession&>(session); }
