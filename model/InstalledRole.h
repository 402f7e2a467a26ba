#ifndef TW_MODEL_INSTALLEDROLE_H
#define TW_MODEL_INSTALLEDROLE_H

// What the document asks of the window it lives under comes in a few roles (UserDialogs,
// UnsavedChanges, WindowControl, StatusAndTips, ColourControls, BrushSettings). Each role is
// an interface whose members are all pure: the application implements all of them, and a
// member it leaves out fails to build. The program installs the application's
// implementations; tests install their own.
//
// While none is installed, current() answers with the role's headless implementation
// (Role::headless()), which behaves as a run without a window: the model works in tests and
// tools that link no widgets. An implementation is installed until it is destroyed or
// another is installed. GUI thread only.
template <class Role>
class InstalledRole {
public:
    // The installed implementation, or the headless one.
    static Role& current() { return slot() ? static_cast<Role&>(*slot()) : Role::headless(); }
    static bool isInstalled() { return slot() != nullptr; }
    // Installs `role` (not owned); null returns to the headless implementation.
    static void install(Role* role) { slot() = role; }

    InstalledRole(const InstalledRole&) = delete;
    InstalledRole& operator=(const InstalledRole&) = delete;

protected:
    InstalledRole() = default;
    ~InstalledRole()
    {
        if (slot() == this)
            slot() = nullptr;
    }

private:
    static InstalledRole*& slot()
    {
        static InstalledRole* installed = nullptr;
        return installed;
    }
};

#endif
