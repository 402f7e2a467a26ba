/*
 * Builds sessions over the caller's pixels and keeps the public record of position, size,
 * variables and changed rectangle in step with the internal state. A session without a parent owns
 * its analysis; a sub-session views a window of its parent's pixels and either sets up its own
 * variables or borrows the parent's analysis through refreshFromParent, which does nothing until
 * the parent has analysed. Status images reach the operations through statusArray and statusView,
 * which expect an image that coveredBy accepts.
 */
#include "engine/session/ImageSession.h"

#include "engine/analysis/classification/Partition.h"
#include "engine/analysis/outlines/MaskOutlines.h"
#include "engine/base/Diagnostics.h"
#include "engine/session/LmInImage.h"
#include "engine/variables/SessionVariables.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Blitz counts strides in elements, so the byte stride is divided by the 4 bytes of a pixel: a
// stride of 416 steps 104 pixels per row, even if only 100 are in use.
blitz::Array<ImagePixel8, 2> viewPixels(const LmImage& pixels)
{
    return blitz::Array<ImagePixel8, 2>(static_cast<ImagePixel8*>(pixels.data), blitz::shape(pixels.height, pixels.width),
                                        blitz::TinyVector<blitz::diffType, 2>(pixels.stride / 4, 1),
                                        blitz::neverDeleteData);
}

} // namespace

ImageSession::ImageSession(LmInEngine& engine, const LmImage& pixels, const LmAnalysisParams* params,
                           LmProgressCallback callback, void* userData)
    : LmInSession(engine, nullptr), view(viewPixels(pixels)),
      progress(callback, userData, "Begin Session", true), span(&progress, 0.0f), state(view, nullptr, true),
      ownAnalysis(true), partition(classification::partitionClasses)
{
    width = pixels.width;
    height = pixels.height;
    initialiseVariables(params);
    publishChangedRect();
    progress.reset();
}

ImageSession::ImageSession(ImageSession& parent, const LmPlacedImage& placed, bool ownsAnalysis,
                           const LmAnalysisParams* params, LmProgressCallback callback, void* userData)
    : LmInSession(*parent.engine, &parent), view(viewOf(parent.view, *placedRect(placed))),
      progress(callback, userData, "Begin sub-session", true), span(&progress, 0.0f),
      state(view, &parent.state, ownsAnalysis), region(std::make_unique<LmMaskDomain>(makeMaskArrays(placed))),
      ownAnalysis(ownsAnalysis), partition(parent.partition)
{
    x = placed.x;
    y = placed.y;
    width = placed.width;
    height = placed.height;
    if (ownAnalysis) {
        initialiseVariables(params);
    } else {
        // It works on whatever its parent's analysis finds in the whole patch.
        changedX = placed.x;
        changedY = placed.y;
        changedWidth = placed.width;
        changedHeight = placed.height;
    }
    // Runs in both cases, but acts only for a borrower whose parent has already analysed;
    // otherwise the state stays without an analysis until a later call.
    refreshFromParent();
    if (region->hasMask)
        outlines.publish(*this, publishedPoints(traceMaskOutlines(region->mask, ProgressSpan())));
    span.set(1.0f);
    progress.reset();
}

ImageSession::~ImageSession()
{
    // Ending a session reports through the caller's own reporter, not the construction's.
    progress.autoDestruct = false;
}

// Needs width and height set first, because the defaults are given the longer side. The caller's
// parameters come after the defaults so that they override them, and both are committed before the
// state receives them.
void ImageSession::initialiseVariables(const LmAnalysisParams* params)
{
    variables = variableTable.records();
    variableCount = variableTable.count();
    LmResetVariables(*this, variableTable, std::max(width, height));
    if (params)
        LmSetAnalysisParamsImpl(*this, variableTable, *params);
    variableTable.commitAll();
    variableTable.refreshTexts();
    LmApplyVariables(variableTable, state);
}

// Upper bounds are inclusive: y 10 with height 5 gives rows 10 to 14.
IndexRect ImageSession::area() const { return IndexRect(y, x, y + height - 1, x + width - 1); }

ImageSession* ImageSession::parentSession() const
{
    return parent ? &imageSessionOf(*parent) : nullptr;
}

bool ImageSession::hasAnalysis() const
{
    if (ownAnalysis)
        return analysed != 0;
    return parent != nullptr && parent->analysed != 0;
}

void ImageSession::refreshFromParent()
{
    // A session that owns no analysis was built with a parent, so the pointer is non-null here.
    if (!ownAnalysis && parent->analysed != 0)
        state.syncFromParent();
}

void ImageSession::publishChangedRect()
{
    const IndexRect r = state.reportedRect.value_or(IndexRect());
    if (r.empty()) {
        changedX = changedY = changedWidth = changedHeight = 0;
    } else {
        changedX = r.lboundColumn;
        changedY = r.lboundRow;
        changedWidth = r.uboundColumn - r.lboundColumn + 1;
        changedHeight = r.uboundRow - r.lboundRow + 1;
    }
    // Each change is published once: a second call with nothing new reported writes zeros.
    state.reportedRect.reset();
}

bool ImageSession::coveredBy(const LmImage& status) const
{
    // The sums are widened to 64 bits so that a large offset cannot overflow; x 10 with width 90
    // just fits an image 100 wide.
    return status.format == LmFormatStatus && status.data != nullptr && x >= 0 && y >= 0 &&
           std::int64_t(x) + width <= status.width && std::int64_t(y) + height <= status.height;
}

StatusArray ImageSession::statusView(const LmImage& status)
{
    if (!region)
        return wrapImageArray(status);
    return statusViews.viewFor(status, *region);
}

StatusArray ImageSession::statusArray(const LmImage& status)
{
    StatusArray array = statusView(status);
    if (region) {
        // The bounds written are last offsets, not sizes: a patch of 5 rows shows 4.
        const IndexRect r = domainOf(array);
        writeDiagnosticLine(DiagnosticStream::Error, "status array's dimensions: [[0,0], [" +
                                                         std::to_string(r.uboundRow - r.lboundRow) + ',' +
                                                         std::to_string(r.uboundColumn - r.lboundColumn) + "]]");
        writeDiagnosticLine(DiagnosticStream::Error,
                            "Reindexing from [0,0] to [" + std::to_string(y) + ',' + std::to_string(x) + ']');
    }
    return array;
}
