#ifndef TW_REGTOOL_FILESPECRESOLVER_H
#define TW_REGTOOL_FILESPECRESOLVER_H

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The two questions the discovery asks of the file system about a classic file
// specification (a volume reference number, a parent directory id and a name).
class FileSpecResolver {
public:
    virtual ~FileSpecResolver() = default;

    // True when `volume` names a mounted volume.
    virtual bool volumeExists(qint16 volume) const = 0;

    // The absolute path, in UTF-8, of the item `name` in the directory `directoryId` of
    // `volume`, when that item exists. The name bytes are used as they are.
    virtual std::optional<QByteArray> resolvePath(qint16 volume, qint32 directoryId,
                                                  const QByteArray& name) const = 0;
};

// Linux has no volume reference numbers and no directory ids: this layer knows no volume,
// so every paths file is skipped and the discovery finds nothing.
class LinuxFileSpecResolver final : public FileSpecResolver {
public:
    bool volumeExists(qint16 volume) const override;
    std::optional<QByteArray> resolvePath(qint16 volume, qint32 directoryId,
                                          const QByteArray& name) const override;
};

#endif
