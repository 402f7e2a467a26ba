// Stored patches and forced edges as outside input: each input is decoded as a QVariant the
// way a project file stores one (QDataStream, through the bounded reader) and rebuilt by its
// "type"; whatever is built is rasterised, hit-tested, compared with a status image and stored
// again, over a small open image at a working divisor of 2.
#include "io/BoundedVariantReader.h"
#include "io/TwSourceImage.h"
#include "model/ArrowTarget.h"
#include "model/GmModel.h"
#include "model/Shape.h"
#include "tests/fuzz/QuietApplication.h"

#include <QImage>
#include <QPen>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The document's members that opening an image sets.
struct GmModelTestAccess {
    static void setImage(TwSourceImage* source, int divisor)
    {
        GmModel::instance()->sourceImage_ = source;
        GmModel::instance()->resolution_ = divisor;
    }
};

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kDivisor = 2;
// Stored brushed patches carry their mask; larger ones than this are refused unread.
constexpr qint64 kMaxMaskPixels = 64 * 64;

QImage* statusImage = nullptr;
// The open image, kept for the whole run.
TwSourceImage* sourceImage = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQuietApplication("fuzz_arrow_targets"); // masks are bitmaps

    static std::array<uchar, kWidth * kHeight * 4> pixels{};
    pixels.fill(200);
    TwPixelView view;
    view.width = kWidth;
    view.height = kHeight;
    view.pixels = pixels.data();
    view.bytesPerRow = kWidth * 4;
    sourceImage = TwSourceImage::overExternal8(view, QStringLiteral("fuzz.png")).release();
    GmModelTestAccess::setImage(sourceImage, kDivisor);

    statusImage = new QImage((kWidth + 1) / kDivisor, (kHeight + 1) / kDivisor, QImage::Format_Indexed8);
    statusImage->setColorCount(256);
    for (int y = 0; y < statusImage->height(); ++y)
        for (int x = 0; x < statusImage->width(); ++x)
            statusImage->scanLine(y)[x] = uchar((x * 7 + y * 3) & 0x3f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QVariant stored;
    readBoundedVariant(bytes, stored, nullptr, QDataStream::Qt_6_4, kMaxMaskPixels);

    std::unique_ptr<ArrowTarget> target(ArrowTarget::fromVariant(stored));
    if (!target)
        return 0;
    Shape* shape = target->shape();
    const QRectF bounds = shape->boundingRect();
    std::unique_ptr<QImage> mask(shape->rasterise(Qt::NoPen, Qt::color1));
    for (const QPointF& point : {bounds.topLeft(), bounds.center(), bounds.bottomRight(), QPointF(3, 4)}) {
        shape->contains(point);
        shape->handleAt(point);
    }
    shape->pixelState()->init(*shape, QPen(Qt::color1, kDivisor), Qt::color1);
    shape->pixelState()->differs(*statusImage);
    target->toVariant();
    return 0;
}
