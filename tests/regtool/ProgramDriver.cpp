/*
 * Plays the user for tests that run the registration tool in-process. runProgram() blocks in the
 * tool's event loop, so the rest works from 5 ms timers: StepRunner performs the test's steps on
 * the main window, and ModalAnswerer closes the dialogs they open. StepRunner holds back while a
 * modal widget is active, which leaves that time to the answerer. The test creates the
 * ModalAnswerer itself, as runProgram() does not.
 */
#include "ProgramDriver.h"

#include "regtool/MainWindow.h"
#include "regtool/RegisterTWP.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <stdexcept>

ModalAnswerer::ModalAnswerer()
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::answer);
    // Qt timers start only in a thread with an event dispatcher, so the QApplication must already
    // exist.
    timer_.start(5);
}

void ModalAnswerer::answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back({box->icon(), box->windowTitle(), box->text()});
        // Takes the first button listed, which in a box with several choices need not be the
        // default.
        box->buttons().constFirst()->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // With picks "/a", "", "/b" the first dialog gets "/a", the second is cancelled, the third
        // gets "/b", and a fourth is cancelled because the list is used up.
        const QString pick = folderPicks.isEmpty() ? QString() : folderPicks.takeFirst();
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        // Relies on the child widgets of Qt's own file dialog, so the dialog must not be a native
        // one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pick);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    }
}

Authorization::Outcome ScriptedAuthorization::acquire()
{
    ++acquired;
    if (outcomes.empty())
        return Outcome::Granted;
    const Outcome next = outcomes.front();
    outcomes.pop_front();
    return next;
}

void ScriptedAuthorization::release()
{
    ++released;
}

namespace {

MainWindow* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Runs the next step whenever the program's window is shown and no dialog is open; a step
// that opens dialogs is never re-entered from their loops.
class StepRunner : public QObject {
public:
    explicit StepRunner(const std::vector<WindowStep>& steps) : steps_(steps)
    {
        connect(&timer_, &QTimer::timeout, this, &StepRunner::runNext);
        timer_.start(5);
        // A program that never ends would hold the test until its time-out; end it with a
        // status no run of the program gives.
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, [] { QCoreApplication::exit(StuckExitCode); });
        watchdog_.start(std::chrono::seconds(60));
    }

    int stepsRun() const { return next_; }

private:
    void runNext()
    {
        if (busy_ || next_ >= int(steps_.size()) || QApplication::activeModalWidget())
            return;
        MainWindow* window = shownWindow();
        if (!window)
            return;
        // Stays set through any nested loop the step runs, so a tick between two dialogs cannot
        // start the next step.
        busy_ = true;
        // Counted before the call: if the second of three steps ends the program, stepsRun() gives
        // 2.
        steps_[size_t(next_++)](*window);
        busy_ = false;
    }

    // Held by reference, so the caller's vector must outlive the runner.
    const std::vector<WindowStep>& steps_;
    QTimer timer_;
    QTimer watchdog_;
    int next_ = 0;
    bool busy_ = false;
};

QAbstractButton* buttonBoxButton(MainWindow& window, QDialogButtonBox::StandardButton which)
{
    return window.findChild<QDialogButtonBox*>()->button(which);
}

} // namespace

ProgramRun runProgram(const FileSpecResolver& fileSpecs, Authorization& authorization,
                      const std::vector<WindowStep>& steps)
{
    const StepRunner runner(steps);
    ProgramRun run;
    run.exitCode = runRegisterTWP(fileSpecs, authorization);
    run.stepsRun = runner.stepsRun();
    return run;
}

QList<QCheckBox*> discoveredBoxes(MainWindow& window)
{
    QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
    boxes.removeOne(customBox(window));
    return boxes;
}

QCheckBox* customBox(MainWindow& window)
{
    return window.findChild<QCheckBox*>(QStringLiteral("customBox"));
}

void clickSelect(MainWindow& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Select...")) {
            button->click();
            return;
        }
    }
    throw std::logic_error("the window has no Select... button");
}

void clickOk(MainWindow& window)
{
    // click() does nothing on a disabled button, so the window then stays as it is.
    buttonBoxButton(window, QDialogButtonBox::Ok)->click();
}

void clickCancel(MainWindow& window)
{
    buttonBoxButton(window, QDialogButtonBox::Cancel)->click();
}
