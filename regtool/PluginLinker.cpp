/*
 * Puts a symbolic link to the plug-in bundle into a chosen folder and reports trouble through a
 * printer callback. The folder is opened once as a handle, and the later steps go through that
 * handle or children opened from it, not through the path again. For an installation, old links
 * are swept and shown first, then the handle is exchanged for that of the filter folder which
 * receives the new link.
 */
#include "regtool/PluginLinker.h"

#include "regtool/FolderHandle.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

const QByteArray LinkName = "Tarnwick 3.plugin";
const QByteArray InstallationSubFolder = "Adobe Photoshop Only";
// The order is the priority: where "Filters" and "Filtres" both exist, "Filters" gets the link.
const QByteArray FilterFolders[] = {"Filters", "Filter", "Filtres", "Osgrove"};
const QByteArray OwnFilterFolder = "Osgrove";
constexpr mode_t OwnFilterFolderMode = 0755;

// The folder of an installation that receives the link: the first filter folder that
// exists, in "Adobe Photoshop Only" when that exists; otherwise a new "Osgrove". A failed
// handle carries the path the new folder would have had.
FolderHandle filterFolderIn(FolderHandle plugins)
{
    FolderHandle base = plugins.openChild(InstallationSubFolder);
    if (!base.isOpen())
        base = std::move(plugins);
    for (const QByteArray& name : FilterFolders) {
        FolderHandle filters = base.openChild(name);
        if (filters.isOpen())
            return filters;
    }
    return base.makeChild(OwnFilterFolder, OwnFilterFolderMode);
}

QByteArray bracketed(const char* message, const QByteArray& path)
{
    return QByteArray(message) + " [" + path + "]\n";
}

} // namespace

void printToStandardOutput(const QByteArray& text)
{
    // The explicit length writes the bytes as they are, and the flush delivers each line at once
    // even when the output is a buffered pipe.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

PluginLinker::PluginLinker(QString bundlePath, LinePrinter print,
                           std::function<void(const QString&)> showRemovalLog)
    : bundlePath_(std::move(bundlePath)), print_(std::move(print)), showRemovalLog_(std::move(showRemovalLog))
{
}

bool PluginLinker::makeLink(int mode, const QString& folder, QString& linkPath) const
{
    FolderHandle current = FolderHandle::openCanonical(folder);
    if (!current.isOpen()) {
        print_(bracketed("Asked to make symlink in non-existent directory",
                         QFile::encodeName(QFileInfo(folder).absoluteFilePath())));
        return false;
    }

    if (mode == InstallationFolder) {
        QString log;
        // The sweep has to precede filterFolderIn, which takes the handle away by move and returns
        // a narrower one; old links elsewhere in the installation would then be out of reach.
        removePluginLinks(LinkName, current, log, print_);
        if (!log.isEmpty())
            showRemovalLog_(log);
        current = filterFolderIn(std::move(current));
        if (!current.isOpen()) {
            print_(bracketed("Failed to make directory", current.path()));
            return false;
        }
    }

    // Set before the attempt, so the caller has the path even when placing the link fails; the
    // earlier returns leave linkPath untouched.
    linkPath = QFile::decodeName(current.pathOf(LinkName));
    const int status = current.placeLink(LinkName, QFile::encodeName(bundlePath_));
    if (status != 0) {
        // The number for scripts that read it, and what it means for the person.
        print_("Make link status: " + QByteArray::number(status) + " (" + std::strerror(status) + ")\n");
        return false;
    }
    return true;
}

void removePluginLinks(const QByteArray& name, const FolderHandle& folder, QString& log, const LinePrinter& print)
{
    if (folder.entryExists(name)) {
        const bool removed = folder.removeFile(name) == 0;
        log += QStringLiteral("%1 %2\n").arg(removed ? QStringLiteral("Removed") : QStringLiteral("Failed to remove"),
                                             QFile::decodeName(folder.pathOf(name)));
    }
    // The scan goes on after a removal, since deeper folders may hold the name too. All levels
    // append to one log, parents before children.
    for (const QByteArray& subFolderName : folder.subFolderNames()) {
        const FolderHandle subFolder = folder.openChild(subFolderName);
        if (subFolder.isOpen())
            removePluginLinks(name, subFolder, log, print);
        else
            print(bracketed("Could not cd into", subFolder.path()));
    }
}
