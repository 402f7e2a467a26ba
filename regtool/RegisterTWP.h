#ifndef TW_REGTOOL_REGISTERTWP_H
#define TW_REGTOOL_REGISTERTWP_H

#include <QFileInfo>

#include <optional>

class Authorization;
class FileSpecResolver;

// The plug-in bundle named by the machine-wide setting "Plugin Location" of "OsgroveTech" /
// "Tarnwick3" (the user's own settings are not consulted), when that setting exists and the
// bundle is there.
std::optional<QFileInfo> configuredPluginBundle();

// The registration tool's whole run inside an existing QApplication: without a configured
// bundle it says so and returns a failure status before any window is shown; otherwise it
// shows the window and runs the event loop, returning its exit code.
int runRegisterTWP(const FileSpecResolver& fileSpecs, Authorization& authorization);

#endif
