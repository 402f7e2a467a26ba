#ifndef TW_REGTOOL_PLUGINLINKER_H
#define TW_REGTOOL_PLUGINLINKER_H

#include <QByteArray>
#include <QString>

#include <functional>

class FolderHandle;

// Writes diagnostic lines; the tool's own sink is standard output.
using LinePrinter = std::function<void(const QByteArray&)>;

void printToStandardOutput(const QByteArray& text);

// Makes the link "Tarnwick 3.plugin" to the plug-in bundle in one chosen folder, with plain
// system calls and the rights of the user running the tool: no helper program, no shell.
// The chosen folder is made canonical once; below it no symbolic link is ever followed, so
// every removal, folder and link stays inside it.
class PluginLinker {
public:
    enum Mode {
        PlainFolder = 0,        // a folder the user picked: the link goes straight in
        InstallationFolder = 1, // a discovered plug-ins folder: old links go first
    };

    // `showRemovalLog` is shown the lines about old links, when there are any, before the
    // new link is made.
    PluginLinker(QString bundlePath, LinePrinter print, std::function<void(const QString&)> showRemovalLog);

    // Makes one link in `folder`. For an installation folder it first removes the old links
    // below it, then places the link in the first filter sub-folder there ("Adobe Photoshop
    // Only" entered first when present), making "Osgrove" when none exists. `linkPath`
    // receives the link's absolute path once the folder for it is known. True when the
    // link is in place and reads back as the bundle's path.
    bool makeLink(int mode, const QString& folder, QString& linkPath) const;

private:
    QString bundlePath_;
    LinePrinter print_;
    std::function<void(const QString&)> showRemovalLog_;
};

// Removes every entry called `name` in `folder` and in all its real sub-folders, adding a
// line "Removed <path>" or "Failed to remove <path>" to `log` for each one found. A folder
// of that name cannot be removed; it is logged and scanned like any other.
void removePluginLinks(const QByteArray& name, const FolderHandle& folder, QString& log, const LinePrinter& print);

#endif
