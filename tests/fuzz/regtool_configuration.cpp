// The registration tool's configuration as outside input: each input is the whole
// machine-wide settings file of the product (disarmed, see DisarmedSettings.h), in a
// system folder of its own, from which the tool reads where the plug-in bundle lies and
// looks for it there. One bundle exists, in FUZZROOT/opt: the word FUZZROOT in an input
// stands for the harness's folder, so a setting can name the bundle's folder and find it.
#include "regtool/RegisterTWP.h"
#include "tests/fuzz/DisarmedSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = new QTemporaryDir(QStringLiteral("/dev/shm/tw-fuzz-regtool-XXXXXX"));
    if (!folder->isValid() || !QDir().mkpath(folder->filePath(QStringLiteral("opt/Tarnwick 3.plugin"))))
        std::abort();
    std::atexit([] { delete folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A system folder per input: Qt keeps what it read of a settings file by its path.
    static int input = 0;
    const QString system = folder->filePath(QStringLiteral("system%1").arg(input++));
    if (!QDir().mkpath(system + QStringLiteral("/OsgroveTech")))
        std::abort();
    {
        QFile file(system + QStringLiteral("/OsgroveTech/Tarnwick3.conf"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(disarmedSettings(data, size).replace("FUZZROOT", QFile::encodeName(folder->path())));
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system);
    const std::optional<QFileInfo> bundle = configuredPluginBundle();
    if (bundle && !bundle->exists())
        std::abort();
    QDir(system).removeRecursively();
    return 0;
}
