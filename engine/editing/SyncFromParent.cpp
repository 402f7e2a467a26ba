// A borrowing sub-session's take-over of its parent's analysis.
#include "engine/state/ClassificationState.h"

void ClassificationState::syncFromParent()
{
    const ClassificationState& from = *parent;
    const IndexRect r = domainOf(imageView);

    analysisImage.reference(viewOf(from.analysisImage, r));
    analysisRect = domainOf(analysisImage);
    stageParams.fill(kUnsetClassificationParams);
    params = from.params;
    partitionLevel = from.partitionLevel;
    classCount = from.classCount;
    // Segment labels exist only when the parent's analysis segmented its image.
    if (params.imageTol > 1.0f) {
        segmentLabelView.reference(viewOf(from.segmentLabelView, r));
    } else {
        segmentLabels.free();
        segmentLabelView.free();
    }
    classLabelView.reference(viewOf(from.classLabelView, r));
    gradientView.reference(viewOf(from.gradientView, r));
    gradientImage.reference(from.gradientImage);
    gradientScale = from.gradientScale;
    widthView.reference(viewOf(from.widthView, r));
}
