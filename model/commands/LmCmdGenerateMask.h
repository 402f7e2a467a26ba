#ifndef TW_MODEL_COMMANDS_LMCMDGENERATEMASK_H
#define TW_MODEL_COMMANDS_LMCMDGENERATEMASK_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

#include <atomic>
#include <optional>
#include <vector>

class GmRegion;

// The change count (LorimatThread::changeCount) at the last successful whole-image cut-out; 1
// from the moment a cut-out starts executing until such a completion, so a stale mark never
// equals a real count (the engine, status-image and session commands are counted first).
// Written by the command thread and the GUI thread; "Save and Apply" compares it with the
// count to know whether the cut-out is current.
extern std::atomic<int> cutoutChangeMark;

// Makes the cut-out: the engine fills the output image with the colours and the soft alpha it
// computes from the statuses, the blending options of the image and of every patch, and the
// forced edges. Over the whole image, a working-image rectangle, or as the preview of one
// patch. Everything the engine reads is gathered in `prepare`; the patch masks and the edges'
// vertices are copied there, so deleting a patch or an edge, or closing the image, while the
// command runs frees nothing it reads.
class LmCmdGenerateMask : public LorimatCommand {
    Q_OBJECT
public:
    // A rectangle in working-image pixels (each value rounded to the nearest integer), or,
    // without one, the whole image.
    explicit LmCmdGenerateMask(GmModel* model, std::optional<QRectF> rectangle = std::nullopt);
    // The preview of a patch's cut-out.
    LmCmdGenerateMask(GmModel* model, GmRegion* patch);

    bool prepare() override;
    void execute() override;
    void complete() override;
    bool changesUndoStack() const override { return true; }
    int result() const { return result_; }

    // What `prepare` gathered for the engine.
    const std::vector<LmRegionOptions>& regions() const { return regions_; }
    const std::vector<LmForcedEdge>& edges() const { return edges_; }
    const LmPlacedImage& area() const { return area_; }

public slots:
    void refreshOutputTab();

private:
    LmCmdGenerateMask(GmModel* model, GmRegion* patch, bool preview);

    QPointer<GmRegion> patch_;
    bool preview_;
    LmSession* session_;
    LmPlacedImage area_{};
    LmImage output_;
    LmImage source_;
    LmImage* statusImage_;
    std::vector<LmForcedEdge> edges_;
    float blendWidth_;
    float blendRatio_;
    std::vector<LmRegionOptions> regions_;
    bool wholeImage_ = false;
    int result_ = LmNothingDone;
    // The command's own copies of what the records point into.
    std::vector<std::vector<float>> vertices_;
    std::vector<QImage> masks_;
    QImage previewMask_;
};

#endif
