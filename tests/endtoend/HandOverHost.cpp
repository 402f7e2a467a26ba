// The image-editor host of the end-to-end script: hands an image to the program in one of
// the plug-in's two forms, waits while the person at the screen works and leaves, and
// writes what came back as a PNG for the script to check.
//
//   tw_endtoend_host <program> shared|control <input.png> <returned.png>
//
// The program runs with the caller's display, home and XDG folders, so the script sees its
// window and its session log. Exit status 0 when the program ended normally with exit
// code 0 and a result came back.
#include "tests/io/HandOverFixtures.h"
#include "tests/program/FakeHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

// The program sees what the script set up, not the host's private folders.
void shareTheCallersWorld(FakeHost& host)
{
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS",
                             "XDG_RUNTIME_DIR", "TMPDIR", "DISPLAY", "XAUTHORITY"}) {
        if (qEnvironmentVariableIsSet(name))
            host.set(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    host.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

bool finishedWell(const FakeHost::Run& run)
{
    if (!run.finished) {
        std::fprintf(stderr, "host: the program did not end in time or crashed\n");
        return false;
    }
    if (run.exitCode != 0) {
        std::fprintf(stderr, "host: the program left with exit code %d\n", run.exitCode);
        return false;
    }
    return true;
}

// Mapped files of 8-bit R, G, B, A pixels; the result file starts as a copy of the source,
// as the plug-in's own layer does.
bool handOverSharedFiles(FakeHost& host, const QString& input, const QString& returned)
{
    const QImage image = QImage(input).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) {
        std::fprintf(stderr, "host: cannot read %s\n", qPrintable(input));
        return false;
    }
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    MemoryFile source(pixels);
    MemoryFile result(pixels);
    QStringList arguments{QStringLiteral("--gp")};
    for (const QByteArray& value : handOverValues(result.descriptor(), source.descriptor(), image.width(),
                                                  image.height(), 8, "little", "layer"))
        arguments << QString::fromLatin1(value);

    if (!finishedWell(host.run(arguments)))
        return false;
    const QByteArray back = result.content();
    if (back.size() != pixels.size()) {
        std::fprintf(stderr, "host: the result file changed its size\n");
        return false;
    }
    const QImage handedBack(reinterpret_cast<const uchar*>(back.constData()), image.width(), image.height(),
                            image.width() * 4, QImage::Format_RGBA8888);
    return handedBack.save(returned, "PNG");
}

bool handOverControlFile(FakeHost& host, const QString& input, const QString& returned)
{
    if (!QFile::copy(input, host.path(QStringLiteral("in.png"))) ||
        !writeFile(host.path(QStringLiteral("job.twpx")), controlFile("in.png", "out.png"))) {
        std::fprintf(stderr, "host: cannot make the control file's folder\n");
        return false;
    }
    if (!finishedWell(host.run({QStringLiteral("--xmlgp"), host.path(QStringLiteral("job.twpx"))})))
        return false;
    QFile::remove(returned);
    if (!QFile::copy(host.path(QStringLiteral("out.png")), returned)) {
        std::fprintf(stderr, "host: no output image came back\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5 || (arguments[2] != QLatin1String("shared") && arguments[2] != QLatin1String("control"))) {
        std::fprintf(stderr, "usage: %s <program> shared|control <input.png> <returned.png>\n", argv[0]);
        return 2;
    }
    FakeHost host(arguments[1]);
    shareTheCallersWorld(host);
    const bool ok = arguments[2] == QLatin1String("shared") ? handOverSharedFiles(host, arguments[3], arguments[4])
                                                            : handOverControlFile(host, arguments[3], arguments[4]);
    return ok ? 0 : 1;
}
