#ifndef TW_UI_MAINWINDOW_OPENADDRESS_H
#define TW_UI_MAINWINDOW_OPENADDRESS_H

#include <QString>
#include <QUrl>

class QWidget;

// The URL of an address from the settings or the product records: a local path (absolute,
// "/opt/…") becomes a file URL, anything else is read as a URL the way a user would type
// it. A file URL whose path starts with several slashes ("file:////opt/…", a help root
// built by gluing "file:///" to an absolute folder) names that folder, not a host.
QUrl addressUrl(const QString& address);

// Opens `url` in the desktop's handler (the web browser for pages). Only web and file
// addresses are handed on; any other scheme would run whatever the desktop registered for
// it, so it is refused with a session-log line. A local page that is not there (the help
// pages are not installed with every copy), or a page the desktop cannot open, is named in
// a warning box over `parent`, so the person who asked for it learns why nothing shows.
// False when refused or not opened.
bool openAddress(const QUrl& url, QWidget* parent = nullptr);
bool openAddress(const QString& address, QWidget* parent = nullptr);

#endif
