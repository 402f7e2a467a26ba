#ifndef TW_TESTS_APP_SCRIPTEDHOOKS_H
#define TW_TESTS_APP_SCRIPTEDHOOKS_H

#include "model/UiHooks.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;

// Hooks that record what the shell asks of the window and answer the choice boxes from a
// script (the second button once the script runs out). Installed while they live.
class ScriptedHooks : public UiHooks {
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };

    ScriptedHooks() { UiHooks::install(this); }

    bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                               const QString& rejectText) override
    {
        boxes.append({title, text, {acceptText, rejectText}});
        return !answers.isEmpty() && answers.takeFirst();
    }
    void information(const QString& title, const QString& text) override { boxes.append({title, text, {"OK"}}); }
    void closeMainWindow() override { ++mainWindowClosed; }
    void showActionHelp(QAction* action) override { helpShown.append(action); }

    QList<bool> answers; // true: the first button
    QList<Box> boxes;
    int mainWindowClosed = 0;
    QList<QPointer<QAction>> helpShown;
};

#endif
