/*
 * Derives the 8-bit display image, its pixmap and the reduced working image from a holder's master
 * pixels. The factories and the copying members settle the kind, the layout and the master view,
 * then call init, whose answer becomes valid_. For a 16-bit master the display image lies over
 * owned8_, so refreshDisplay can rewrite those bytes after markDirty; buildWorkspaceImage
 * refreshes first and then scales the display image. Copying in new pixels drops the working
 * image, which then has to be built again.
 */
#include "io/TwSourceImage.h"

#include "engine/api/LmEngine.h"
#include "io/EngineImageDescriptor.h"
#include "io/PixelConversion.h"
#include "io/SessionLog.h"

#include <cstring>

namespace {

bool isSixteenBitLayout(int layout) { return layout == LmFormatRgba16 || layout == LmFormatRgba16Half; }

} // namespace

QSize twWorkingSize(const QSize& imageSize, int divisor)
{
    // Rounding up by the remainder avoids adding to the side: 4001 at divisor 4 gives 1000 + 1 =
    // 1001, and 4000 gives 1000.
    const auto ceilDivide = [divisor](int side) { return side / divisor + (side % divisor != 0 ? 1 : 0); };
    return {ceilDivide(imageSize.width()), ceilDivide(imageSize.height())};
}

TwSourceImage::TwSourceImage(const QString& fileName) : fileName_(fileName) {}

TwSourceImage::TwSourceImage(const TwSourceImage& other) : TwSourceImage(other, other.layout_) {}

TwSourceImage::TwSourceImage(const TwSourceImage& other, int layout)
    : fileName_(other.fileName_), kind_(other.kind_), layout_(layout)
{
    // valid_ is still false here and becomes true only through init in one of the two calls below,
    // so a failed allocation or an unsupported layout pair leaves an invalid holder.
    if (!other.valid_ || !allocateLike(other))
        return;
    if (layout == other.layout_)
        copyPixelsFrom(other);
    else
        convertPixelsFrom(other);
}

bool TwSourceImage::allocateLike(const TwSourceImage& other)
{
    switch (kind_) {
    case Master16:
        view16_ = owned16_.allocate(other.view16_.width, other.view16_.height, 8) ? owned16_.view() : TwPixelView();
        return !view16_.isNull();
    case Buffer8:
        view8_ = owned8_.allocate(other.view8_.width, other.view8_.height, 4) ? owned8_.view() : TwPixelView();
        return !view8_.isNull();
    case QtImage:
        displayImage_ = QImage(other.displayImage_.size(), other.displayImage_.format());
        view8_ = {displayImage_.width(), displayImage_.height(), displayImage_.bits(),
                  qint32(displayImage_.bytesPerLine())};
        return !displayImage_.isNull();
    }
    return false;
}

TwSourceImage::~TwSourceImage() = default;

std::unique_ptr<TwSourceImage> TwSourceImage::overExternal8(const TwPixelView& pixels, const QString& fileName)
{
    std::unique_ptr<TwSourceImage> image(new TwSourceImage(fileName));
    if (!pixels.holds(4))
        return image;
    image->kind_ = Buffer8;
    image->external_ = true;
    image->layout_ = LmFormatRgba8;
    image->view8_ = pixels;
    image->valid_ = image->init();
    return image;
}

std::unique_ptr<TwSourceImage> TwSourceImage::overExternalHost16(const TwPixelView& pixels, const QString& fileName)
{
    std::unique_ptr<TwSourceImage> image(new TwSourceImage(fileName));
    if (!pixels.holds(8))
        return image;
    image->kind_ = Master16;
    image->external_ = true;
    image->layout_ = LmFormatRgba16Half;
    image->view16_ = pixels;
    image->valid_ = image->init();
    return image;
}

bool TwSourceImage::init()
{
    bool built = true;
    switch (kind_) {
    case Master16:
        if (!isSixteenBitLayout(layout_))
            break;
        // The 8-bit memory is kept when its size still fits, so copies of the display image
        // made before never point at freed memory.
        if (owned8_.view().width != view16_.width || owned8_.view().height != view16_.height)
            built = owned8_.allocate(view16_.width, view16_.height, 4);
        if (!built)
            break;
        view8_ = owned8_.view();
        twConvertImageTo8(view16_, layout_, view8_);
        // This QImage owns no pixels: it reads owned8_ in place, whose B, G, R, A bytes are
        // Format_ARGB32 on a little-endian machine.
        displayImage_ = QImage(view8_.pixels, view8_.width, view8_.height, view8_.bytesPerRow, QImage::Format_ARGB32);
        displayPixmap_ = QPixmap::fromImage(displayImage_);
        break;
    case Buffer8:
        displayImage_ = QImage(view8_.pixels, view8_.width, view8_.height, view8_.bytesPerRow, QImage::Format_ARGB32);
        displayPixmap_ = QPixmap::fromImage(displayImage_);
        break;
    case QtImage:
        displayPixmap_ = QPixmap::fromImage(displayImage_);
        // bits() gives the image pixels of its own if another QImage shares them, so the view is
        // taken from what it returns.
        view8_ = {displayImage_.width(), displayImage_.height(), displayImage_.bits(),
                  qint32(displayImage_.bytesPerLine())};
        break;
    }
    sessionLogLine(QStringLiteral("TwSourceImage::init ") + fileName_ + QStringLiteral(", (width, height) = (") +
                   QString::number(displayImage_.width()) + QStringLiteral(", ") +
                   QString::number(displayImage_.height()) + QStringLiteral(")"));
    return built;
}

void TwSourceImage::refreshDisplay()
{
    if (!dirty_ || kind_ != Master16 || !valid_)
        return;
    // displayImage_ lies over view8_ and sees the new bytes by itself; only the pixmap has to be
    // made again.
    if (twConvertImageTo8(view16_, layout_, view8_))
        displayPixmap_ = QPixmap::fromImage(displayImage_);
    dirty_ = false;
}

void TwSourceImage::resetWorkspace()
{
    workspaceImage_ = QImage();
    workspacePixmap_ = QPixmap();
    workspaceView_ = {};
}

bool TwSourceImage::buildWorkspaceImage(int divisor)
{
    if (!valid_)
        return false;
    // The order counts: scaling reads the display pixels, so they are brought up to date first,
    // and dropping the old working image early means a failure leaves none.
    refreshDisplay();
    resetWorkspace();
    if (divisor == 1) {
        // At divisor 1 the working image shares the display pixels, so a write through
        // workspaceView_ lands in view8_ as well.
        workspaceImage_ = displayImage_;
        workspacePixmap_ = displayPixmap_;
        workspaceView_ = view8_;
        return true;
    }
    const auto fail = [this, divisor](const QString& why) {
        sessionLogLine(QStringLiteral("TwSourceImage::buildWorkspaceImage ") + fileName_ +
                       QStringLiteral(": no working image at divisor ") + QString::number(divisor) +
                       QStringLiteral(", ") + why);
        resetWorkspace();
        return false;
    };
    // Tested before twWorkingSize, which would divide by zero.
    if (divisor < 1)
        return fail(QStringLiteral("not a divisor"));
    QImage reduced(twWorkingSize(displayImage_.size(), divisor), displayImage_.format());
    if (reduced.isNull())
        return fail(QStringLiteral("out of memory"));
    // constBits reads without detaching; bits() could move a shared displayImage_ to a copy that
    // view8_ does not point at.
    const int code = LmScaleImage(reduced.width(), reduced.height(), quint32(reduced.bytesPerLine()),
                                  twEngineFormatCode(reduced), reduced.bits(), displayImage_.width(),
                                  displayImage_.height(), quint32(displayImage_.bytesPerLine()),
                                  twEngineFormatCode(displayImage_), displayImage_.constBits(), nullptr, nullptr);
    if (code != LmOk)
        return fail(QStringLiteral("LmScaleImage answered ") + QString::number(code));
    workspaceImage_ = reduced;
    workspacePixmap_ = QPixmap::fromImage(workspaceImage_);
    // `reduced` still shares these pixels, so bits() detaches workspaceImage_ first; the view has
    // to point at the data it holds afterwards.
    workspaceView_ = {workspaceImage_.width(), workspaceImage_.height(), workspaceImage_.bits(),
                      qint32(workspaceImage_.bytesPerLine())};
    return true;
}

quint16 TwSourceImage::checksum() const
{
    if (!valid_)
        return 0;
    const TwPixelView& view = kind_ == Master16 ? view16_ : view8_;
    // The CRC covers `width` bytes, not pixels: at width 4000 that is the first 1000 pixels of an
    // 8-bit row or 500 of a 16-bit one. With height 3000 the sides give 4000 ^ 3000 = 1048
    // (0x0418), so a CRC of 0x1234 becomes 0x162C. Another byte count would no longer match sums
    // taken earlier.
    const quint16 crc = qChecksum(QByteArrayView(view.pixels, view.width), Qt::ChecksumIso3309);
    return quint16(crc ^ (view.width ^ view.height));
}

bool TwSourceImage::sameShapeAs(const TwSourceImage& other) const
{
    const TwPixelView& mine = kind_ == Master16 ? view16_ : view8_;
    const TwPixelView& theirs = other.kind_ == Master16 ? other.view16_ : other.view8_;
    return kind_ == other.kind_ && layout_ == other.layout_ && mine.width == theirs.width &&
           mine.height == theirs.height &&
           (kind_ != QtImage || displayImage_.format() == other.displayImage_.format());
}

bool TwSourceImage::copyPixelsFrom(const TwSourceImage& other)
{
    if (&other == this || !other.valid_ || !sameShapeAs(other))
        return false;
    const bool sixteen = kind_ == Master16;
    const TwPixelView& from = sixteen ? other.view16_ : other.view8_;
    const TwPixelView& to = sixteen ? view16_ : view8_;
    // Padding is left out, since the two views may differ in bytesPerRow; 100 pixels take 400 or
    // 800 bytes.
    const size_t rowBytes = size_t(from.width) * (sixteen ? 8 : 4);
    for (qint32 y = 0; y < from.height; ++y)
        std::memcpy(to.row(y), from.row(y), rowBytes);
    resetWorkspace();
    fileName_ = other.fileName_;
    valid_ = init();
    // init has just rebuilt the display from these pixels.
    dirty_ = false;
    return valid_;
}

bool TwSourceImage::convertPixelsFrom(const TwSourceImage& other)
{
    if (!other.valid_ || kind_ != Master16 || other.kind_ != Master16 || layout_ != LmFormatRgba16 ||
        other.layout_ != LmFormatRgba16Half || view16_.width != other.view16_.width ||
        view16_.height != other.view16_.height)
        return false;
    twConvertHostToFullScale(other.view16_, view16_);
    resetWorkspace();
    fileName_ = other.fileName_;
    valid_ = init();
    // Left dirty, unlike after copyPixelsFrom, so the next refreshDisplay converts view16_ again
    // as it then stands.
    dirty_ = true;
    return valid_;
}
