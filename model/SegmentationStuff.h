#ifndef TW_MODEL_SEGMENTATIONSTUFF_H
#define TW_MODEL_SEGMENTATIONSTUFF_H

#include "engine/api/LmEngine.h"
#include "model/EDOs.h"
#include "model/EdgePolylines.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

class GmRegion;
class LmCmdAnalyseImage;

// The analysis state of the whole image (owner null, held by the model) or of one patch:
// the edge-finding options the next analysis uses, the engine session the image or patch is
// edited in, the session whose analysis is shown, that analysis's outlines, the own-analysis
// flag and the analysis command last started.
//
// The engine handles belong to the engine. This object never begins or ends a session: the
// commands do, and they take the handles out of it first (setSession and setResult with
// null). GUI thread only.
class SegmentationStuff : public QObject {
public:
    // A whole-image state with the default options; a patch's state takes the options last
    // applied to the whole image.
    explicit SegmentationStuff(GmRegion* owner = nullptr);
    // A state from its project form (toVariant): the options under "edos_", the own-analysis
    // flag under "isChecked_" (false when missing); no handles, no edges.
    SegmentationStuff(const QVariant& stored, GmRegion* owner);
    // The meta-type's copy: a new whole-image state. The state given is not copied (engine
    // handles and commands are never shared between two states).
    SegmentationStuff(const SegmentationStuff&);
    SegmentationStuff& operator=(const SegmentationStuff&) = delete;
    ~SegmentationStuff() override;

    GmRegion* owner() const { return owner_; }
    EDOs& options() { return options_; }
    const EDOs& options() const { return options_; }
    const EdgePolylines& vectorEdges() const { return vectorEdges_; }
    LmSession* session() const { return session_; }
    LmSession* result() const { return result_; }
    bool ownAnalysis() const { return ownAnalysis_; }
    // The analysis command last started for this state, until the command thread deletes it.
    LmCmdAnalyseImage* runningAnalysis() const;
    bool analysisRunning() const { return !runningAnalysis_.isNull(); }

    // {"isChecked_": the own-analysis flag, "edos_": the options' project form}.
    QVariant toVariant() const;

    // Applies the current option values and submits an analysis with them, cancelling the
    // one still running for this state; announced with GmModel::smegChanged, and its end
    // (completed or discarded) with GmModel::analysisEnded.
    void startAnalysis();
    // Stores the session this image or patch is edited in and returns the previous one. For
    // the whole image it is also the analysis result, whose edges are rebuilt and repainted.
    LmSession* setSession(LmSession* session);
    // Stores the session whose analysis is shown, rebuilds its edges and repaints; returns the
    // previous one.
    LmSession* setResult(LmSession* result);
    void rebuildVectorEdges();
    // Empties the edge list (the bounds stay) and repaints.
    void clearVectorEdges();
    // Stores the flag and announces it, also when it did not change.
    void setOwnAnalysis(bool own);

private:
    GmRegion* owner_;
    EDOs options_;
    EdgePolylines vectorEdges_;
    LmSession* session_ = nullptr;
    LmSession* result_ = nullptr;
    bool ownAnalysis_ = false;
    QPointer<LmCmdAnalyseImage> runningAnalysis_;
};

Q_DECLARE_METATYPE(SegmentationStuff)

#endif
