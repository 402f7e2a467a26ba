// The holder in a project file: a map whose pixels travel as a QImage (kind 0) or as the
// bytes of an RGBA PNG file made and read in memory (kinds 1 and 2), so that a 16-bit
// master comes back bit for bit. The PNG holds the values as they are in memory, only in
// the file's channel order: a host-scale master keeps its 0..32768 values, and the map's
// layout says how to take them.
#include "io/TwSourceImage.h"

#include "engine/api/LmEngine.h"
#include "io/SessionLog.h"
#include "io/TwPngReader.h"
#include "io/TwPngWriter.h"

#include <QBuffer>

#include <new>

namespace {

struct MapKeys {
    const QString valid = QStringLiteral("valid_");
    const QString fileName = QStringLiteral("filename_");
    const QString layout = QStringLiteral("format_");
    const QString kind = QStringLiteral("imageMaster_");
    const QString pixels = QStringLiteral("imageImage_");
};

const MapKeys& keys()
{
    static const MapKeys made;
    return made;
}

// The layouts each kind of holder has.
bool kindHasLayout(TwSourceImage::Kind kind, int layout)
{
    switch (kind) {
    case TwSourceImage::QtImage:
    case TwSourceImage::Buffer8:
        return layout == LmFormatRgba8;
    case TwSourceImage::Master16:
        return layout == LmFormatRgba16 || layout == LmFormatRgba16Half;
    }
    return false;
}

} // namespace

QVariantMap TwSourceImage::toVariant(const TwWriteProgress& progress) const
{
    QVariantMap map{{keys().valid, valid_},
                    {keys().fileName, fileName_},
                    {keys().layout, layout_},
                    {keys().kind, qint32(kind_)}};
    if (kind_ == QtImage) {
        // Pixels of the map's own: a shared image would make the holder's next write to its
        // pixels (a revert) move them away from the engine's descriptors.
        const QImage pixels = displayImage_.copy();
        if (pixels.isNull() != displayImage_.isNull())
            return {};
        map.insert(keys().pixels, pixels);
        return map;
    }
    if (!valid_)
        return map;
    const bool sixteen = kind_ == Master16;
    const TwPixelView& pixels = sixteen ? view16_ : view8_;
    QByteArray png;
    QString why;
    try {
        // Room for the pixels unpacked, which the compressed file stays below: the buffer
        // never moves while it fills.
        png.reserve(qsizetype(pixels.width) * pixels.height * (sixteen ? 8 : 4) + pixels.height + 4096);
    } catch (const std::bad_alloc&) {
        // It grows as it fills instead.
    }
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!twWritePngRgba(buffer, pixels, sixteen ? 16 : 8, &why, progress)) {
        sessionLogLine(QStringLiteral("TwSourceImage::toVariant ") + fileName_ + QStringLiteral(": ") + why);
        return {};
    }
    map.insert(keys().pixels, png);
    return map;
}

TwSourceImage::TwSourceImage(const QVariantMap& map, qint64 pixelLimit)
    : fileName_(map.value(keys().fileName).toString()),
      kind_(map.contains(keys().kind) ? Kind(map.value(keys().kind).toInt()) : QtImage),
      layout_(map.contains(keys().layout) ? map.value(keys().layout).toInt() : LmFormatRgba8)
{
    if (!map.value(keys().valid).toBool())
        loadError_ = QStringLiteral("the project holds no valid image");
    else if (!kindHasLayout(kind_, layout_))
        loadError_ = QStringLiteral("kind %1 with layout %2 is no image").arg(qint32(kind_)).arg(layout_);
    else
        valid_ = decodeProjectPixels(map.value(keys().pixels), pixelLimit) && init();
}

bool TwSourceImage::decodeProjectPixels(const QVariant& pixels, qint64 pixelLimit)
{
    switch (kind_) {
    case QtImage: {
        QImage image = pixels.value<QImage>();
        if (image.isNull() || qint64(image.width()) * image.height() > pixelLimit) {
            loadError_ = QStringLiteral("no image within the size limit");
            return false;
        }
        // Whatever format the image came back in, the rest of the program reads ARGB32.
        if (image.format() != QImage::Format_ARGB32)
            image = std::move(image).convertToFormat(QImage::Format_ARGB32);
        displayImage_ = std::move(image);
        return !displayImage_.isNull();
    }
    case Master16:
        if (!decodeProjectPng(pixels.toByteArray(), 16, owned16_, pixelLimit))
            return false;
        view16_ = owned16_.view();
        return true;
    case Buffer8:
        if (!decodeProjectPng(pixels.toByteArray(), 8, owned8_, pixelLimit))
            return false;
        view8_ = owned8_.view();
        return true;
    }
    return false;
}

bool TwSourceImage::decodeProjectPng(const QByteArray& png, int bitDepth, TwOwnedBuffer& into, qint64 pixelLimit)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    TwPngReader reader(buffer, pixelLimit);
    if (!reader.readHeader()) {
        loadError_ = reader.errorText();
        return false;
    }
    const TwPngReader::Header& header = reader.header();
    if (header.bitDepth != bitDepth || header.colourType != TwPngReader::Rgba) {
        loadError_ = QStringLiteral("the pixels are no %1-bit RGBA PNG").arg(bitDepth);
        return false;
    }
    if (!into.allocate(header.width, header.height, bitDepth == 16 ? 8 : 4)) {
        loadError_ = QStringLiteral("out of memory");
        return false;
    }
    if (!reader.readBgra(into.view())) {
        loadError_ = reader.errorText();
        into.release();
        return false;
    }
    return true;
}
