#ifndef TW_REGTOOL_PHOTOSHOPDISCOVERY_H
#define TW_REGTOOL_PHOTOSHOPDISCOVERY_H

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class FileSpecResolver;

// What one paths preference file of the host editor names.
struct PhotoshopLocation {
    static constexpr qint32 PluginsFolder = 0;     // `folder` is a plug-ins folder
    static constexpr qint32 ApplicationFolder = 1; // `folder` is an application folder
    static constexpr qint32 Nothing = -1;          // nothing usable; `folder` is empty

    qint32 kind = Nothing;
    QString folder;
};

// A paths file holds two file-specification records of 70 bytes each, the application
// folder's and its plug-ins folder's; whatever follows them is ignored.
inline constexpr qsizetype PhotoshopPathsSize = 140;

// Reads the two records at the start of `records`. Their integers are in the byte order of
// the machine that wrote them: the order in which record 1's volume is mounted is taken
// for both. Record 2 wins when it resolves, then record 1. Too few bytes, a name longer
// than 63 bytes, an unknown volume, or a path that is not absolute UTF-8 give Nothing.
PhotoshopLocation locatePhotoshopFolder(QByteArrayView records, const FileSpecResolver& resolver);

// The same for the file at `path`, of which at most the first 140 bytes are read. Anything
// but a readable regular file gives Nothing.
PhotoshopLocation readPhotoshopPathsFile(const QString& path, const FileSpecResolver& resolver);

// The user's preferences folder, where the paths files live: home + "/Library/Preferences/".
QString photoshopPreferencesFolder();

// The plug-in folders named by the paths files in `preferencesFolder`, sorted by code unit
// and each once. An application folder contributes its "Plug-Ins" entry.
QStringList discoverPluginFolders(const FileSpecResolver& resolver, const QString& preferencesFolder);

#endif
