// Moving statuses between a sub-session and its parent, each move an undoable Set status in
// the session it lands in.
#include "engine/api/EditingOperations.h"
#include "engine/api/OperationFrame.h"

#include <utility>

namespace {

// A session's view of a status image described as a block of statuses at its origin.
LmPlacedImage describeView(ImageSession& session, const LmImage& status)
{
    const StatusArray view = session.statusView(status);
    return LmPlacedImage{session.x,
                         session.y,
                         view.extent(1),
                         view.extent(0),
                         int32_t(view.stride(0)),
                         LmFormatStatus,
                         const_cast<std::uint8_t*>(&view(view.lbound(0), view.lbound(1)))};
}

// Sets `to`'s view of the status image from `from`'s. Only sub-sessions have a parent to
// move statuses to or from.
template <typename Route>
int transfer(LmSession* subSession, LmImage* image, Route route)
{
    return runOnSessionAndStatus(subSession, image, [&](ImageSession& sub, LmInImage& status) {
        ImageSession* parent = sub.parentSession();
        if (parent == nullptr)
            return int(LmBadSession);
        if (!parent->coveredBy(status))
            return int(LmBadImage);
        auto [from, to] = route(sub, *parent);
        return LmSetStatusImpl(*to, status, describeView(*from, status), nullptr, nullptr);
    });
}

} // namespace

int LmSubSessionCopyIn(LmSession* subSession, LmImage* image)
{
    return transfer(subSession, image, [](ImageSession& sub, ImageSession& parent) {
        return std::pair{&parent, &sub};
    });
}

int LmSubSessionMergeBack(LmSession* subSession, LmImage* image)
{
    return transfer(subSession, image, [](ImageSession& sub, ImageSession& parent) {
        return std::pair{&sub, &parent};
    });
}
