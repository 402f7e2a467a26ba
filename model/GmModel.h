#ifndef TW_MODEL_GMMODEL_H
#define TW_MODEL_GMMODEL_H

#include "engine/api/LmEngine.h"
#include "model/GmSession.h"
#include "model/ImageCoordinates.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

class ArrowTarget;
class BlendingStuff;
class ForcedEdge;
class GmBrushing;
class GmRegion;
class GmStatusArray;
class GmTool;
class QAction;
class QCursor;
class QImage;
class Rectangle;
class SegmentationStuff;
class TwSourceImage;
// Signals carry the current tool to parts of the window that know its type only by name.
Q_DECLARE_OPAQUE_POINTER(const GmTool*)

// The document: the source image and the cut-out being built, the working-resolution
// divisor, the patches, forced edges and live brush strokes, the status array of mask
// statuses, the whole-image analysis and blending settings and the open engine. It is the hub
// through which the views, tools, panels and main window learn of changes (its signals),
// and the engine commands read it in `prepare` and update it in `complete`.
//
// One per process, reached through instance(); GUI thread only. Nothing here calls the
// engine: commands do (model/commands/), which the model builds and submits to
// LorimatThread.
//
// The way up to the window is narrow: what the window is to learn of, the document emits
// (the signals below), and the window connects where it is built; what must stay a call
// goes through the roles of model/InstalledRole.h (questions and dialogs, the unsaved-changes
// question, window control, status bar and tips, colour controls, brush settings). The view
// options the document paints with are handed down to it (setMaskOpacity,
// setShowsObjectEdges).
class GmModel : public QObject {
    Q_OBJECT
public:
    // How lasting a change of the active patch is; receivers that show patch properties act
    // only on Permanent.
    enum Permanence {
        Temporary = 0, // a brush stroke starts outside the active patch: dropped for the stroke
        Permanent = 1, // every other activation or deactivation
        Restored = 2,  // the patch dropped with Temporary is active again after the stroke
    };
    Q_ENUM(Permanence)

    // How far the canvas widens a repaint area on every side before it repaints.
    enum DirtyHint {
        DirtyExact = 0,   // none: image content, statuses, whole-image repaints
        DirtyOutline = 1, // 2.0 screen pixels: preview and zoom rectangles, patch edges
        DirtyHandles = 2, // 4.5 screen pixels: targets activated, deactivated or removed
    };
    Q_ENUM(DirtyHint)

    // Whether the patch cut-out preview the canvas shows is out of date: with
    // PatchPreviewOutOfDate the canvas repaints the previewed patch's area, drops the preview
    // and clears the model's preview rectangle.
    enum PatchPreviewWanted {
        PatchPreviewCurrent = 0,
        PatchPreviewOutOfDate = 1,
    };
    Q_ENUM(PatchPreviewWanted)

    // The one model, made by the first call.
    static GmModel* instance();
    // Deletes the model if there is one, so that the next instance() makes a fresh one. The
    // images, patches and forced edges are not deleted here: closing the image releases them.
    static void destroyInstance();

    // --- Members ---
    TwSourceImage* sourceImage() const { return sourceImage_; }
    TwSourceImage* outputImage() const { return outputImage_; }
    int resolution() const { return resolution_; }
    // Live brush strokes, not owned: each lists itself while it exists.
    const QList<GmBrushing*>& brushings() const { return brushings_; }
    // Patches, owned; the active patch is kept last.
    const QList<GmRegion*>& regions() const { return regions_; }
    // Forced edges, owned.
    const QList<ForcedEdge*>& forcedEdges() const { return forcedEdges_; }
    GmRegion* activeRegion() const { return activeRegion_; }
    ForcedEdge* activeForcedEdge() const { return activeForcedEdge_; }
    Rectangle* testRenderRect() const { return testRenderRect_; }
    Rectangle* zoomRect() const { return zoomRect_; }
    QAction* deletePatchAction() const { return deletePatchAction_; }
    QAction* deleteForcedEdgeAction() const { return deleteForcedEdgeAction_; }
    QAction* eraseMaskInPatchAction() const { return eraseMaskInPatchAction_; }
    QAction* protectPatchAction() const { return protectPatchAction_; }
    QAction* autoFillKeepAction() const { return autoFillKeepAction_; }
    QAction* autoFillDeleteAction() const { return autoFillDeleteAction_; }
    QAction* previewCutoutAction() const { return previewCutoutAction_; }
    GmStatusArray* statusArray() const { return statusArray_; }
    // The open engine: stored by the completion of LmCmdInit, cleared by that of LmCmdFinish.
    LmEngine* engineHandle() const { return engineHandle_; }
    void setEngineHandle(LmEngine* engine) { engineHandle_ = engine; }
    BlendingStuff* blending() const { return blending_; }
    SegmentationStuff* segmentation() const { return segmentation_; }

    // Appends without a test for duplicates; the model takes ownership.
    void appendRegion(GmRegion* region);
    void addForcedEdge(ForcedEdge* edge);
    // The stroke list; called by GmBrushing's constructor and destructor. Removing a stroke
    // that is not listed changes nothing.
    void addBrushing(GmBrushing* brushing);
    void removeBrushing(GmBrushing* brushing);

    // --- Coordinates (the instance's divisor r) ---
    // Workspace coordinates are pixels of the working image, the source reduced by r.
    static QPointF toWorkspacePoint(const ImagePointF& point);
    static ImagePointF toImagePoint(const QPointF& point);
    // Rectangles convert their edges; the size is the difference of the converted edges.
    static QRectF toWorkspaceRect(const ImageRectF& rect);
    static ImageRectF toImageRect(const QRectF& rect);

    // --- Engine image descriptors (all zeros without an image) ---
    // The 8-bit working-resolution source (format 1), built first when missing.
    LmImage workspaceDescriptor() const;
    // The full-resolution pixels of the source or the output after their display refresh:
    // the 8-bit view (format 1) of an 8-bit image, the 16-bit view of a 16-bit one (format 2
    // or 3 by its layout); all zeros for any other combination.
    LmImage sourceDescriptor() const;
    LmImage outputDescriptor() const;

    // --- Queries ---
    // The active patch, else the active forced edge, else null.
    ArrowTarget* activeTarget() const;
    // The active patch's own settings when a patch is active, else the whole image's.
    BlendingStuff* activeBlending() const;
    SegmentationStuff* activeSegmentation() const;
    LmImage* statusImageHandle() const;
    // The status array's images, or null for a null image.
    QImage* statusImage() const;
    QImage* statusOverlay() const;
    QImage* highlightOverlay() const;
    // The output's 8-bit display image after its display refresh; needs an output image.
    QImage outputQImage() const;
    // Keep, Delete or Blend is present.
    bool hasMask() const;
    // The whole image is analysed (or its analysis is running) and Keep or Delete is
    // present: a whole-image cut-out can be made.
    bool hasSegmentationAndMasks() const;
    // The colour of the working pixel under `point` (coordinates floored); black without a
    // source image and for a point outside the working image.
    QColor pixelAt(const ImagePointF& point) const;
    // The source's working image (its display image refreshed and the working image built
    // first when missing); null without a source image.
    const QImage* workingImage() const;
    // The status byte under `point` (coordinates truncated toward zero); negative outside
    // the status image or without one.
    int statusAt(const ImagePointF& point) const;

    // --- Image and session lifecycle ---
    // Installs the source and output images (an output is made from the source when none is
    // given) and opens the engine and its session for them; while the model already holds a
    // source (a plug-in's images after a close) the arguments are ignored. True when a valid
    // source and output are held and the session start is submitted. On success the model
    // owns the images; on failure the caller keeps those it passed.
    bool setImage(GmSession::SettingsPreservation preservation, TwSourceImage* source, TwSourceImage* output);
    // The engine session of the image has begun with the analysis parameters the engine chose
    // (called by LmCmdBeginSession's completion): the whole image's options take them, its
    // analysis is started (the one analysis of the new session) and sessionHasBegun follows.
    void sessionBegun(const LmAnalysisParams& parameters, GmSession::SettingsPreservation preservation);
    // Ends the session and the engine through commands and forgets the image (a plug-in's
    // images stay for the next setImage). Always true.
    bool closeImage();
    // Changes the working-resolution divisor (1, 2, 4 or 8) and restarts the session; asks
    // first when masks would be lost.
    void setResolution(int resolution);

    // --- Project tree (GmModelProjectTree.cpp) ---
    // The whole document as one tree: both images, the statuses, the whole image's analysis
    // and blending settings, the divisor and the patches (in list order, the active one last)
    // followed by the forced edges. Needs an open image; invalid without one or when an image
    // could not be encoded (out of memory).
    QVariant toVariant() const;
    // The same tree without the two images, whose encoding is the slow part: a project save
    // adds them off the GUI thread (twAddProjectImages). Cheap; the images need not be open.
    QVariantMap toVariantWithoutImages() const;
    // Rebuilds the document from a tree into the state closeImage leaves, and opens the
    // session for it with the settings preserved; nothing is active afterwards. Stand-alone
    // the images come from the tree (decoded here unless given already decoded, as the
    // project reader does); in the image-editor host's modes the handed-over images stay.
    // Statuses that do not fit the image, a divisor other than 1, 2, 4 or 8 and targets of
    // an unknown type are left out.
    void fromVariant(const QVariant& tree, std::unique_ptr<TwSourceImage> decodedSource = nullptr,
                     std::unique_ptr<TwSourceImage> decodedOutput = nullptr);

    // --- Patches and forced edges (GmModelEditing.cpp) ---
    // Makes `region` (listed, or null) the active patch and moves it to the end of the list;
    // sets the patch actions and, on a change, repaints the old and new bounds. With the
    // patch already active only activeRegionChanged is emitted. Returns the patch active
    // before.
    GmRegion* setActiveRegion(GmRegion* region, Permanence permanence);
    // Makes `edge` (or null) the active forced edge; the active patch is not touched.
    void setActiveForcedEdge(ForcedEdge* edge);
    // Appends a patch the patch tools made to the instance's list; the model takes it.
    static void addRegion(GmRegion* region);
    bool containsRegion(GmRegion* region) const;
    // Takes a listed patch out of the document and ends it in the engine; the end-session
    // command deletes it when it completes. An unlisted patch is left alone.
    void removeRegion(GmRegion* region);
    // Takes a listed forced edge out of the document and deletes it; an unlisted edge is left
    // alone (and alive).
    void removeForcedEdge(ForcedEdge* edge);
    // Every patch and edge leaves the engine keeping its state (for a new session); brushed
    // patches are removed.
    void endTargetSessions();
    // Removes every patch (in list order), then every forced edge.
    void deleteAllTargets();
    // Patches picked to be joined into one. Joining is not offered, so the list is never
    // filled; the select tool empties it at every press.
    const QList<GmRegion*>& joinSelection() const { return joinSelection_; }
    void clearJoinSelection() { joinSelection_.clear(); }

    // --- Editing (GmModelEditing.cpp) ---
    // Clean: the despeckle of each class in `flags` (LmPixelStatus bits 2, 4, 8; the bits
    // above the class are ignored, so a status read under the clean tool can be passed), or
    // with 0 the last selection; `strength` is the Clean tool's Strength (1..20), the largest
    // hole filled.
    static void clean(int flags, int strength);
    static void cleanLastSelection(int strength);
    // Clears every protection mark in the engine, then protects each protected patch again,
    // in list order.
    static void rebuildProtection();
    // The output takes the source's pixels again; every patch's preview snapshot is stale.
    void revertImage();
    // The cut-out preview's and the zoom tool's rubber bands (image pixels, not snapped); the
    // old one's bounds are repainted, the new one is not announced.
    void setTestRenderRect(const ImageRectF& rect);
    void clearTestRenderRect();
    void setZoomRect(const ImageRectF& rect);
    void clearZoomRect();

    // --- View options (set by the window from its view options) ---
    // The mask opacity, 0 (transparent) to 1 (opaque); 0.5 until the window sets it. A change
    // is announced with maskOpacityChanged.
    qreal maskOpacity() const { return maskOpacity_; }
    void setMaskOpacity(qreal opacity);
    // Whether the object edges are shown; false until the window sets it.
    bool showsObjectEdges() const { return showsObjectEdges_; }
    void setShowsObjectEdges(bool shown) { showsObjectEdges_ = shown; }

    // --- Repaints and statuses ---
    // The active patch's bounds (patch preview out of date), else the whole image.
    void signalActiveRegionDirty();
    // Recomputes the statuses present and repaints the whole image; called by the completion
    // of every command that changes statuses.
    void refreshStatus();
    // Hands the engine status image (or null) to the status array and announces it.
    void setStatusImage(LmImage* statusImage);

signals:
    void tellImageChanged(const TwSourceImage* image);
    void statusImageChanged(const QImage* statusImage);
    void rectDirty(ImageRectF rect, GmModel::DirtyHint hint = DirtyExact,
                   GmModel::PatchPreviewWanted preview = PatchPreviewCurrent);
    void toolChanged(const GmTool* tool);
    void cursorChanged(const QCursor* cursor);
    void activeRegionChanged(GmRegion* region, GmModel::Permanence permanence);
    void resolutionChanged(int oldResolution, int newResolution);
    void smegChanged();
    void lmUndoStackChanged(uint32_t undoSteps, uint32_t redoSteps);
    void ownSmegStatusChanged(GmRegion* region);
    void sessionHasBegun();
    void imageBlendRatioChanged(float ratio);
    void protectionChanged(GmRegion* region);
    void imageAnalysisHasBegun();
    void brushSizeSliderMoved();
    void outputImageChanged();
    void patchPreviewAvailable(const GmRegion* region);
    void outputImageOpacityChanged();
    // A patch is leaving the document (still listed when this is emitted): a patch tool
    // drawing it lets go of it.
    void regionRemoved(GmRegion* region);
    // A patch asks for a preview of its cut-out (GmRegion::previewCutout).
    void patchPreviewRequested(GmRegion* region);
    // A whole-image cut-out was asked for: the Cut-out view tab is to be shown.
    void cutoutTabWanted();
    // A mask edit of the active patch was asked for: the Workspace view tab is to be shown.
    void workspaceTabWanted();
    // The analysis command last started for `state` is gone (completed or discarded).
    void analysisEnded(SegmentationStuff* state);
    void maskOpacityChanged();

public slots:
    void deleteActiveRegionSlot();
    void deleteActiveForcedEdgeSlot();
    void clearMaskInActiveRegionSlot();
    void protectActiveRegionSlot();
    // With a source image: refresh its display and repaint the whole image.
    void signalDirtyImageSlot(GmModel::PatchPreviewWanted preview);
    void signalDirtyImageSlot();
    // With an output image: mark it dirty, refresh it, repaint it, announce it.
    void signalDirtyOutputImageSlot();
    void autoFillImageSlot();
    void autoFillImageWithKeepSlot();
    void autoFillWithKeepSlot();
    void autoFillImageWithDeleteSlot();
    void autoFillWithDeleteSlot();
    void testRenderActiveRegionSlot();
    void generateMaskSlot();
    void dirtyRectSlot(ImageRectF rect);
    // Begins the engine session for the source image once the command queue has drained:
    // with work queued the main window is disabled and the wait cursor shown until the
    // thread's closureComplete() calls openSession() again.
    void openSession(GmSession::SettingsPreservation preservation);
    void openSession();

private:
    // Tests of the document's parts set the images and divisor that opening an image sets.
    friend struct GmModelTestAccess;

    GmModel();
    ~GmModel() override;

    void createPatchActions();
    void setPatchActions(GmRegion* region);
    // Repaints a change of the active target from bounds `old` to `now` (negative sizes:
    // absent): once over both when they meet, else each.
    void repaintTargetChange(const QRectF& old, const QRectF& now);
    void replaceRubberBand(Rectangle*& band, const ImageRectF* rect);
    void abandonSessionWait();
    void endWholeImageSession(TwSourceImage* first, TwSourceImage* second);
    ImageRectF wholeImageRect(const TwSourceImage& image) const;

    TwSourceImage* sourceImage_ = nullptr;
    TwSourceImage* outputImage_ = nullptr;
    int resolution_ = 1;
    QList<GmBrushing*> brushings_;
    QList<GmRegion*> regions_;
    QList<ForcedEdge*> forcedEdges_;
    GmRegion* activeRegion_ = nullptr;
    ForcedEdge* activeForcedEdge_ = nullptr;
    QList<GmRegion*> joinSelection_;
    Rectangle* testRenderRect_ = nullptr;
    Rectangle* zoomRect_ = nullptr;
    QAction* deletePatchAction_ = nullptr;
    QAction* deleteForcedEdgeAction_ = nullptr;
    QAction* eraseMaskInPatchAction_ = nullptr;
    QAction* protectPatchAction_ = nullptr;
    QAction* autoFillKeepAction_ = nullptr;
    QAction* autoFillDeleteAction_ = nullptr;
    QAction* previewCutoutAction_ = nullptr;
    GmStatusArray* statusArray_ = nullptr;
    LmEngine* engineHandle_ = nullptr;
    BlendingStuff* blending_ = nullptr;
    SegmentationStuff* segmentation_ = nullptr;
    // The preservation of the session openSession is waiting to begin.
    GmSession::SettingsPreservation pendingPreservation_ = GmSession::ResetSettings;
    bool awaitingDrain_ = false;
    qreal maskOpacity_ = 0.5;
    bool showsObjectEdges_ = false;
};

Q_DECLARE_OPAQUE_POINTER(const TwSourceImage*)
Q_DECLARE_METATYPE(const TwSourceImage*)

#endif
