/*
 * Refuses to discard work without asking anyone; the confirm flag is only stored in the one shared
 * object and has no influence on that answer.
 */
#include "model/UnsavedChanges.h"

namespace {

class HeadlessUnsavedChanges : public UnsavedChanges {
public:
    bool confirmDiscard(const QString&) override { return false; }
    bool confirmOnClose() const override { return confirm_; }
    void setConfirmOnClose(bool confirm) override { confirm_ = confirm; }

private:
    bool confirm_ = true;
};

} // namespace

UnsavedChanges& UnsavedChanges::headless()
{
    static HeadlessUnsavedChanges question;
    return question;
}
