#ifndef TW_TESTS_REGTOOL_PATHSFILES_H
#define TW_TESTS_REGTOOL_PATHSFILES_H

#include "regtool/FileSpecResolver.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QSysInfo>

// A file-specification layer over a table: mounted volume numbers, and (volume, directory
// id) pairs mapped onto real folders, usually of a temporary tree. An item resolves when
// its name is one path component that exists in the mapped folder.
class TableFileSpecResolver final : public FileSpecResolver {
public:
    void addDirectory(qint16 volume, qint32 directoryId, const QString& folder);

    bool volumeExists(qint16 volume) const override;
    std::optional<QByteArray> resolvePath(qint16 volume, qint32 directoryId,
                                          const QByteArray& name) const override;

private:
    QSet<qint16> volumes_;
    QMap<QPair<qint16, qint32>, QByteArray> directories_;
};

// One record of a paths file as its writer meant it; the name is written as a Pascal string
// with its length byte as given (a length above 63 makes a broken record).
struct SpecRecord {
    qint16 volume = 0;
    qint32 directoryId = 0;
    QByteArray name;
    int lengthByte = -1; // -1: the name's own length
};

// The 140 bytes of a paths file with the integers in `order`.
QByteArray pathsFileBytes(const SpecRecord& application, const SpecRecord& plugins,
                          QSysInfo::Endian order = QSysInfo::ByteOrder);

// The byte order a machine of the other kind would have written.
QSysInfo::Endian otherByteOrder();

void writeWholeFile(const QString& path, const QByteArray& bytes);

#endif
