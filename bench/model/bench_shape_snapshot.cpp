// Times the mask and status-snapshot passes of a patch that covers a 2560 x 1600 working
// image: rasterising its polygon (target under 20 ms), and the comparison with the status
// image and the copy between overlapping snapshots that the status overlay runs per patch
// after every command (targets under 5 ms each).
#include "bench/model/ModelBench.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Polygon.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// A closed polygon patch, enough to capture the statuses under it.
class PolygonPatch : public GmRegion {
public:
    explicit PolygonPatch(const QPolygonF& vertices)
        : polygon_(vertices.first(), tw::Polygon::Closed)
    {
        for (qsizetype i = 1; i < vertices.size(); ++i)
            polygon_.addVertex(vertices[i]);
    }
    Shape* shape() override { return &polygon_; }
    void activate() override {}
    void shapeEdited() override {}
    void beginInEngine() override {}
    QVariant toVariant() const override { return polygon_.toVariant(); }

private:
    tw::Polygon polygon_;
};

} // namespace

int main(int argc, char** argv)
{
    ModelBenchRun run(argc, argv);

    const QSize size(2560, 1600);
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    QImage pixels(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x + y) & 0xff));
    pixels.save(path);
    if (!openThroughModel(run.thread, path))
        return 1;
    if (run.model->resolution() != 1) {
        run.model->setResolution(1);
        waitUntilIdle(run.thread);
    }
    std::printf("%d x %d working image (divisor %d)\n", size.width(), size.height(), run.model->resolution());

    // A slanted quadrilateral over the whole picture, and a second patch over most of it.
    const QPolygonF covering{{-20, -10}, {2590, -30}, {2570, 1620}, {-5, 1610}};
    PolygonPatch patch(covering);
    PolygonPatch other(covering.translated(40, 30));
    const QPen noPen(Qt::NoPen);
    const QBrush solid(Qt::color1, Qt::SolidPattern);
    report("rasterise (target under 20 ms)", 10, [&] { delete patch.shape()->rasterise(noPen, solid); });

    if (!patch.maskImage() || !other.maskImage() || !run.model->statusImage()) {
        std::fprintf(stderr, "no mask or no status image\n");
        return 1;
    }
    PixelState& snapshot = *patch.shape()->pixelState();
    PixelState::capture(*run.model, patch);
    PixelState::capture(*run.model, other);
    const QImage& statuses = *run.model->statusImage();
    // Nothing changed since the capture: the comparison reads every pixel.
    bool stale = false;
    report("differs (target under 5 ms)", 30, [&] { stale |= snapshot.differs(statuses); });
    report("copyOverlap (target under 5 ms)", 30,
           [&] { PixelState::copyOverlap(*other.shape()->pixelState(), snapshot); });
    report("capture", 30, [&] { PixelState::capture(*run.model, patch); });
    if (stale)
        std::fprintf(stderr, "the snapshot should be current\n");

    patch.shape()->dropPixelState();
    other.shape()->dropPixelState();
    return stale ? 1 : 0;
}
