#ifndef TW_TESTS_REGTOOL_PROGRAMDRIVER_H
#define TW_TESTS_REGTOOL_PROGRAMDRIVER_H

#include "regtool/Authorization.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class FileSpecResolver;
class MainWindow;

struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;

    bool operator==(const SeenBox&) const = default;
};

// Answers every modal dialog soon after it opens, also inside the nested loops of other
// dialogs: a message box is recorded and confirmed; a folder dialog gets the next entry of
// `folderPicks` typed into it and confirmed, or is cancelled for an empty entry or when
// none is left.
class ModalAnswerer : public QObject {
public:
    ModalAnswerer();

    std::vector<SeenBox> boxes;
    QStringList folderPicks;

private:
    void answer();

    QTimer timer_;
};

// Answers acquire() with `outcomes` in turn, then grants; counts both calls.
class ScriptedAuthorization final : public Authorization {
public:
    Outcome acquire() override;
    void release() override;

    std::deque<Outcome> outcomes;
    int acquired = 0;
    int released = 0;
};

// The exit code of a program run that was still going a minute after it started.
inline constexpr int StuckExitCode = 99;

struct ProgramRun {
    int exitCode = -1;
    int stepsRun = 0;
};

using WindowStep = std::function<void(MainWindow&)>;

// Runs the whole registration tool in this process and performs `steps` on its window, one
// at a time from its event loop once no dialog is open. Steps left when the loop ends are
// not run; a run still going after a minute is ended with StuckExitCode.
ProgramRun runProgram(const FileSpecResolver& fileSpecs, Authorization& authorization,
                      const std::vector<WindowStep>& steps);

// The window's controls as a user finds them.
QList<QCheckBox*> discoveredBoxes(MainWindow& window);
QCheckBox* customBox(MainWindow& window);
void clickSelect(MainWindow& window);
void clickOk(MainWindow& window);
void clickCancel(MainWindow& window);

#endif
