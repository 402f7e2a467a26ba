// What became of every analysis command the command thread was given while this object lives:
// started (with the engine parameters it runs with), dropped from the queue unrun, finished
// (with its result code). Header-only; for test programs that link the model's library.
#pragma once

#include "model/LorimatThread.h"
#include "model/commands/LmCmdAnalyseImage.h"

#include <QList>
#include <QObject>
#include <QStringList>

class AnalysisCommands {
public:
    explicit AnalysisCommands(LorimatThread& thread)
    {
        QObject::connect(&thread, &LorimatThread::commandStarted, &context_, [this](LorimatCommand* command) {
            if (auto* analysis = qobject_cast<LmCmdAnalyseImage*>(command)) {
                events << QStringLiteral("started");
                started << analysis->analysisParams();
            }
        });
        QObject::connect(&thread, &LorimatThread::commandDiscarded, &context_, [this](LorimatCommand* command) {
            if (qobject_cast<LmCmdAnalyseImage*>(command))
                events << QStringLiteral("dropped");
        });
        QObject::connect(&thread, &LorimatThread::commandFinished, &context_, [this](LorimatCommand* command) {
            if (auto* analysis = qobject_cast<LmCmdAnalyseImage*>(command))
                events << QStringLiteral("finished %1").arg(analysis->result());
        });
    }

    // "started", "dropped", "finished <result>", in the order they happened.
    QStringList events;
    // The parameters of each started analysis, in order.
    QList<LmAnalysisParams> started;

private:
    QObject context_;
};
