#ifndef TW_TESTS_APP_SCRIPTEDHOOKS_H
#define TW_TESTS_APP_SCRIPTEDHOOKS_H

#include "model/LaunchMode.h"
#include "model/StatusAndTips.h"
#include "model/UnsavedChanges.h"
#include "model/UserDialogs.h"
#include "model/WindowControl.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;

// The window's roles as the shell and the file handling meet them, scripted: they record what
// is asked of the window and answer the choice boxes from a script (the second button once the
// script runs out). Installed while they live; the run is stand-alone again when they go.
class ScriptedHooks : public UserDialogs, public UnsavedChanges, public WindowControl, public HeadlessStatusAndTips {
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };

    ScriptedHooks()
    {
        UserDialogs::install(this);
        UnsavedChanges::install(this);
        WindowControl::install(this);
        StatusAndTips::install(this);
    }
    ~ScriptedHooks() override { setProgramLaunchMode(0); }

    bool question(const QString& title, const QString& text) override
    {
        boxes.append({title, text, {"Yes", "No"}});
        return !answers.isEmpty() && answers.takeFirst();
    }
    bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                               const QString& rejectText) override
    {
        boxes.append({title, text, {acceptText, rejectText}});
        return !answers.isEmpty() && answers.takeFirst();
    }
    void information(const QString& title, const QString& text) override { boxes.append({title, text, {"OK"}}); }
    void setMainWindowEnabled(bool) override {}
    void closeMainWindow() override { ++mainWindowClosed; }
    void showActionHelp(QAction* action) override { helpShown.append(action); }

    // --- File handling ---
    struct Dialog {
        DialogParent parent;
        QString caption;
        QString start; // folder or proposed name
        QString filter;
    };
    struct SaveAnswer {
        QString name;           // empty: cancelled
        QString selectedFilter; // what the dialog reports as chosen
    };

    bool confirmDiscard(const QString& title) override
    {
        discardQuestions.append(title);
        return discardAnswer;
    }
    bool confirmOnClose() const override { return true; }
    void setConfirmOnClose(bool) override {}
    void warning(const QString& title, const QString& text) override { boxes.append({title, text, {"Ok"}}); }
    QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                            const QString& filter) override
    {
        dialogs.append({parent, caption, folder, filter});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                            QString* selectedFilter) override
    {
        dialogs.append({MainWindowParent, caption, proposal, filter});
        const SaveAnswer answer = saveAnswers.isEmpty() ? SaveAnswer{} : saveAnswers.takeFirst();
        if (selectedFilter)
            *selectedFilter = answer.selectedFilter;
        return answer.name;
    }
    void showStatusMessage(const QString& text, int timeoutMs) override
    {
        statusMessages.append(QStringLiteral("%1|%2").arg(text).arg(timeoutMs));
    }
    void loadFile(const QString& path) override { loadedFiles.append(path); }
    // The run's launch mode, as the application object sets it.
    void setLaunchMode(int mode) { setProgramLaunchMode(mode); }

    QStringList discardQuestions;
    bool discardAnswer = true;
    QList<Dialog> dialogs;
    QStringList openAnswers;
    QList<SaveAnswer> saveAnswers;
    QStringList statusMessages;
    QStringList loadedFiles;

    QList<bool> answers; // true: the first button
    QList<Box> boxes;
    int mainWindowClosed = 0;
    QList<QPointer<QAction>> helpShown;
};

#endif
