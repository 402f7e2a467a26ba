// The two rubber bands the document holds for the tools: the cut-out preview rectangle and
// the zoom marquee.
#include "model/GmModel.h"

#include "model/Rectangle.h"
#include "model/ShapeGeometry.h"

void GmModel::replaceRubberBand(Rectangle*& band, const ImageRectF* rect)
{
    if (band) {
        const QRectF old = band->boundingRect();
        if (hasArea(old))
            emit rectDirty(ImageRectF(old), DirtyOutline, PatchPreviewCurrent);
        delete band;
        band = nullptr;
    }
    if (rect) {
        // Exactly the given rectangle, anchored at its top-left corner: a later drag moves
        // the far corner.
        band = new Rectangle(QVariantMap{{QStringLiteral("rect_"), QRectF(*rect)},
                                         {QStringLiteral("corner1_"), rect->topLeft()}},
                             0);
    }
}

void GmModel::setTestRenderRect(const ImageRectF& rect)
{
    replaceRubberBand(testRenderRect_, &rect);
}

void GmModel::clearTestRenderRect()
{
    replaceRubberBand(testRenderRect_, nullptr);
}

void GmModel::setZoomRect(const ImageRectF& rect)
{
    replaceRubberBand(zoomRect_, &rect);
}

void GmModel::clearZoomRect()
{
    replaceRubberBand(zoomRect_, nullptr);
}
