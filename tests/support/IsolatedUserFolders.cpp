/*
 * Gives a test process a throwaway home: the constructor makes the folders and points the
 * environment at them, and the destructor removes them. currentRoot lets the static root() serve
 * callers that have no access to the object; it is empty while none exists.
 */
#include "IsolatedUserFolders.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

QString currentRoot;

} // namespace

IsolatedUserFolders::IsolatedUserFolders()
{
    char pattern[] = "/tmp/tw-test-XXXXXX";
    // mkdtemp() writes the chosen name over the X's, so the pattern must be a writable array.
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make the test's temporary folder");
    root_ = QString::fromLocal8Bit(pattern);
    currentRoot = root_;
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"},
    };
    for (const auto& f : folders) {
        const QString path = root_ + '/' + f.folder;
        QDir().mkpath(path);
        // Qt expects XDG_RUNTIME_DIR to be open to its owner alone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(f.variable, QFile::encodeName(path));
    }
}

IsolatedUserFolders::~IsolatedUserFolders()
{
    QDir(root_).removeRecursively();
    currentRoot.clear();
}

QString IsolatedUserFolders::root()
{
    return currentRoot;
}

void clearUserSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

void prepareTestProcess()
{
    // Static, so the folders last until the process exits and a second call reuses them.
    static std::unique_ptr<IsolatedUserFolders> folders;
    if (!folders)
        folders = std::make_unique<IsolatedUserFolders>();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
