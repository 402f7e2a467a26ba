#ifndef TW_TESTS_SUPPORT_ISOLATEDUSERFOLDERS_H
#define TW_TESTS_SUPPORT_ISOLATEDUSERFOLDERS_H

#include <QString>

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder for the life of the
// test process, so settings, logs and caches written by the code under test never reach
// the user's own. Made once by the test mains before the Qt application.
class IsolatedUserFolders {
public:
    IsolatedUserFolders();
    ~IsolatedUserFolders();
    IsolatedUserFolders(const IsolatedUserFolders&) = delete;
    IsolatedUserFolders& operator=(const IsolatedUserFolders&) = delete;

    static QString root();

private:
    QString root_;
};

// Removes every key of the application's user settings (organisation and application
// names as currently set), for tests that need a first run.
void clearUserSettings();

// The test mains' shared start: isolated folders, offscreen platform unless one is set.
void prepareTestProcess();

#endif
