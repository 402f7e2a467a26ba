/*
 * Stands in for the main window when there is none; only a request to open a file leaves a trace
 * in the log.
 */
#include "model/WindowControl.h"

#include "io/SessionLog.h"

namespace {

class HeadlessWindowControl : public WindowControl {
public:
    void setMainWindowEnabled(bool) override {}
    void closeMainWindow() override {}
    void loadFile(const QString& path) override { sessionLogLine(QStringLiteral("Not opened without a window: ") + path); }
};

} // namespace

WindowControl& WindowControl::headless()
{
    static HeadlessWindowControl control;
    return control;
}
