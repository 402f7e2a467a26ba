// Times what the status array does on the GUI thread after every command and on every colour
// change, over a 4-megapixel working image: the statuses-present scan with the overlay copy
// (GmModel::refreshStatus) and the colour table rebuild (GmStatusArray::setColours).
#include "bench/model/ModelBench.h"
#include "engine/api/LmEngine.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    useOffscreenPlatform();
    QGuiApplication app(argc, argv);

    const int side = 2000; // 4,000,000 pixels, the largest working image at divisor 1
    QImage working(side, side, QImage::Format_ARGB32);
    working.fill(qRgb(128, 128, 128));
    LmEngine* engine = LmInit();
    LmImage* statuses = LmNewStatusImage(engine, side, side, int32_t(working.bytesPerLine()), LmFormatRgba8,
                                         working.constBits());
    if (!statuses) {
        std::fprintf(stderr, "no status image\n");
        return 1;
    }
    // Keep and Delete halves over Unassigned, no Blend: the scan finds three classes and so
    // reads every pixel (its worst case).
    for (int y = 0; y < side; ++y) {
        uchar* row = static_cast<uchar*>(statuses->data) + y * statuses->stride;
        for (int x = 0; x < side; ++x)
            row[x] = uchar(y < side / 3 ? LmStatusKeep : y < 2 * side / 3 ? LmStatusUnassigned : LmStatusDelete);
    }

    GmModel* model = GmModel::instance();
    model->setStatusImage(statuses);
    std::printf("%d x %d working image (target: under 5 ms each)\n", side, side);
    report("refreshStatus (scan and overlay copy)", 30, [&] { model->refreshStatus(); });
    report("setColours", 30, [&] { model->statusArray()->setColours(); });

    model->setStatusImage(nullptr);
    GmModel::destroyInstance();
    LmFinish(engine);
}
