// Times one brush stroke on a 4-megapixel working image: the GUI-thread work of its command
// (prepare at the launch; complete with the status refresh and the undo-count read), target
// under 8 ms, and the time from submission to the repaint request, for an Exact and a Local
// stroke of an analysed photograph.
#include "bench/model/ModelBench.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/commands/LmCmdSelect.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A disc of brush diameter 40 painted into a new stroke, as the brush tool leaves it.
GmBrushing* disc(QPointF centre)
{
    auto* stroke = new GmBrushing(Qt::green);
    {
        QPainter painter(&stroke->brushing());
        painter.setPen(QPen(Qt::color1, 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPoint(centre);
    }
    stroke->brushing().setBoundingReducedRect(QRectF(centre.x() - 20, centre.y() - 20, 40, 40));
    return stroke;
}

struct StrokeTimes {
    double prepare = 0;
    double complete = 0;
    double toRepaint = 0;
};

StrokeTimes timeStroke(LorimatThread& thread, GmModel* model, GmBrushing* stroke, int mode)
{
    StrokeTimes times;
    QElapsedTimer clock;
    QElapsedTimer completion;
    bool repainted = false;
    QMetaObject::Connection finished = QObject::connect(&thread, &LorimatThread::commandFinished,
                                                        [&] { completion.start(); });
    QMetaObject::Connection state = QObject::connect(&thread, &LorimatThread::stateChanged, [&] {
        if (completion.isValid() && times.complete == 0)
            times.complete = completion.nsecsElapsed() / 1e6;
    });
    QMetaObject::Connection dirty = QObject::connect(model, &GmModel::rectDirty, [&] {
        if (!repainted && completion.isValid()) {
            repainted = true;
            times.toRepaint = clock.nsecsElapsed() / 1e6;
        }
    });
    clock.start();
    thread.submitCommand(new LmCmdSelect(model, stroke, LmStatusUnassigned, LmStatusKeep, mode, 0, 1));
    times.prepare = clock.nsecsElapsed() / 1e6; // the launch runs prepare and starts the worker
    waitUntilIdle(thread);
    QObject::disconnect(finished);
    QObject::disconnect(state);
    QObject::disconnect(dirty);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    ModelBenchRun run(argc, argv);

    // 2500 x 1600 of the photograph: 4,000,000 pixels, worked on at divisor 1.
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.png");
    QImage(TW_DATA_DIR "/photos/LadyBird.jpg").copy(0, 0, 2500, 1600).save(path);
    if (!openThroughModel(run.thread, path))
        return 1;
    run.model->segmentation()->startAnalysis();
    waitUntilIdle(run.thread);
    std::printf("2500 x 1600 working image (divisor %d), analysed\n", run.model->resolution());

    for (const auto& [name, mode] : {std::pair{"Exact", 0}, std::pair{"Local", 1}}) {
        StrokeTimes best{1e9, 1e9, 1e9};
        for (int i = 0; i < 5; ++i) {
            const StrokeTimes t = timeStroke(run.thread, run.model, disc(QPointF(300 + 100 * i, 400)), mode);
            best = {std::min(best.prepare, t.prepare), std::min(best.complete, t.complete),
                    std::min(best.toRepaint, t.toRepaint)};
        }
        std::printf("%s stroke: GUI thread %6.2f ms (prepare %5.2f, complete %5.2f; target under 8 ms), "
                    "submission to repaint %7.2f ms\n",
                    name, best.prepare + best.complete, best.prepare, best.complete, best.toRepaint);
    }
}
