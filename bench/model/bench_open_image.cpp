// Opens a 4-megapixel photograph through the document model and reports how long it takes until
// the engine session has begun and until the first analysis has ended, and the GUI thread's work
// meanwhile: the setImage call itself (it makes the output image, a copy of the source) and the
// longest single stretch after it (all engine work runs on the command thread; the
// working-image reduction is the largest GUI-thread step). Target: well under 100 ms.
#include "bench/model/ModelBench.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct OpenTimes {
    double setImageCall = 0;
    double begun = -1;
    double analysed = -1;
    double longestStretch = 0; // after setImage returned
};


OpenTimes openOnce(GmModel* model, std::unique_ptr<TwSourceImage> image)
{
    OpenTimes times;
    // A zero-interval timer runs whenever the event loop is free: the longest gap between two
    // of its runs is the longest stretch the GUI thread spent on anything else.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    QEventLoop loop;
    QObject context;
    QObject::connect(model, &GmModel::sessionHasBegun, &context, [&] {
        times.begun = clock.nsecsElapsed() / 1e6;
        model->segmentation()->startAnalysis(); // as the edge-finding panel does
    });
    QObject::connect(model, &GmModel::smegChanged, &context, [&] {
        const LmSession* result = model->segmentation()->result();
        if (times.begun >= 0 && result && result->analysed) {
            times.analysed = clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });

    clock.start();
    probe.start(0);
    model->setImage(GmSession::ResetSettings, image.release(), nullptr);
    times.setImageCall = clock.nsecsElapsed() / 1e6;
    loop.exec();
    probe.stop();
    times.longestStretch = double(longestGap) / 1e6;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    ModelBenchRun run(argc, argv);

    const char* path = TW_DATA_DIR "/photos/LadyBird.jpg";
    // The best of a few rounds: the machine is shared, and the first touch of fresh memory costs.
    OpenTimes best{1e9, 1e9, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(path);
        if (!image->isValid()) {
            std::fprintf(stderr, "cannot read %s\n", path);
            return 1;
        }
        const OpenTimes t = openOnce(run.model, std::move(image));
        best = {std::min(best.setImageCall, t.setImageCall), std::min(best.begun, t.begun),
                std::min(best.analysed, t.analysed), std::min(best.longestStretch, t.longestStretch)};
        run.model->closeImage();
        waitUntilIdle(run.thread);
    }

    std::printf("LadyBird.jpg 2560 x 1600, divisor %d (best of 3 openings)\n", run.model->resolution());
    std::printf("setImage call (makes the output image) %7.1f ms\n", best.setImageCall);
    std::printf("to sessionHasBegun()                  %8.1f ms\n", best.begun);
    std::printf("to the end of the first analysis      %8.1f ms\n", best.analysed);
    std::printf("longest GUI-thread stretch after it   %8.1f ms  (target well under 100 ms)\n", best.longestStretch);
}
