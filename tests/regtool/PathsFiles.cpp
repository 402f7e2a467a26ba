/*
 * Builds the bytes of paths files for the tests and resolves their records through a table instead
 * of real volume numbers. pathsFileBytes joins two records made by appendRecord, and
 * writeWholeFile puts them on disk. The code under test then asks the resolver, which addDirectory
 * must have filled beforehand.
 */
#include "PathsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <stdexcept>

void TableFileSpecResolver::addDirectory(qint16 volume, qint32 directoryId, const QString& folder)
{
    volumes_.insert(volume);
    // Adding a known pair again replaces its folder.
    directories_.insert({volume, directoryId}, QFile::encodeName(folder));
}

bool TableFileSpecResolver::volumeExists(qint16 volume) const
{
    return volumes_.contains(volume);
}

std::optional<QByteArray> TableFileSpecResolver::resolvePath(qint16 volume, qint32 directoryId,
                                                             const QByteArray& name) const
{
    const auto folder = directories_.constFind({volume, directoryId});
    if (folder == directories_.cend() || name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
        name.contains('\0'))
        return std::nullopt;
    const QByteArray path = *folder + '/' + name;
    if (!QFileInfo::exists(QFile::decodeName(path)))
        return std::nullopt;
    return path;
}

namespace {

void appendRecord(QByteArray& bytes, const SpecRecord& record, QSysInfo::Endian order)
{
    // Two bytes of volume and four of directory id, unpadded; with the 64-byte name a record takes
    // 70 bytes, two make 140.
    char integers[6];
    if (order == QSysInfo::BigEndian) {
        qToBigEndian(record.volume, integers);
        qToBigEndian(record.directoryId, integers + 2);
    } else {
        qToLittleEndian(record.volume, integers);
        qToLittleEndian(record.directoryId, integers + 2);
    }
    bytes.append(integers, sizeof integers);
    QByteArray name(64, '\0');
    name[0] = char(record.lengthByte >= 0 ? record.lengthByte : record.name.size());
    // Replaces as many zeros as the name has bytes, so names up to 63 bytes keep the field at 64;
    // a longer one grows it and is cut below.
    name.replace(1, record.name.size(), record.name);
    bytes.append(name.left(64));
}

} // namespace

QByteArray pathsFileBytes(const SpecRecord& application, const SpecRecord& plugins, QSysInfo::Endian order)
{
    QByteArray bytes;
    appendRecord(bytes, application, order);
    appendRecord(bytes, plugins, order);
    return bytes;
}

QSysInfo::Endian otherByteOrder()
{
    return QSysInfo::ByteOrder == QSysInfo::BigEndian ? QSysInfo::LittleEndian : QSysInfo::BigEndian;
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
