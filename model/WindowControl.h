#ifndef TW_MODEL_WINDOWCONTROL_H
#define TW_MODEL_WINDOWCONTROL_H

#include "model/InstalledRole.h"

class QString;

// What the document and the shell change in the main window itself: whether the user can
// work in it, closing it, and opening a file in it.
class WindowControl : public InstalledRole<WindowControl> {
public:
    virtual ~WindowControl() = default;

    // Disables the main window (while the document waits for the engine) or enables it
    // again. A window made later starts in the state last asked for.
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // Closes the main window as the user would, so its own closing rules apply.
    virtual void closeMainWindow() = 0;
    // Opens a file the desktop asked the running program to open, as a file dropped on the
    // window would be (a project by its extension, else an image).
    virtual void loadFile(const QString& path) = 0;

    // Without a window: enabling and closing do nothing; a file to open goes to the session
    // log and nothing is opened.
    static WindowControl& headless();
};

#endif
