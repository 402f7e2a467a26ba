#include "model/GmStatusArray.h"

#include "io/TwSourceImage.h"
#include "model/GmColor.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Shape.h"
#include "model/TwAppPrefs.h"
#include "model/LorimatThread.h"
#include "model/commands/EditingCommands.h"
#include "model/commands/UndoCommands.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kAllClasses = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;
constexpr QRgb kTransparentWhite = 0x00ffffff;
// The alpha the highlight keeps even at mask opacity 0.
constexpr float kHighlightAlpha = 0.85f;

QColor preferenceColour(TwAppPrefs::ColorIndex index)
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return prefs ? prefs->color(index)->current : QColor();
}

// The OR of the status bytes from the top left up to the first pixel at which all four
// classes have been seen. Rows are taken eight bytes at a time; only the word holding the
// stopping pixel is walked byte by byte.
LmStatusSet scanPresentStatuses(const QImage& statuses)
{
    uint8_t seen = 0;
    const int width = statuses.width();
    for (int y = 0; y < statuses.height(); ++y) {
        const uchar* row = statuses.constScanLine(y);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            word |= word >> 32;
            word |= word >> 16;
            word |= word >> 8;
            if (((seen | uint8_t(word)) & kAllClasses) == kAllClasses)
                break;
            seen |= uint8_t(word);
        }
        for (; x < width; ++x) {
            seen |= row[x];
            if ((seen & kAllClasses) == kAllClasses)
                return seen;
        }
    }
    return seen;
}

} // namespace

GmStatusArray::GmStatusArray(GmModel* model)
    : model_(model)
{
    connect(&set1D_, &QThread::finished, this, &GmStatusArray::threadFinished);
    connect(&set2D_, &QThread::finished, this, &GmStatusArray::threadFinished);
    connect(model_, &GmModel::maskOpacityChanged, this, &GmStatusArray::opacityChanged);
    if (TwAppPrefs* prefs = TwAppPrefs::instance()) {
        for (auto index : {TwAppPrefs::KeepMask, TwAppPrefs::DeleteMask, TwAppPrefs::BlendMask,
                           TwAppPrefs::PatchProtection})
            connect(prefs->color(index), &GmColor::colorChanged, this, &GmStatusArray::setColours);
        connect(prefs->color(TwAppPrefs::ColorWorkspaceHighlight), &GmColor::colorChanged, this,
                &GmStatusArray::highlightColourChanged);
    }
}

GmStatusArray::~GmStatusArray()
{
    set1D_.stop();
    set2D_.stop();
}

QRgb GmStatusArray::colourWithOpacity(const QColor& colour, qreal a)
{
    const qreal m = GmModel::instance()->maskOpacity();
    const qreal x = a + m * (1 - a);
    float h, s, v;
    colour.getHsvF(&h, &s, &v);
    return QColor::fromHsvF(h, s * std::sqrt(x), v, x).rgba();
}

QList<QRgb> GmStatusArray::colourTable() const
{
    QList<QRgb> table(256, 0);
    table[LmStatusKeep] = colourWithOpacity(preferenceColour(TwAppPrefs::KeepMask), 0);
    table[LmStatusDelete] = colourWithOpacity(preferenceColour(TwAppPrefs::DeleteMask), 0);
    table[LmStatusBlend] = colourWithOpacity(preferenceColour(TwAppPrefs::BlendMask), 0);
    table[LmStatusProtected] = colourWithOpacity(preferenceColour(TwAppPrefs::PatchProtection), 0);
    table[0] = colourWithOpacity(Qt::white, 0);
    // Protection wins over the class; the forced-edge bit and the working marks never change
    // a colour.
    for (int i = 15; i < 256; ++i)
        table[i] = (i & LmStatusProtected) ? table[LmStatusProtected] : table[i & 0x0f];
    return table;
}

void GmStatusArray::wrapStatusBuffer()
{
    // A fresh wrapper each time: a QImage over the engine's buffer must never detach into a
    // copy of its own, or writes through it would stop reaching the engine.
    statusImage_ = QImage(static_cast<uchar*>(statusImageHandle_->data), statusImageHandle_->width,
                          statusImageHandle_->height, statusImageHandle_->stride, QImage::Format_Indexed8);
}

void GmStatusArray::setColours()
{
    const QList<QRgb> table = colourTable();
    if (statusImageHandle_) {
        wrapStatusBuffer();
        statusImage_.setColorTable(table);
    }
    // The overlay keeps the statuses of its last rebuild (taken while no command ran); only its
    // colours change here, so this never reads the engine's buffer while a command writes it.
    if (!overlay_.isNull())
        overlay_.setColorTable(table);
    if (!highlightImage_.isNull())
        highlightImage_.setColor(1, colourWithOpacity(highlightColour_, kHighlightAlpha));
    model_->signalDirtyImageSlot(GmModel::PatchPreviewCurrent);
}

void GmStatusArray::opacityChanged()
{
    setColours();
}

void GmStatusArray::highlightColourChanged(QColor colour)
{
    highlightColour_ = colour;
    if (!highlightImage_.isNull())
        highlightImage_.setColor(1, colourWithOpacity(colour, kHighlightAlpha));
    model_->signalActiveRegionDirty();
}

void GmStatusArray::updatePresentStatuses()
{
    const LmStatusSet present = statusImage_.isNull() ? 0 : scanPresentStatuses(statusImage_);
    if (present != presentStatuses_) {
        presentStatuses_ = present;
        emit statusesPresentChanged(present);
    }
    overlay_ = statusImage_.copy();
    emit statusChanged();
}

void GmStatusArray::setStatusImage(LmImage* handle)
{
    if (presentStatuses_ != 0) {
        presentStatuses_ = 0;
        emit statusesPresentChanged(0);
    }
    statusImageHandle_ = handle;
    if (!handle) {
        stopWorkers();
        dropPassOutputs();
        statusImage_ = QImage();
        highlightImage_ = QImage();
        return;
    }
    wrapStatusBuffer();
    highlightImage_ = QImage(statusImage_.size(), QImage::Format_Mono);
    highlightImage_.setColorTable({kTransparentWhite, kTransparentWhite});
    highlightImage_.fill(0);
    // The engine has just made the status image: no command is writing it.
    overlay_ = statusImage_.copy();
    setColours();
    submitPendingStatuses();
}

void GmStatusArray::restoreStatuses(const QImage& statuses)
{
    pendingStatuses_ = statuses;
    if (statusImage_.isNull())
        return;
    submitPendingStatuses();
}

void GmStatusArray::submitPendingStatuses()
{
    if (pendingStatuses_.isNull())
        return;
    submitToCommandThread(new LmCmdSetStatus(model_, pendingStatuses_));
    // The restored statuses are where the history starts: Undo must never take them back.
    submitToCommandThread(new LmCmdClearUndoRedo(model_));
    pendingStatuses_ = QImage();
}

void GmStatusArray::markValidPreview(GmRegion* region)
{
    const PixelState& state = *region->shape()->pixelState();
    if (!statusImageHandle_ || statusImage_.isNull() || state.blendOptsDiffer(region->blending().bos_) ||
        state.differs(statusImage_))
        return;
    // differs() has checked that the mask lies inside the status image. The mark goes straight
    // into the engine's buffer (not through the wrapping QImage, which might detach).
    const QImage& mask = *state.image();
    const QPoint offset = mask.offset();
    auto* buffer = static_cast<uchar*>(statusImageHandle_->data);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* maskRow = mask.constScanLine(y);
        uchar* statusRow = buffer + qsizetype(offset.y() + y) * statusImageHandle_->stride + offset.x();
        for (int x = 0; x < mask.width(); ++x) {
            if (maskRow[x])
                statusRow[x] |= LmStatusWorkMarkA;
        }
    }
}

int GmStatusArray::statusAt(const QPoint& point) const
{
    if (statusImage_.isNull() || !statusImage_.rect().contains(point))
        return -1;
    return statusImage_.constScanLine(point.y())[point.x()];
}

void GmStatusArray::stopWorkers()
{
    set1D_.stop();
    set2D_.stop();
}

void GmStatusArray::publishPassOutputs()
{
    for (HighlightThread* worker : {static_cast<HighlightThread*>(&set1D_), static_cast<HighlightThread*>(&set2D_)}) {
        if (!worker->outputPending || !worker->passEnded)
            continue;
        // The pass is over; wait() only lets the thread finish its exit.
        worker->wait();
        highlightImage_ = std::move(worker->output);
        worker->output = QImage();
        worker->outputPending = false;
        // The colour may have changed while the pass ran.
        highlightImage_.setColor(1, colourWithOpacity(highlightColour_, kHighlightAlpha));
    }
}

void GmStatusArray::dropPassOutputs()
{
    for (HighlightThread* worker : {static_cast<HighlightThread*>(&set1D_), static_cast<HighlightThread*>(&set2D_)}) {
        worker->output = QImage();
        worker->outputPending = false;
    }
}

bool GmStatusArray::prepareHighlight(HighlightThread& worker, LmStatusSet statusMask)
{
    TwSourceImage* source = model_->sourceImage();
    if (!source || highlightImage_.isNull())
        return false;
    stopWorkers();
    // The stopped pass's partial output stays where the next pass does not write.
    publishPassOutputs();
    source->refreshDisplay();
    if (source->workspaceImage().isNull())
        source->buildWorkspaceImage(model_->resolution());
    // Within the active patch's mask, or over the whole working image.
    GmRegion* patch = model_->activeRegion();
    const QImage* mask = patch ? patch->maskImage() : nullptr;
    if (mask && !mask->isNull()) {
        worker.rect = mask->rect().translated(mask->offset());
        worker.mask = *mask;
    } else {
        worker.rect = source->workspaceImage().rect();
        worker.mask = QImage();
    }
    worker.abort = false;
    worker.passEnded = false;
    worker.statusMask = statusMask;
    worker.output = highlightImage_.copy();
    worker.colourImage = &source->workspaceImage();
    worker.statusImage = overlay_;
    worker.outputPending = true;
    return true;
}

void GmStatusArray::highlightChanged(const std::vector<bool>& selection, Vn::colour::channel channel,
                                     LmStatusSet statusMask)
{
    if (!prepareHighlight(set1D_, statusMask))
        return;
    set1D_.bits = selection;
    set1D_.channel = channel;
    set1D_.start(QThread::LowPriority);
}

void GmStatusArray::highlightChanged(QImage selection, Vn::colour::channel firstChannel,
                                     Vn::colour::channel secondChannel, LmStatusSet statusMask)
{
    if (!prepareHighlight(set2D_, statusMask))
        return;
    set2D_.selection = selection;
    set2D_.firstChannel = firstChannel;
    set2D_.secondChannel = secondChannel;
    set2D_.start(QThread::LowPriority);
}

void GmStatusArray::unHighlight()
{
    if (highlightImage_.isNull())
        return;
    stopWorkers();
    dropPassOutputs();
    highlightImage_.fill(0);
}

void GmStatusArray::finishHighlight()
{
    set1D_.wait();
    set2D_.wait();
    publishPassOutputs();
}

void GmStatusArray::threadFinished()
{
    publishPassOutputs();
    model_->signalActiveRegionDirty();
}
