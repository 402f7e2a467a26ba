// The bodies of the Auto fill, Auto complex and Despeckle entry points, run inside the entry
// frame once the handles have passed their checks.
#pragma once

#include "engine/session/ImageSession.h"

// Fills the session (or `area`, clipped to it; none on a sub-session) from the reference
// class, finding it first when `reference` is 0. The band is laid only when the session's
// analysis owner has an analysis.
int LmAutoFillImpl(ImageSession& session, const LmImage& status, const LmPlacedImage* area, StatusByte reference,
                   float blendWidth, LmProgressCallback callback, void* userData);
// Refuse with LmNeedsAnalysis when the session's analysis owner has none; otherwise continue
// the staged selection of the Select before them and commit.
int LmAutoComplexImpl(ImageSession& session, const LmImage& status, float widthFactor, LmProgressCallback callback,
                      void* userData);
int LmDespeckleSelectionImpl(ImageSession& session, const LmImage& status, StatusByte extraAllowed,
                             std::int32_t strength, LmProgressCallback callback, void* userData);
