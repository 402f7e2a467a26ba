// Times the colour workspace over a 4-megapixel photograph: a colour-map count and a highlight
// pass, each over an HLS and an RGB pair, and the time from setting a running pass's abort
// flag to the end of its thread. Every step runs on one core.
#include "bench/io/BestOf.h"
#include "engine/api/LmEngine.h"
#include "model/HighlightThread.h"
#include "ui/colourworkspace/ColourMapModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Vn::colour::channel;

// Keep on the left third, Delete on the middle one, Unassigned on the rest.
QImage statusesFor(QSize size)
{
    QImage statuses(size, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = statuses.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            row[x] = uchar(x < size.width() / 3       ? LmStatusKeep
                           : x < 2 * size.width() / 3 ? LmStatusDelete
                                                      : LmStatusUnassigned);
    }
    return statuses;
}

// A selection of every pair whose two values are both below 128.
QImage lowerQuarterSelected()
{
    QImage selection(256, 256, QImage::Format_Mono);
    selection.fill(0);
    for (int b = 0; b < 128; ++b)
        for (int a = 0; a < 128; ++a)
            selection.setPixel(a, b, 1);
    return selection;
}

void prepare(Set2DThread& pass, const QImage& colours, const QImage& statuses, channel first, channel second)
{
    pass.output = QImage(colours.size(), QImage::Format_Mono);
    pass.output.fill(0);
    pass.colourImage = &colours;
    pass.statusImage = statuses;
    pass.statusMask = LmStatusKeep | LmStatusUnassigned;
    pass.rect = colours.rect();
    pass.selection = lowerQuarterSelected();
    pass.firstChannel = first;
    pass.secondChannel = second;
    pass.abort = false;
    pass.passEnded = false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString path = QStringLiteral(TW_DATA_DIR "/photos/TwoWings.jpg");
    const QImage colours = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (colours.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QImage statuses = statusesFor(colours.size());
    std::printf("%s: %d x %d, %.1f megapixels\n", qPrintable(path), colours.width(), colours.height(),
                colours.width() * colours.height() / 1e6);

    const struct {
        const char* name;
        channel first, second;
    } pairs[] = {{"(hue, saturation)", channel::hue, channel::saturation}, {"(red, green)", channel::red, channel::green}};
    for (const auto& pair : pairs) {
        ColourMapModel model;
        model.hChannel = pair.first;
        model.vChannel = pair.second;
        const double count = bestOf(5, [&] {
            model.rebuild({colours, statuses, QImage()});
            return !model.bins().empty();
        });
        std::printf("colour-map count %-18s best %7.2f ms  (%zu bins)\n", pair.name, count, model.bins().size());

        Set2DThread pass;
        const double highlight = bestOf(5, [&] {
            prepare(pass, colours, statuses, pair.first, pair.second);
            pass.start();
            return pass.wait() && pass.passEnded;
        });
        std::printf("highlight pass   %-18s best %7.2f ms\n", pair.name, highlight);
    }

    // From setting the flag of a running pass to the end of its thread.
    Set2DThread pass;
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        prepare(pass, colours, statuses, channel::hue, channel::lightness);
        pass.start();
        QThread::msleep(5);
        QElapsedTimer timer;
        timer.start();
        pass.abort = true;
        pass.wait();
        latencies.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("abort to thread end               median %6.3f ms  worst %6.3f ms (%zu runs)\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
    return 0;
}
