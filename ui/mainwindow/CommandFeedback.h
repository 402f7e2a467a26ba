#ifndef TW_UI_MAINWINDOW_COMMANDFEEDBACK_H
#define TW_UI_MAINWINDOW_COMMANDFEEDBACK_H

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class GmModel;
class ImageView;
class LorimatCommand;
class LorimatThread;
class QAction;
class QMainWindow;
class QProgressBar;
class QStatusBar;
class QToolButton;

// How the window follows the command thread: the progress bar and the status-bar message of
// the running command, cancelled, discarded and refused commands, the box of a broken engine,
// and Cancel, Undo and Redo with the engine's undo and redo counts. The window owns it and
// forwards its slots of that group here.
class CommandFeedback : public QObject {
    Q_OBJECT
public:
    // The actions it triggers and enables, made by the window; the project actions name
    // their shortcuts in the broken-engine box and may be null.
    struct Actions {
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* cancel = nullptr;
        QAction* projectSave = nullptr;
        QAction* projectLoad = nullptr;
    };

    // Follows `thread` from now on; messages go to `window`'s status bar, boxes over it.
    CommandFeedback(QMainWindow& window, GmModel& document, LorimatThread& thread, ImageView& view,
                    QString productName);

    // Takes over the actions: Undo and Redo submit their commands, Cancel cancels; their
    // enabled states follow the thread and the counts (both reset to none).
    void setActions(const Actions& actions);
    // The cancel button (with Cancel) and the progress bar, as permanent widgets of `bar`.
    void addToStatusBar(QStatusBar* bar);

    QToolButton* cancelButton() const { return cancelButton_; }
    QProgressBar* progressBar() const { return progressBar_; }

public slots:
    void commandStartedSlot(LorimatCommand* command);
    void commandProgressSlot(int percent);
    void commandFinishedSlot(LorimatCommand* command);
    void commandCancellingSlot(LorimatCommand* command);
    void commandDiscardedSlot(LorimatCommand* command);
    void submissionRejectedOnDeadLibSlot(LorimatCommand* command);
    void submissionRefusedWhileClosedSlot(LorimatCommand* command);
    // The "Internal Error" box.
    void deadLibrarySlot(LorimatCommand* command, const QString& message);
    void updateCancelEnabledness();
    // A count of -1 (all bits set) was not read and keeps the stored one.
    void lmUndoStackChangedSlot(uint32_t undo, uint32_t redo);
    void updateUndoRedoEnabledness();
    void undoSlot();
    void redoSlot();

private:
    void showMessage(const QString& text);

    QMainWindow& window_;
    GmModel& document_;
    // The window lets go of the thread when it closes, before the window itself ends.
    QPointer<LorimatThread> thread_;
    ImageView& view_;
    QString productName_;
    Actions actions_;
    QToolButton* cancelButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    // The engine's undo and redo counts as last reported; they survive a new image.
    uint32_t undoCount_ = 0;
    uint32_t redoCount_ = 0;
};

#endif
