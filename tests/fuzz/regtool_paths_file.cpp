// Reads arbitrary bytes as the registration tool's paths preference file, through a
// file-specification layer that knows a few volumes and directories, so that both byte
// orders, both records and the path checks are reached. Reading the bytes from a file must
// give what reading them from memory gives.
#include "regtool/FileSpecResolver.h"
#include "regtool/PhotoshopDiscovery.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

class FuzzResolver final : public FileSpecResolver {
public:
    bool volumeExists(qint16 volume) const override { return volume == 7 || volume == -2; }

    // Directories 1 to 3 give absolute paths; directory 4 a relative one, which the reader
    // must refuse. Any name bytes pass through, valid UTF-8 or not.
    std::optional<QByteArray> resolvePath(qint16 volume, qint32 directoryId, const QByteArray& name) const override
    {
        if (!volumeExists(volume) || directoryId < 1 || directoryId > 4 || name.isEmpty())
            return std::nullopt;
        const QByteArray folder = QByteArray::number(volume) + '/' + QByteArray::number(directoryId);
        return (directoryId == 4 ? folder : '/' + folder) + '/' + name;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzResolver resolver;
    static const QString path = QDir::tempPath() + QStringLiteral("/paths-file-%1").arg(::getpid());

    const QByteArrayView bytes(data, qsizetype(size));
    const PhotoshopLocation fromMemory = locatePhotoshopFolder(bytes, resolver);
    if ((fromMemory.kind == PhotoshopLocation::Nothing) != fromMemory.folder.isEmpty())
        std::abort();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    file.close();
    const PhotoshopLocation fromFile = readPhotoshopPathsFile(path, resolver);
    if (fromFile.kind != fromMemory.kind || fromFile.folder != fromMemory.folder)
        std::abort();
    return 0;
}
