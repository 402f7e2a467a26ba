// The bodies of the Select and Set status entry points, run inside the entry frame once the
// handles have passed their checks.
#pragma once

#include "engine/session/ImageSession.h"
#include "engine/state/SelectionRule.h"

// What a Select may change, from the caller's new status, allowed set and mode: a class
// status replaces the class bits, a forced-edge or protection request only that flag, and
// an erase in the Exact mode reaches pixels on a forced edge too.
SelectionRule selectionRuleFor(StatusByte newStatus, StatusByte allowedSet, int mode);
// The brush strength as a Select level: truncated toward zero and held to 0 .. 7 (a value
// that is not a number counts as 0).
int selectLevel(float strength);

// Refuses the label modes with LmNeedsAnalysis when the session's analysis owner has none;
// otherwise selects through the session's status view and commits.
int LmSelectImpl(ImageSession& session, const LmImage& status, const LmPlacedImage& selection,
                 const SelectionRule& rule, int mode, float strength, LmProgressCallback callback, void* userData);
// Writes the statuses of `source` (its bytes must be present) into the session's status view
// as one undoable change.
int LmSetStatusImpl(ImageSession& session, const LmImage& status, const LmPlacedImage& source,
                    LmProgressCallback callback, void* userData);
