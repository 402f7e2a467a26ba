#ifndef TW_APP_HELPROOT_H
#define TW_APP_HELPROOT_H

#include <QString>

// The root of the help pages, as a URL to which page paths are appended with "/": the
// user's "HelpRoot" setting, by default the "Help" folder beside the program.
//
// A root without a scheme (a local path, with or without a drive letter) becomes a file
// URL: "file:///" followed by the path without its leading slashes, so that a Unix path
// gives "file:///opt/…" rather than a URL whose path starts with "//".
QString helpRootFrom(const QString& setting);

// The same from this user's settings (organisation and application names of the run) and
// the application folder.
QString helpRoot();

#endif
