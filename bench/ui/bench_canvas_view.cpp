// Times what moves the whole view over a 4-megapixel photograph on the Workspace tab: full
// repaints at fit, 100 % and 400 % (with and without object edges), a Hand Tool pan with the
// navigator following, zoom steps, and the whole-image repaint the model asks for after every
// command. Target: median under 16 ms; with object edges under 16 ms at 100 % and 400 % and
// under 33 ms at fit.
#include "bench/ui/CanvasBench.h"

#include "ui/tools/PanTool.h"

#include <QMouseEvent>

namespace {

// A mouse event at a screen position.
void send(GmZoomWidget* canvas, QEvent::Type type, QPoint global, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, canvas->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

void placeView(CanvasBench& bench, double zoom)
{
    if (zoom == 0) {
        bench.fit();
    } else {
        bench.zoomTo(zoom);
        bench.centreOn(QPoint(1280, 800));
    }
}

void fullRepaints(CanvasBench& bench, const char* name, double zoom, const QString& frame)
{
    placeView(bench, zoom);
    FrameTimes frames;
    for (int i = 0; i < 40; ++i)
        frames.time([&] { bench.canvas()->update(); });
    frames.print(name);
    bench.saveFrame(frame);
}

} // namespace

int main(int argc, char** argv)
{
    prepareCanvasBench();
    QApplication app(argc, argv);
    CanvasBench bench;
    if (!bench.open(QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg")))
        return 1;
    if (!bench.analyse())
        std::printf("the analysis failed: no object edges\n");
    PanTool hand;
    hand.installSlot();
    QObject::connect(&hand, &PanTool::tellPan, bench.view, &ImageView::panImageViewportSlot);

    for (bool edges : {false, true}) {
        bench.showEdges(edges);
        const char* suffix = edges ? "_edges" : "";
        fullRepaints(bench, edges ? "full repaint, fit, edges" : "full repaint, fit", 0,
                     QStringLiteral("bench_canvas_view_fit%1").arg(suffix));
        fullRepaints(bench, edges ? "full repaint, 100 %, edges" : "full repaint, 100 %", 1.0,
                     QStringLiteral("bench_canvas_view_100%1").arg(suffix));
        fullRepaints(bench, edges ? "full repaint, 400 %, edges" : "full repaint, 400 %", 4.0,
                     QStringLiteral("bench_canvas_view_400%1").arg(suffix));
    }
    bench.showEdges(false);

    // The Hand Tool drags 100 steps of 20 pixels at 100 %, 50 to the left and 50 back; the
    // navigator follows.
    placeView(bench, 1.0);
    bench.view->workspace()->horizontalScrollBar()->setValue(0);
    CanvasBench::settle();
    GmZoomWidget* canvas = bench.canvas();
    QPoint pointer = bench.viewport()->mapToGlobal(QPoint(1200, 500));
    send(canvas, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    FrameTimes pan;
    for (int i = 0; i < 100; ++i) {
        pan.time([&] {
            pointer += QPoint(i < 50 ? -20 : 20, 0);
            send(canvas, QEvent::MouseMove, pointer, Qt::LeftButton);
        });
    }
    send(canvas, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    pan.print("Hand Tool pan, 100 steps of 20 px, 100 %");
    bench.saveFrame(QStringLiteral("bench_canvas_view_pan"));

    // Zoom steps in and out around 100 %, each to the painted frame.
    placeView(bench, 1.0);
    FrameTimes zooms;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 4; ++i)
            zooms.time([&] { bench.navigator->zoomInSlot(); });
        for (int i = 0; i < 4; ++i)
            zooms.time([&] { bench.navigator->zoomOutSlot(); });
    }
    zooms.print("zoom steps around 100 %");

    // The overlay refresh after a command: a new overlay and a whole-image repaint.
    for (double zoom : {0.0, 1.0}) {
        placeView(bench, zoom);
        FrameTimes refreshes;
        for (int i = 0; i < 40; ++i)
            refreshes.time([&] { GmModel::instance()->refreshStatus(); });
        refreshes.print(zoom == 0 ? "status refresh + whole-image rectDirty, fit"
                                  : "status refresh + whole-image rectDirty, 100 %");
    }
    return 0;
}
