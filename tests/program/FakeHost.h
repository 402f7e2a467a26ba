#ifndef TW_TESTS_PROGRAM_FAKEHOST_H
#define TW_TESTS_PROGRAM_FAKEHOST_H

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The image-editor host's side of a run: a home of its own for the program (settings,
// logs), the program started with a command line and the stand-in window's instructions,
// and what came back: the exit code, the window's report and the session log.
class FakeHost {
public:
    struct Run {
        int exitCode = -1;
        bool finished = false;
        QMap<QString, QString> report; // empty when no window was made
        QString log;
    };

    // Runs `program`: by default the program with the stand-in window.
    explicit FakeHost(const QString& program = QStringLiteral(TW_STANDIN_PROGRAM));

    QString path(const QString& name) const { return folder_.filePath(name); }
    // An instruction for the stand-in window (STANDIN_…) or any other variable.
    void set(const QString& name, const QString& value) { environment_.insert(name, value); }
    // The user's and the machine's settings files of the program, as it reads them.
    QString userSettingsPath() const;
    QString machineSettingsPath() const;

    Run run(const QStringList& arguments);

private:
    QString program_;
    QTemporaryDir folder_;
    QProcessEnvironment environment_;
};

// Writes `content` to a new file; false when it could not.
bool writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

// A control file naming the input and output image in its folder.
QByteArray controlFile(const QByteArray& input, const QByteArray& output);

#endif
