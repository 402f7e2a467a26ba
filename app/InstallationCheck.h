#ifndef TW_APP_INSTALLATIONCHECK_H
#define TW_APP_INSTALLATIONCHECK_H

class QSettings;

// A new installation starts with the default window layout, once for each user. The
// installer writes an installation "ID" into the machine-wide settings; when it is not
// empty and differs from the "ID" in the user's settings, the user's window layout (the
// "UI" group and "PersistVersion") is removed and the user's "ID" becomes the machine's.
// Answers whether the layout was reset.
bool resetLayoutForNewInstallation(const QSettings& machine, QSettings& user);

// The same over the machine-wide and the user's settings of the application's
// organisation and application names, without fallbacks.
bool checkInstallation();

#endif
