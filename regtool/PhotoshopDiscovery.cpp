/*
 * Finds plug-in folders through the paths files in a preferences folder. discoverPluginFolders()
 * picks the files by name and reads the start of each; locatePhotoshopFolder() decodes two records
 * from it, the application folder and then the plug-ins folder, and the resolver turns them into
 * paths. A file that is too short, unreadable or not resolvable adds no folder and does not stop
 * the search.
 */
#include "regtool/PhotoshopDiscovery.h"

#include "regtool/FileSpecResolver.h"
#include "regtool/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

// decodeRecord() may read up to byte 69 of a record (7 bytes and a name of 63), so this must be at
// least 70.
constexpr qsizetype RecordSize = PhotoshopPathsSize / 2;
constexpr int MaxNameLength = 63;

struct FileSpecRecord {
    qint16 volume = 0;
    qint32 directoryId = 0;
    QByteArray name;
};

// One record as stored: a 16-bit volume, a 32-bit directory id and a Pascal string in a
// 64-byte field. A length byte above 63 would run past the field.
std::optional<FileSpecRecord> decodeRecord(const char* bytes, bool swapped)
{
    FileSpecRecord record;
    record.volume = qFromUnaligned<qint16>(bytes);
    // Offset 2 is not a multiple of 4, so the value is copied out instead of being read through a
    // cast pointer.
    record.directoryId = qFromUnaligned<qint32>(bytes + 2);
    // Only the two numbers depend on byte order; the length and the name are single bytes.
    if (swapped) {
        record.volume = qbswap(record.volume);
        record.directoryId = qbswap(record.directoryId);
    }
    // Plain char may be signed: without the cast a length byte of 200 could become -56 and pass
    // the check below.
    const int length = static_cast<quint8>(bytes[6]);
    if (length > MaxNameLength)
        return std::nullopt;
    record.name = QByteArray(bytes + 7, length);
    return record;
}

std::optional<QString> resolveFolder(const FileSpecRecord& record, const FileSpecResolver& resolver)
{
    const std::optional<QByteArray> path =
        resolver.resolvePath(record.volume, record.directoryId, record.name);
    if (!path || !path->startsWith('/') || path->contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString folder = utf8(*path);
    // Invalid UTF-8 would decode to replacement characters and so name a different folder.
    if (utf8.hasError())
        return std::nullopt;
    return folder;
}

// At most `count` bytes from the start of a regular file. Opening does not wait on a
// FIFO, and nothing else than a regular file is read.
QByteArray readLeadingBytes(const QString& path, qsizetype count)
{
    const UniqueFd fd(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    // The type is asked of the open descriptor and not of the path, so it describes the very file
    // that is read.
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype filled = 0;
    // read may deliver less than asked, so it is repeated until `count` bytes are there. An
    // interrupted call is retried; the end of the file or another error keeps what has arrived.
    while (filled < count) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(count - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

QStringList pluginsEntriesOf(const QString& applicationFolder)
{
    QStringList folders;
    // Name filters ignore case here, so "plug-ins" matches too, and a case-sensitive file system
    // can yield more than one entry.
    const QStringList names = QDir(applicationFolder)
                                  .entryList({QStringLiteral("Plug-Ins")},
                                             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        folders << applicationFolder + '/' + name;
    return folders;
}

} // namespace

PhotoshopLocation locatePhotoshopFolder(QByteArrayView records, const FileSpecResolver& resolver)
{
    if (records.size() < PhotoshopPathsSize)
        return {};
    const char* bytes = records.data();

    const qint16 storedVolume = qFromUnaligned<qint16>(bytes);
    bool swapped = false;
    // The first record's volume tells the byte order of the whole file. The stored order is tried
    // first: a stored 256 (0x0100) that names no volume is tried again as 1 (0x0001).
    if (!resolver.volumeExists(storedVolume)) {
        if (!resolver.volumeExists(qbswap(storedVolume)))
            return {};
        swapped = true;
    }

    const std::optional<FileSpecRecord> application = decodeRecord(bytes, swapped);
    const std::optional<FileSpecRecord> plugins = decodeRecord(bytes + RecordSize, swapped);
    // A bad name length in either record rejects the file, even if the other record could be
    // resolved.
    if (!application || !plugins)
        return {};

    const std::optional<QString> applicationFolder = resolveFolder(*application, resolver);
    // The plug-ins folder wins when it resolves; the application folder is the fallback, inside
    // which the caller looks for plug-ins entries.
    if (std::optional<QString> pluginsFolder = resolveFolder(*plugins, resolver))
        return {PhotoshopLocation::PluginsFolder, *pluginsFolder};
    if (applicationFolder)
        return {PhotoshopLocation::ApplicationFolder, *applicationFolder};
    return {};
}

PhotoshopLocation readPhotoshopPathsFile(const QString& path, const FileSpecResolver& resolver)
{
    return locatePhotoshopFolder(readLeadingBytes(path, PhotoshopPathsSize), resolver);
}

QString photoshopPreferencesFolder()
{
    return QDir::homePath() + QStringLiteral("/Library/Preferences/");
}

QStringList discoverPluginFolders(const FileSpecResolver& resolver, const QString& preferencesFolder)
{
    const QDir preferences(preferencesFolder);
    // Each ? stands for exactly one character: a name ending in "CS5 Paths" fits, one ending in
    // "CS Paths" does not. Folders may be listed too, but readLeadingBytes() gives nothing for
    // them.
    const QStringList names = preferences.entryList({QStringLiteral("Adobe?Photoshop?CS??Paths")},
                                                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    QStringList folders;
    for (const QString& name : names) {
        const PhotoshopLocation location = readPhotoshopPathsFile(preferences.filePath(name), resolver);
        if (location.kind == PhotoshopLocation::PluginsFolder)
            folders << location.folder;
        else if (location.kind == PhotoshopLocation::ApplicationFolder)
            folders << pluginsEntriesOf(location.folder);
    }
    // std::unique drops only neighbouring duplicates, so sorting must come first. Two paths files
    // may lead to the same folder, which should get one box.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}
