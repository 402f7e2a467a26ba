// Select and Set status through the engine interface.
#include "engine/api/EditingOperations.h"
#include "engine/api/OperationFrame.h"
#include "engine/session/MaskDomain.h"

// The order of the tests decides the rule. Erasing with a flag as the allowed set skips the first
// test, so new status LmStatusUnassigned with allowed set LmStatusForcedEdge yields a rule on that
// flag alone and leaves the class bits out.
SelectionRule selectionRuleFor(StatusByte newStatus, StatusByte allowedSet, int mode)
{
    // True whichever side names the flag, so setting a flag and erasing it share one branch.
    const auto flag = [&](StatusByte f) { return newStatus == f || allowedSet == f; };
    if (newStatus == LmStatusUnassigned && allowedSet != LmStatusForcedEdge && allowedSet != LmStatusProtected)
        return {newStatus, kClassBits, allowedSet, StatusByte(mode == SelectExact ? 0x2f : 0x3f)};
    // Comes before the protection test, so a request naming both flags, one on each side, becomes
    // a forced-edge rule.
    if (flag(LmStatusForcedEdge))
        return {newStatus, LmStatusForcedEdge, allowedSet, LmStatusForcedEdge};
    if (flag(LmStatusProtected))
        return {newStatus, LmStatusProtected, allowedSet, LmStatusProtected};
    if (newStatus == LmStatusKeep || newStatus == LmStatusDelete || newStatus == LmStatusBlend)
        return {newStatus, kClassBits, allowedSet, 0x3f};
    // Any other new status gets zero for both bit masks instead of being refused here.
    return {newStatus, 0, allowedSet, 0};
}

int selectLevel(float strength)
{
    // Written as a negated comparison because every comparison with NaN is false; `strength <=
    // 0.0f` would let NaN through to the cast.
    if (!(strength > 0.0f))
        return 0;
    // Must precede the cast, since converting a float beyond the range of int is undefined;
    // infinity ends here too.
    if (strength >= float(kMaxSelectLevel))
        return kMaxSelectLevel;
    // Only values strictly between 0 and the maximum arrive, so 0.5 gives 0 and 3.9 gives 3.
    return int(strength);
}

int LmSelectImpl(ImageSession& session, const LmImage& status, const LmPlacedImage& selection,
                 const SelectionRule& rule, int mode, float strength, LmProgressCallback callback, void* userData)
{
    // The Exact mode is the one mode that runs without an analysis.
    if (mode != SelectExact && !session.hasAnalysis())
        return LmNeedsAnalysis;
    StatusArray statusArray = session.statusArray(status);
    return runEditingOperation(session, PublishAfterRollback::Yes, [&] {
        LmInProgress progress(callback, userData, "Select", true);
        ProgressSpan operation(&progress, 0.0f); // reports the start
        const LmMaskDomain stroke = makeMaskArrays(selection);
        // A stroke without a mask passes null, leaving its rectangle to describe the selection.
        // `stroke` outlives the call, which keeps the mask pointer valid.
        session.state.select(stroke.rect, stroke.hasMask ? &stroke.mask : nullptr, statusArray, mode, rule,
                             selectLevel(strength), session.partition, operation.sub(0.95f));
        session.publishChangedRect();
        return int(LmOk);
    });
}

int LmSetStatusImpl(ImageSession& session, const LmImage& status, const LmPlacedImage& source,
                    LmProgressCallback callback, void* userData)
{
    StatusArray statusArray = session.statusArray(status);
    return runEditingOperation(session, PublishAfterRollback::No, [&] {
        LmInProgress progress(callback, userData, "SetStatus", true);
        progress.setProgress(0.0f, "");
        const LmMaskDomain block = makeMaskArrays(source);
        // A source without a mask writes nothing, yet the operation still completes with LmOk.
        if (block.hasMask)
            session.state.setStatus(statusArray, block.mask);
        session.publishChangedRect();
        progress.setProgress(1.0f, "");
        return int(LmOk);
    });
}

int LmSelect(LmSession* session, LmImage* image, const LmPlacedImage* selection, uint8_t newStatus,
             uint8_t allowedSet, int32_t mode, float strength, LmProgressCallback callback, void* userData)
{
    // Depends on the arguments alone, so it can be built before the handles are checked.
    const SelectionRule rule = selectionRuleFor(newStatus, allowedSet, mode);
    return runOnSessionAndStatus(session, image, [&](ImageSession& s, LmInImage& status) {
        // Null pixel data is not refused separately here, unlike in `LmSetStatus`, which needs
        // bytes to copy.
        if (selection == nullptr || !placedImageReadable(*selection))
            return int(LmNothingDone);
        return LmSelectImpl(s, status, *selection, rule, mode, strength, callback, userData);
    });
}

int LmSetStatus(LmSession* session, LmImage* image, const LmPlacedImage* source, LmProgressCallback callback,
                void* userData)
{
    return runOnSessionAndStatus(session, image, [&](ImageSession& s, LmInImage& status) {
        // The null tests come first because the readability check takes a reference to the source.
        if (source == nullptr || source->data == nullptr || !placedImageReadable(*source))
            return int(LmNothingDone);
        return LmSetStatusImpl(s, status, *source, callback, userData);
    });
}
