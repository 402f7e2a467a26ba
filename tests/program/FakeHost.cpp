/*
 * Starts a program in a private temporary home and collects what it leaves behind. The constructor
 * points the home, settings, data and cache variables into that folder; a test then changes
 * variables or writes settings files, and after that calls run(). Settings stay from one run to
 * the next, while the report and the data folder with its logs are cleared first, so that a result
 * describes one run. The free functions write and read the small files that the tests exchange
 * with the program.
 */
#include "tests/program/FakeHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>

FakeHost::FakeHost(const QString& program)
    : program_(program), environment_(QProcessEnvironment::systemEnvironment())
{
    for (const char* folder : {"home", "config", "data", "cache", "machine"})
        QDir(folder_.path()).mkpath(QString::fromLatin1(folder));
    environment_.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    environment_.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("machine")));
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment_.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    environment_.insert(QStringLiteral("STANDIN_REPORT"), path(QStringLiteral("report.txt")));
}

QString FakeHost::userSettingsPath() const
{
    return path(QStringLiteral("config/OsgroveTech/Tarnwick3.conf"));
}

QString FakeHost::machineSettingsPath() const
{
    return path(QStringLiteral("machine/OsgroveTech/Tarnwick3.conf"));
}

FakeHost::Run FakeHost::run(const QStringList& arguments)
{
    QFile::remove(path(QStringLiteral("report.txt")));
    QDir(path(QStringLiteral("data"))).removeRecursively();

    QProcess program;
    program.setProcessEnvironment(environment_);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(program_, arguments);
    Run run;
    // False when the program did not start, crashed or took longer than 120000 ms (two minutes).
    // The exit code means something only when this is true, so tests check it first.
    run.finished = program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit;
    run.exitCode = program.exitCode();

    const QByteArray report = readFile(path(QStringLiteral("report.txt")));
    for (const QByteArray& line : report.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Splits at the first '=' only, so a value may hold more of them. Lines without a key,
        // such as the empty one after the last line break, are dropped.
        if (equals > 0)
            run.report.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    const QDir logs(path(QStringLiteral("data/OsgroveTech/Tarnwick3/logs")));
    for (const QString& name : logs.entryList({QStringLiteral("*.txt")}, QDir::Files))
        run.log += QString::fromUtf8(readFile(logs.filePath(name)));
    return run;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray controlFile(const QByteArray& input, const QByteArray& output)
{
    return "<?xml version=\"1.0\"?>\n<job><image id=\"imageIn\" src=\"" + input + "\"/><image id=\"imageOut\" src=\"" +
           output + "\"/></job>";
}
