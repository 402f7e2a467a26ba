// Completes a mask that holds only Keep or only Delete before Generate mask blends: the
// missing class is filled in by Auto fill, first within the region of interest, then over
// the whole status array when the region alone could not be completed.
#pragma once

#include "engine/base/IndexRect.h"
#include "engine/base/Progress.h"
#include "engine/base/StatusArray.h"

class ClassificationState;
class UndoHistory;

struct AutoFillResult {
    IndexRect rect;         // what to blend: the band rectangle once the region holds both classes
    bool hasKeep = false;   // the whole status array holds Keep after the fills
    bool hasDelete = false; // ... and Delete
};

// `roi` lies inside `status` (indexed in image coordinates); `band` is the rectangle to blend
// when the region holds both classes. Each fill is one undo group of its own on `history`.
// `blendWidth` scales the Blend band Auto fill lays along the border it creates. The fills
// report over the first 20 % of `span`. Throws LmExCancel and std::bad_alloc.
AutoFillResult autoFillRegions(ClassificationState& state, const IndexRect& roi, StatusArray& status,
                               const IndexRect& band, float blendWidth, UndoHistory& history, ProgressSpan span);
