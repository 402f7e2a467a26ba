// The class names of the engine commands the command thread starts, in order, for tests that
// check what a tool submitted.
#pragma once

#include "model/LorimatCommand.h"
#include "model/LorimatThread.h"

#include <QObject>
#include <QStringList>

class CommandLog {
public:
    CommandLog()
    {
        QObject::connect(LorimatThread::instance(), &LorimatThread::commandStarted, &context_,
                         [this](LorimatCommand* command) { started << command->metaObject()->className(); });
    }
    // How many commands of one class were started.
    qsizetype count(const char* className) const { return started.count(QString::fromLatin1(className)); }

    QStringList started;

private:
    QObject context_;
};
