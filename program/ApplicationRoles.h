#ifndef TW_PROGRAM_APPLICATIONROLES_H
#define TW_PROGRAM_APPLICATIONROLES_H

class TwMainWindow;
class TwUiHooks;

// The application's answers to the document's roles, installed while this object lives:
// `hooks` (not owned) for the dialogs and boxes, the unsaved-changes question, window
// control, the status bar and Tip window and the colour controls, and the brushing tools'
// settings. The program makes one before the application starts; the main window it makes
// is joined to them (attachWindow) before the window opens anything.
class ApplicationRoles {
public:
    explicit ApplicationRoles(TwUiHooks& hooks);
    ~ApplicationRoles();
    ApplicationRoles(const ApplicationRoles&) = delete;
    ApplicationRoles& operator=(const ApplicationRoles&) = delete;

    // The one installed, or null.
    static ApplicationRoles* instance();

    TwUiHooks& hooks() const { return hooks_; }
    // The boxes get `window` as their parent, window control and status messages reach it,
    // and its Tip window shows the tips.
    void attachWindow(TwMainWindow& window);

private:
    TwUiHooks& hooks_;
};

#endif
