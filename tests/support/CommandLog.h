// The engine commands the command thread ran (or tried: a failed prepare counts), in order,
// each named by its class; selections also by their overwritable set and new status, cleaning
// by its flags. Header-only; include it from test programs that link the model's library.
#pragma once

#include "model/LorimatThread.h"
#include "model/commands/EditingCommands.h"
#include "model/commands/LmCmdSelect.h"

#include <QStringList>

class CommandLog {
public:
    explicit CommandLog(LorimatThread& thread)
    {
        QObject::connect(&thread, &LorimatThread::commandFinished, &context_,
                         [this](LorimatCommand* command) { entries.append(describe(command)); });
    }

    static QString describe(LorimatCommand* command)
    {
        if (auto* select = qobject_cast<LmCmdSelect*>(command))
            return QStringLiteral("Select %1>%2").arg(select->overwritableSet()).arg(select->status());
        if (auto* clean = qobject_cast<LmCmdDespeckleSelection*>(command))
            return QStringLiteral("Clean %1").arg(clean->flags());
        return QString::fromLatin1(command->metaObject()->className()).remove(QStringLiteral("LmCmd"));
    }

    QStringList entries;

private:
    QObject context_;
};
