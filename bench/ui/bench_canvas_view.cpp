// Times what moves the whole view over a 4-megapixel photograph on the Workspace tab: full
// repaints at fit, 100 % and 400 % (with and without object edges), a Hand Tool pan with the
// navigator following, zoom steps, and the whole-image repaint the model asks for after every
// command. Target: median under 16 ms; with object edges under 16 ms at 100 % and 400 % and
// under 33 ms at fit.
#include "bench/ui/CanvasBench.h"

#include "model/EdgePolylines.h"
#include "ui/tools/PanTool.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// A mouse event at a screen position.
void send(GmZoomWidget* canvas, QEvent::Type type, QPoint global, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, canvas->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// Outlines of the size the engine traces in a busy photograph: a ring of 24 points in every
// 10 x 10 cell of the image, `count` of them.
EdgePolylines syntheticOutlines(int count, QSize image)
{
    EdgePolylines edges;
    const int columns = image.width() / 10;
    for (int i = 0; i < count; ++i) {
        const QPointF centre(5 + 10 * (i % columns), 5 + 10 * (i / columns));
        EdgePolyline outline;
        for (int k = 0; k < 24; ++k) {
            const double angle = k * 2 * M_PI / 24;
            const double radius = 3.5 + (k % 3);
            outline.points.append(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)));
        }
        outline.bounds = outline.points.boundingRect();
        edges.bounds = edges.bounds.united(outline.bounds);
        edges.list.append(outline);
    }
    return edges;
}

// Draws the outlines one call each for a 1280 x 1024 view at the zoom: what the canvas pays
// once per zoom for its edge layer, or per repaint at zooms too large for one.
void timeEdgeLayer(const EdgePolylines& edges, double zoom, const char* name)
{
    QImage frame(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    FrameTimes frames;
    for (int i = 0; i < 20; ++i) {
        frames.time([&] {
            QPainter painter(&frame);
            painter.scale(zoom, zoom);
            painter.setPen(QPen(Qt::blue, 0));
            drawEdgePolylines(edges, &painter, painter.worldTransform().inverted().mapRect(QRectF(frame.rect())));
        });
    }
    frames.print(name);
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
    if (!bench.openAnalysedPhotograph())
        return 1;
    PanTool hand(bench.tools->context());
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

    const EdgePolylines synthetic = syntheticOutlines(40000, QSize(2560, 1600));
    timeEdgeLayer(synthetic, 0.5, "edges drawn directly, 40,000 synthetic, fit");
    timeEdgeLayer(synthetic, 1.0, "edges drawn directly, 40,000 synthetic, 100 %");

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
