// Opens, analyses, paints, cuts out and closes a photograph 20 times in one run, as a user
// working through a folder of pictures does, and reports the process's resident memory after
// each cycle. Memory given back after an image is closed keeps the run flat: target, the
// resident size after the last cycle within 1.5 times that after the first.
#include "bench/model/ModelBench.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "model/commands/LmCmdSelect.h"

#include <QEventLoop>
#include <QFile>
#include <QPainter>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kCycles = 20;

// The resident size in megabytes.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// A wide stroke along a line of the working image, as the brush tool leaves it.
GmBrushing* stroke(QPointF from, QPointF to)
{
    auto* brushing = new GmBrushing(Qt::green);
    {
        QPainter painter(&brushing->brushing());
        painter.setPen(QPen(Qt::color1, 60, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, to);
    }
    brushing->brushing().setBoundingReducedRect(QRectF(from, to).normalized().adjusted(-30, -30, 30, 30));
    return brushing;
}

} // namespace

int main(int argc, char** argv)
{
    ModelBenchRun run(argc, argv);
    const QString path = QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg");

    double first = 0;
    double last = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        // The opening waits for the session's first analysis too.
        if (!openThroughModel(run.thread, path))
            return 1;
        const QSize working = run.model->sourceImage()->workspaceImage().size();
        const double w = working.width();
        const double h = working.height();
        run.thread.submitCommand(new LmCmdSelect(run.model, stroke({w * 0.4, h * 0.3}, {w * 0.6, h * 0.7}),
                                                 LmStatusUnassigned, LmStatusKeep, 1, 0, 1));
        run.thread.submitCommand(new LmCmdSelect(run.model, stroke({w * 0.05, h * 0.05}, {w * 0.95, h * 0.05}),
                                                 LmStatusUnassigned, LmStatusDelete, 1, 0, 1));
        run.thread.submitCommand(new LmCmdGenerateMask(run.model));
        waitUntilIdle(run.thread);
        run.model->closeImage();
        waitUntilIdle(run.thread);
        last = residentMegabytes();
        if (cycle == 1)
            first = last;
        std::printf("cycle %2d  resident %7.1f MB\n", cycle, last);
    }
    std::printf("after the first cycle %.1f MB, after the last %.1f MB: %.2f times (target at most 1.5)\n", first, last,
                last / first);
    return last <= 1.5 * first ? 0 : 2;
}
