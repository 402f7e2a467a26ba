// Auto fill, Auto complex and Despeckle through the engine interface.
#include <optional>

#include "engine/api/AutoEditingOperations.h"
#include "engine/api/OperationFrame.h"
#include "engine/session/MaskDomain.h"

namespace {

// The class of the first Keep or Delete pixel in reading order, flags dropped; 0 for none.
StatusByte firstReferenceClass(const StatusArray& view)
{
    // The bounds come from the array itself, so a view cut out of a larger image is scanned
    // wherever its indices start, and an empty view falls through to the 0 below.
    for (int row = view.lbound(0); row <= view.ubound(0); ++row)
        for (int column = view.lbound(1); column <= view.ubound(1); ++column)
            if (const StatusByte s = view(row, column) & (LmStatusKeep | LmStatusDelete); s != 0)
                return s;
    return 0;
}

} // namespace

// `area` may be null for the whole session; otherwise `placedRect` must already have accepted it,
// because its result is dereferenced here without another test.
int LmAutoFillImpl(ImageSession& session, const LmImage& status, const LmPlacedImage* area, StatusByte reference,
                   float blendWidth, LmProgressCallback callback, void* userData)
{
    // The fill itself can run without an analysis, so a missing one only sets the width to zero,
    // where `continueSelection` refuses the call.
    if (!session.hasAnalysis())
        blendWidth = 0.0f;
    // Tested before the frame starts, so a refused reference makes no status array and reports no
    // progress. Zero passes because it asks for the search further down.
    if (reference != 0 && reference != LmStatusKeep && reference != LmStatusDelete)
        return LmNothingDone;
    return runEditingOperation(session, PublishAfterRollback::Yes, [&] {
        LmInProgress progress(callback, userData, "Auto fill", true);
        ProgressSpan operation(&progress, 0.0f);
        StatusArray statusArray = session.statusArray(status);
        // Copying a blitz array shares its pixels, so `view` starts as the whole session and can
        // be narrowed later without disturbing `statusArray`.
        StatusArray view = statusArray;
        std::optional<IndexRect> rect;
        if (area != nullptr) {
            if (session.region != nullptr)
                return int(LmNothingDone);
            // Clipped before the view is taken, so that an area reaching past the session
            // never addresses pixels outside it.
            rect = intersectRect(*placedRect(*area), domainOf(statusArray));
            // On an empty intersection `view` still spans the whole session, so from here on
            // `rect` is what tells that the area missed.
            if (!rect->empty())
                view.reference(viewOf(statusArray, *rect));
        }
        // The emptiness test keeps a missed area from borrowing a class elsewhere. With session
        // columns 0..99 and an area at 120..130, `rect` is empty, `reference` stays 0 and the call
        // ends with LmNothingDone. Without the test, the first Keep or Delete pixel of the whole
        // session would be taken.
        if (reference == 0 && !(rect && rect->empty()))
            reference = firstReferenceClass(view);
        operation.set(0.1f);
        // Stays so when the search met no Keep or Delete pixel. That is an ordinary outcome and
        // still passes through the publishing below.
        int result = LmNothingDone;
        if (reference != 0) {
            // `rect` holds no value when no area was given, which differs from holding an empty
            // rectangle: the latter reaches the fill only with a reference the caller named.
            session.state.autoFill(view, rect, reference, blendWidth, session.state.history, operation.sub(1.0f));
            result = LmOk;
        }
        session.publishChangedRect();
        return result;
    });
}

namespace {

// The frame of the operations that continue the Select before them: they need an analysis,
// make the status array before their handlers and report over the whole range under
// `name`. body(StatusArray&, ProgressSpan) runs the operation.
template <typename Body>
int continueSelection(ImageSession& session, const LmImage& status, const char* name, LmProgressCallback callback,
                      void* userData, Body body)
{
    // Checked ahead of everything else, so a refusal touches neither the status array nor the
    // progress callback.
    if (!session.hasAnalysis())
        return LmNeedsAnalysis;
    // Made outside the frame, so an exception thrown here does not pass through
    // `runEditingOperation`; `LmAutoFillImpl` makes its array inside.
    StatusArray statusArray = session.statusArray(status);
    return runEditingOperation(session, PublishAfterRollback::Yes, [&] {
        LmInProgress progress(callback, userData, name, true);
        // The body has no result of its own: it either returns, giving LmOk, or leaves by an
        // exception, which also skips the publishing.
        body(statusArray, ProgressSpan(&progress, 0.0f));
        session.publishChangedRect();
        return int(LmOk);
    });
}

} // namespace

int LmAutoComplexImpl(ImageSession& session, const LmImage& status, float widthFactor, LmProgressCallback callback,
                      void* userData)
{
    // The lambda may capture by reference because `continueSelection` runs the body before it
    // returns.
    return continueSelection(session, status, "Auto complex", callback, userData,
                             [&](StatusArray& statusArray, ProgressSpan span) {
                                 session.state.autoComplex(statusArray, widthFactor, span);
                             });
}

int LmDespeckleSelectionImpl(ImageSession& session, const LmImage& status, StatusByte extraAllowed,
                             std::int32_t strength, LmProgressCallback callback, void* userData)
{
    return continueSelection(session, status, "Despeckle selection", callback, userData,
                             [&](StatusArray& statusArray, ProgressSpan span) {
                                 session.state.despeckleSelection(statusArray, extraAllowed, strength, span);
                             });
}

int LmAutoFill(LmSession* session, LmImage* image, const LmPlacedImage* area, uint8_t reference, float blendWidth,
               LmProgressCallback callback, void* userData)
{
    return runOnSessionAndStatus(session, image, [&](ImageSession& s, LmInImage& status) {
        // A null area is valid and means the whole session, while one without a usable rectangle
        // ends here. This test is what allows `LmAutoFillImpl` to dereference the rectangle.
        if (area != nullptr && !placedRect(*area))
            return int(LmNothingDone);
        return LmAutoFillImpl(s, status, area, reference, blendWidth, callback, userData);
    });
}

int LmAutoComplex(LmSession* session, LmImage* image, float widthFactor, LmProgressCallback callback,
                  void* userData)
{
    return runOnSessionAndStatus(session, image, [&](ImageSession& s, LmInImage& status) {
        return LmAutoComplexImpl(s, status, widthFactor, callback, userData);
    });
}

int LmDespeckleSelection(LmSession* session, LmImage* image, uint8_t strength, LmProgressCallback callback,
                         void* userData)
{
    return runOnSessionAndStatus(session, image, [&](ImageSession& s, LmInImage& status) {
        // This entry fixes the extra allowed status at LmStatusUnassigned, and the strength
        // arrives as a byte, so the operation sees 0..255 from here.
        return LmDespeckleSelectionImpl(s, status, LmStatusUnassigned, std::int32_t(strength), callback, userData);
    });
}
