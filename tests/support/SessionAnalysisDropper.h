// Drops the analysis the document starts when a session begins from the command queue before
// it runs, while `dropping` is set: for tests that look at a document without an analysis.
// Header-only.
#pragma once

#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/commands/LmCmdAnalyseImage.h"

#include <QObject>

class SessionAnalysisDropper {
public:
    explicit SessionAnalysisDropper(bool drop = true)
        : dropping(drop)
    {
        // The analysis is queued behind the begin command, which is still completing.
        QObject::connect(GmModel::instance(), &GmModel::sessionHasBegun, &context_, [this] {
            LorimatThread* thread = LorimatThread::instance();
            if (dropping && thread)
                thread->cancelCommand(GmModel::instance()->segmentation()->runningAnalysis());
        });
    }

    bool dropping;

private:
    QObject context_;
};
