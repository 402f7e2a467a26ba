// The undo step of a status change: the change as runs of XOR masks over its rectangle, in
// storage order, and a view of the status array it changed. Undo and redo both XOR the
// masks back into the view.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/IndexRect.h"
#include "engine/base/StatusArray.h"
#include "engine/state/IiUndoStep.h"

namespace classification {

// One run word: the run length in bits 31..8, the XOR mask in bits 7..0. A run continues
// across row ends; a length of 0 is skipped on replay.
using XorRun = std::uint32_t;
inline constexpr std::uint32_t kMaxRunLength = 0xffffff;

class IiUndoModifyStatus final : public IiUndoStep {
public:
    // Records, before the statuses change, what `newStatusOf(s, p)` will make of each
    // status s given the value p at the same place of `pending`; the two views have equal
    // extents, and the step keeps a view of `status`. Passing the same rule the caller then
    // applies makes the step flip exactly the bits that the change flips.
    template <typename Rule>
    IiUndoModifyStatus(const StatusArray& pending, const StatusArray& status, Rule newStatusOf);

    void undo(ClassificationState& state) override;
    void redo(ClassificationState& state) override;

    const IndexRect& rect() const { return rect_; }
    const std::vector<XorRun>& runs() const { return runs_; }

private:
    // Collects masks pixel by pixel into runs; a run longer than the length field holds is
    // written as several words.
    class RunWriter {
    public:
        explicit RunWriter(std::vector<XorRun>& runs) : runs_(runs) {}
        void add(std::uint8_t mask)
        {
            if (length_ != 0 && mask == mask_) {
                ++length_;
                return;
            }
            flush();
            mask_ = mask;
            length_ = 1;
        }
        void flush();

    private:
        std::vector<XorRun>& runs_;
        std::uint64_t length_ = 0;
        std::uint8_t mask_ = 0;
    };

    IndexRect rect_;
    std::vector<XorRun> runs_;
    StatusArray statusView_;
};

template <typename Rule>
IiUndoModifyStatus::IiUndoModifyStatus(const StatusArray& pending, const StatusArray& status, Rule newStatusOf)
    : rect_(domainOf(pending))
{
    statusView_.reference(status);
    RunWriter writer(runs_);
    forEachPixelPair(pending, status, [&](std::uint8_t p, std::uint8_t s) {
        writer.add(std::uint8_t(newStatusOf(s, p) ^ s));
    });
    writer.flush();
}

} // namespace classification
