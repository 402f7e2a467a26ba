/*
 * Compares an installation mark in the machine-wide settings with the user's copy and clears the
 * user's stored layout when the two differ.
 */
#include "app/InstallationCheck.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString kId = QStringLiteral("ID");

} // namespace

bool resetLayoutForNewInstallation(const QSettings& machine, QSettings& user)
{
    if (!machine.contains(kId))
        return false;
    const QString installed = machine.value(kId, QString()).toString();
    if (installed.isEmpty() || user.value(kId).toString() == installed)
        return false;
    user.remove(QStringLiteral("UI"));
    user.remove(QStringLiteral("PersistVersion"));
    // With the copy stored, the next start finds both equal and keeps the user's layout.
    user.setValue(kId, installed);
    return true;
}

bool checkInstallation()
{
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QSettings machine(QSettings::SystemScope, organisation, application);
    machine.setFallbacksEnabled(false);
    QSettings user(QSettings::UserScope, organisation, application);
    // With fallbacks, a user without an ID would be given the machine's, and no difference would
    // show.
    user.setFallbacksEnabled(false);
    return resetLayoutForNewInstallation(machine, user);
}
