// The plug-in's control file over arbitrary bytes: the XML parse, the index of ids and the
// checks of the file names against a folder that holds a file, a link to it and a link out
// of the folder.
#include "io/GasPipe.h"
#include "io/SessionLog.h"
#include "tests/fuzz/FuzzInputDevice.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString controlFilePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir folder;
    QFile image(folder.filePath(QStringLiteral("in.png")));
    image.open(QIODevice::WriteOnly);
    QFile::link(QStringLiteral("in.png"), folder.filePath(QStringLiteral("alias.png")));
    QFile::link(QStringLiteral("/etc/hostname"), folder.filePath(QStringLiteral("outside.png")));
    controlFilePath = folder.filePath(QStringLiteral("job.twpx"));
    // Refused names are logged.
    static QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    setSessionLogDevice(&discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(data, size);
    GasPipe pipe(controlFilePath);
    pipe.readFrom(input.device());
    return 0;
}
