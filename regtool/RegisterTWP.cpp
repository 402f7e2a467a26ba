/*
 * Finds the plug-in bundle through the system-wide settings and, only if it exists, opens the main
 * window on it and runs the event loop.
 */
#include "regtool/RegisterTWP.h"

#include "regtool/MainWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include <cstdlib>

std::optional<QFileInfo> configuredPluginBundle()
{
    QSettings settings(QSettings::SystemScope, QStringLiteral("OsgroveTech"), QStringLiteral("Tarnwick3"));
    // With fallbacks on, a key missing for the application could be answered from the
    // organisation-wide settings.
    settings.setFallbacksEnabled(false);
    const QString location = settings.value(QStringLiteral("Plugin Location")).toString();
    // A missing key reads as an empty string, which would otherwise yield "/Tarnwick 3.plugin" at
    // the file system's root.
    if (location.isEmpty())
        return std::nullopt;
    const QFileInfo bundle(location + QStringLiteral("/Tarnwick 3.plugin"));
    if (!bundle.exists())
        return std::nullopt;
    return bundle;
}

int runRegisterTWP(const FileSpecResolver& fileSpecs, Authorization& authorization)
{
    const std::optional<QFileInfo> bundle = configuredPluginBundle();
    if (!bundle) {
        QMessageBox::critical(nullptr, QStringLiteral("Title"),
                              QStringLiteral("The Tarnwick 3 Plugin could not be found.\nThe program cannot continue."));
        return EXIT_FAILURE;
    }
    MainWindow window(*bundle, fileSpecs, authorization);
    window.show();
    return QApplication::exec();
}
