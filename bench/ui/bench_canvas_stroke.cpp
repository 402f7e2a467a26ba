// Times brush strokes on the canvas over a 4-megapixel photograph: for each move of a Keep
// Exact stroke, the time from the mouse event to the painted frame, at zoom 1 and fitted, with and
// without a colour highlight and object edges. Target: median under 4 ms, 95th percentile under
// 16 ms.
#include "bench/ui/CanvasBench.h"

#include "ui/tools/BrushingTool.h"
#include "ui/tools/MaskBrushes.h"

#include <QMouseEvent>
#include <QRegularExpression>

#include <cmath>

namespace {

void send(GmZoomWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// One stroke of 500 moves sweeping the visible part of the canvas in a wave.
void stroke(CanvasBench& bench, int size, const char* scenario, const QString& frameName)
{
    BrushingTool::setBrushSize(size);
    GmZoomWidget* canvas = bench.canvas();
    const QRect visible = canvas->visibleRegion().boundingRect() & canvas->imageRect();
    const auto pointAt = [&](int i) {
        const double t = i / 499.0;
        return QPoint(visible.left() + int(visible.width() * (0.1 + 0.8 * t)),
                      visible.top() + int(visible.height() * (0.5 + 0.35 * std::sin(t * 12.0))));
    };
    send(canvas, QEvent::MouseMove, pointAt(0), Qt::NoButton);
    send(canvas, QEvent::MouseButtonPress, pointAt(0), Qt::LeftButton);
    CanvasBench::settle();
    FrameTimes frames;
    for (int i = 1; i < 500; ++i)
        frames.time([&] { send(canvas, QEvent::MouseMove, pointAt(i), Qt::LeftButton); });
    frames.print(scenario);
    bench.saveFrame(frameName);
    send(canvas, QEvent::MouseButtonRelease, pointAt(499), Qt::NoButton);
    waitUntilIdle(bench.thread); // the stroke's selection, before the next stroke is timed
}

} // namespace

int main(int argc, char** argv)
{
    prepareCanvasBench();
    QApplication app(argc, argv);
    CanvasBench bench;
    if (!bench.openAnalysedPhotograph())
        return 1;
    KeepExactTool brush(bench.tools->context());
    brush.installSlot();

    struct View {
        const char* name;
        bool fit;
    };
    struct Layers {
        const char* name;
        bool highlight, edges;
    };
    for (const View view : {View{"zoom 1", false}, View{"fit", true}}) {
        for (const Layers layers : {Layers{"overlay", false, false}, Layers{"overlay+highlight", true, false},
                                    Layers{"overlay+highlight+edges", true, true}}) {
            bench.showHighlight(layers.highlight);
            bench.showEdges(layers.edges);
            if (view.fit) {
                bench.fit();
            } else {
                bench.zoomTo(1.0);
                bench.centreOn(QPoint(1280, 800));
            }
            for (int size : {40, 200}) {
                const QString scenario = QStringLiteral("%1, %2, size %3").arg(view.name, layers.name).arg(size);
                QString frame = QStringLiteral("bench_canvas_stroke_%1").arg(scenario);
                frame.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                stroke(bench, size, qPrintable(scenario), frame);
            }
        }
    }
    return 0;
}
