/*
 * Turns mouse drags and picked colours into sets of channel values, announces them by signal and
 * paints them over the model's picture. Each press or move recomputes the pending selection from
 * the drag's two ends, repaints and calls emitHighlight; the release folds pending into the
 * committed selection. Since the effective selection is the same before and after that commit,
 * nothing is sent again. Bins are costly to rebuild, so setters only mark them and paintEvent does
 * the work.
 */
#include "ui/colourworkspace/ColourDisplay.h"

#include "model/GmColor.h"
#include "model/GmModel.h"
#include "model/TwAppPrefs.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// The side of the pixmap everything is painted into before it is stretched to the widget.
constexpr int kSide = 256;
// The highlight's alpha at mask opacity 0 (it rises with the opacity).
constexpr float kSelectionAlpha = 0.85f;

struct BackgroundEntry {
    const char* text;
    QColor colour;
};

// Indexed by the Background values, so the order here must match that enum.
const BackgroundEntry kBackgrounds[] = {
    {"Gray background", QColor(240, 240, 240)},
    {"Yellow background", QColor(255, 255, 224)},
    {"Blue background", QColor(240, 255, 255)},
};

// The selection as the status array's two-channel request: index 1 at (h, v).
QImage monoSelection(const MapSelection& map)
{
    QImage image(kSide, kSide, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage holds undefined pixels, and the loop below only sets bits, so it must start
    // from zero.
    image.fill(0);
    for (int v = 0; v < kSide; ++v) {
        // Format_Mono puts the leftmost pixel in the highest bit: h = 10 is byte 1, mask 0x20. Row
        // v holds value v here, without the upside-down order used for painting.
        uchar* row = image.scanLine(v);
        for (int h = 0; h < kSide; ++h)
            if (map.test(mapIndex(h, v)))
                row[h >> 3] |= uchar(0x80 >> (h & 7));
    }
    return image;
}

} // namespace

ColourDisplay::ColourDisplay(QWidget* parent)
    : QFrame(parent)
{
    // Every pixel comes from the stretched pixmap; moves arrive only with a button held or
    // from the panel's filter.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    if (TwAppPrefs* prefs = TwAppPrefs::instance())
        connect(prefs->color(TwAppPrefs::ColorWorkspaceHighlight), &GmColor::colorChanged, this,
                &ColourDisplay::highlightColourChanged);
}

void ColourDisplay::setDocument(GmModel& document)
{
    document_ = &document;
    // The closure keeps a reference, so the document must outlive this display or be replaced by
    // another setDocument before the next rebuild.
    model_.gatherInputs = [&document] { return gatherColourMapInputs(document); };
    rebuildColourMap(false);
}

void ColourDisplay::setChannels(int horizontal, int vertical)
{
    model_.hChannel = Vn::colour::channel(horizontal);
    model_.vChannel = Vn::colour::channel(vertical);
    rebuildColourMap(false);
}

void ColourDisplay::rebuildColourMap(bool now)
{
    // This mark lives in the model and is separate from dirty_, which makes paintEvent call back
    // here with now set.
    if (!now) {
        model_.markRebuild();
        return;
    }
    model_.rebuild(model_.gatherInputs ? model_.gatherInputs() : ColourMapInputs{});
}

void ColourDisplay::setColourBits(int bits)
{
    // The model must take the new bits first, because the mask below is built from its
    // droppedBits. With 3 dropped bits keep is 0xf8, so values 8 to 15 all take the state of 8.
    model_.setBits(bits);
    // Each new cell takes the state of its first value.
    const int keep = ~((1 << model_.droppedBits) - 1) & 0xff;
    if (mode_ == Histogram) {
        const std::vector<bool> old = selectedBins_;
        for (int v = 0; v < kSide; ++v)
            selectedBins_[size_t(v)] = old[size_t(v & keep)];
    } else if (mode_ == ColourMap) {
        const MapSelection old = selectedMap_;
        for (int v = 0; v < kSide; ++v)
            for (int h = 0; h < kSide; ++h)
                selectedMap_.set(mapIndex(h, v), old.test(mapIndex(h & keep, v & keep)));
    }
    emitHighlight();
    dirty_ = true;
}

void ColourDisplay::setViewedStatuses(LmStatusSet mask)
{
    // The mask is kept twice, for the signals and for the model's counting. Nothing is sent from
    // here: an unchanged selection goes out with the new mask only after markSelectionChanged.
    viewedStatuses_ = mask;
    model_.statusMask = mask;
}

std::vector<bool> ColourDisplay::effectiveBins() const
{
    std::vector<bool> bins(kSide);
    // The operation's modifiers outlive the drag, but pending is empty by then, so both formulas
    // give the committed bins.
    for (size_t v = 0; v < bins.size(); ++v)
        bins[v] = subtracting() ? selectedBins_[v] && !pendingBins_[v] : selectedBins_[v] || pendingBins_[v];
    return bins;
}

MapSelection ColourDisplay::effectiveMap() const
{
    return subtracting() ? selectedMap_ & ~pendingMap_ : selectedMap_ | pendingMap_;
}

void ColourDisplay::emitHighlight()
{
    if (mode_ == Histogram) {
        std::vector<bool> selection = effectiveBins();
        if (forceEmission_ || selection != lastEmittedBins_) {
            // Updated before the signal, so a slot that asks hasHighlight gets the answer for the
            // selection it is receiving.
            noHighlight_ = std::none_of(selection.begin(), selection.end(), [](bool set) { return set; });
            emit highlightChanged(selection, model_.hChannel, viewedStatuses_);
            lastEmittedBins_ = std::move(selection);
        }
    } else if (mode_ == ColourMap) {
        const MapSelection selection = effectiveMap();
        if (forceEmission_ || selection != lastEmittedMap_) {
            noHighlight_ = selection.none();
            emit highlightChanged(monoSelection(selection), model_.hChannel, model_.vChannel, viewedStatuses_);
            lastEmittedMap_ = selection;
        }
    }
    // The force lasts for one call, whether or not the selection had changed as well.
    forceEmission_ = false;
}

void ColourDisplay::beginEdgeDrag(int edge)
{
    // Only notes the edge. Clearing, and reading the modifiers, waits for the first forwarded
    // move, so a press in the band without a move leaves the selection alone.
    entryEdge_ = edge;
    dragBeganInside_ = false;
}

void ColourDisplay::clearSelections()
{
    std::fill(pendingBins_.begin(), pendingBins_.end(), false);
    std::fill(selectedBins_.begin(), selectedBins_.end(), false);
    pendingMap_.reset();
    selectedMap_.reset();
}

void ColourDisplay::clearAndSendEmpty()
{
    clearSelections();
    update();
    emit unHighlit();
    // Forced because the last selection sent may already have been empty, and listeners should
    // still get an empty one.
    forceEmission_ = true;
    emitHighlight();
}

void ColourDisplay::unHighlight()
{
    clearAndSendEmpty();
}

void ColourDisplay::beginOperation(Qt::KeyboardModifiers modifiers)
{
    // Ctrl and other modifiers are masked out, so Ctrl+Alt still subtracts, while Shift+Alt
    // matches neither single case and adds.
    const Qt::KeyboardModifiers kind = modifiers & (Qt::ShiftModifier | Qt::AltModifier);
    if (kind == Qt::NoModifier)
        clearAndSendEmpty();
    operationModifiers_ = kind;
}

QPoint ColourDisplay::clamped(const QPointF& point) const
{
    // The upper bound is the full width or height, one past the last pixel, because valueAt needs
    // position = extent to reach the top value. At width 256, x = 300 becomes 256 and gives 255,
    // while x = 255 gives only 254.
    return {std::clamp(int(point.x()), 0, width()), std::clamp(int(point.y()), 0, height())};
}

void ColourDisplay::updatePendingFromDrag()
{
    const unsigned k = model_.droppedBits;
    if (mode_ == Histogram) {
        // Pending is rebuilt from nothing each time, so pulling a drag back releases the values it
        // had covered. At width 256 with k = 3, a drag from x = 20 to 50 gives values 19 and 49,
        // hence cells 16 to 55.
        std::fill(pendingBins_.begin(), pendingBins_.end(), false);
        const ValueRange range = cellRange(horizontalValue(dragStart_.x()), horizontalValue(dragCurrent_.x()), k);
        for (int v = range.lo; v <= range.hi; ++v)
            pendingBins_[size_t(v)] = true;
        return;
    }
    if (mode_ != ColourMap)
        return;
    pendingMap_.reset();
    const ValueRange allH = cellRange(horizontalValue(0), horizontalValue(width()), k);
    const ValueRange allV = cellRange(verticalValue(height()), verticalValue(0), k);
    // A drag from a side edge covers a full-height band from that edge to the pointer, and one
    // from the top or bottom a full-width band. A drag begun inside switches on -1 and so takes
    // the default, the rectangle between its two ends.
    const ValueRange toPointerH = [&] {
        switch (dragBeganInside_ ? -1 : entryEdge_) {
        case LeftEdge:
            return cellRange(horizontalValue(0), horizontalValue(dragCurrent_.x()), k);
        case RightEdge:
            return cellRange(horizontalValue(dragCurrent_.x()), horizontalValue(width()), k);
        case TopEdge:
        case BottomEdge:
            return allH;
        default:
            return cellRange(horizontalValue(dragStart_.x()), horizontalValue(dragCurrent_.x()), k);
        }
    }();
    const ValueRange toPointerV = [&] {
        switch (dragBeganInside_ ? -1 : entryEdge_) {
        case TopEdge:
            // Vertical values grow upwards, so the top edge is the high end. At height 256 with k
            // = 3, y = 64 gives value 191 and the band covers 184 to 255.
            return cellRange(verticalValue(dragCurrent_.y()), verticalValue(0), k);
        case BottomEdge:
            return cellRange(verticalValue(height()), verticalValue(dragCurrent_.y()), k);
        case LeftEdge:
        case RightEdge:
            return allV;
        default:
            return cellRange(verticalValue(dragStart_.y()), verticalValue(dragCurrent_.y()), k);
        }
    }();
    fillCells(pendingMap_, toPointerH, toPointerV);
}

void ColourDisplay::commit()
{
    if (mode_ == Histogram) {
        for (size_t v = 0; v < selectedBins_.size(); ++v)
            selectedBins_[v] = subtracting() ? selectedBins_[v] && !pendingBins_[v]
                                             : selectedBins_[v] || pendingBins_[v];
        std::fill(pendingBins_.begin(), pendingBins_.end(), false);
    } else if (mode_ == ColourMap) {
        // effectiveMap reads pendingMap_, so pending may be reset only afterwards.
        selectedMap_ = effectiveMap();
        pendingMap_.reset();
    }
}

void ColourDisplay::press(QMouseEvent* event)
{
    emit clickInColourDisplay();
    // Must come before the pending selection is computed, since a replacing operation clears
    // pending along with the committed sets.
    beginOperation(event->modifiers());
    dragBeganInside_ = true;
    // Both ends start at the same point, so a plain click selects the one cell under the pointer.
    dragStart_ = dragCurrent_ = clamped(event->position());
    updatePendingFromDrag();
    update();
    emitHighlight();
    selecting_ = true;
}

void ColourDisplay::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    press(event);
}

void ColourDisplay::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag whose press this display never saw, while no button is recorded as held.
    if (!selecting_ && QApplication::mouseButtons() == Qt::NoButton)
        press(event);
    const QPoint point = clamped(event->position());
    if (!selecting_ && !dragBeganInside_) {
        // The first forwarded move of an edge drag: it starts on the edge it entered by.
        beginOperation(event->modifiers());
        switch (entryEdge_) {
        case TopEdge:
            dragStart_ = QPoint(point.x(), 0);
            break;
        case RightEdge:
            dragStart_ = QPoint(width(), point.y());
            break;
        case BottomEdge:
            dragStart_ = QPoint(point.x(), height());
            break;
        case LeftEdge:
            dragStart_ = QPoint(0, point.y());
            break;
        default:
            dragStart_ = point;
            break;
        }
        selecting_ = true;
    }
    // Still false only when the last press was inside and its drag has ended; such stray moves are
    // ignored.
    if (!selecting_)
        return;
    dragCurrent_ = point;
    updatePendingFromDrag();
    update();
    emitHighlight();
}

void ColourDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    if (!selecting_)
        return;
    dragCurrent_ = clamped(event->position());
    update();
    selecting_ = false;
    // The last move already sent this selection.
    commit();
}

void ColourDisplay::colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers)
{
    operationModifiers_ = modifiers;
    // The whole state is compared, so Shift+Ctrl lands here and replaces, unlike in
    // beginOperation. In the remaining cases the committed selection is kept for adding or
    // subtracting.
    if (modifiers != Qt::ShiftModifier && modifiers != Qt::AltModifier)
        clearAndSendEmpty();
    const unsigned k = model_.droppedBits;
    const uint8_t h = channelValue(colour.rgb(), model_.hChannel);
    // A picked colour stands for its whole cell: value 100 with k = 4 selects 96 to 111.
    const ValueRange hCell = cellRange(h, h, k);
    if (mode_ == Histogram) {
        for (int v = hCell.lo; v <= hCell.hi; ++v)
            pendingBins_[size_t(v)] = true;
    } else if (mode_ == ColourMap) {
        const uint8_t v = channelValue(colour.rgb(), model_.vChannel);
        fillCells(pendingMap_, hCell, cellRange(v, v, k));
    }
    // Sent while the pick is still pending, as in a drag; the commit below leaves the effective
    // selection unchanged.
    emitHighlight();
    update();
    commit();
}

void ColourDisplay::statusArrayChanged()
{
    update();
}

void ColourDisplay::highlightColourChanged(QColor)
{
    // The new colour need not be stored, because paintSelection reads the preference at each
    // paint.
    update();
}

QColor ColourDisplay::highlightPreference() const
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return prefs ? prefs->color(TwAppPrefs::ColorWorkspaceHighlight)->current : QColor(Qt::yellow);
}

QColor ColourDisplay::backgroundColour() const
{
    // An index outside the table falls back to gray instead of reading past its end.
    const int index = (background_ >= Gray && background_ <= Blue) ? background_ : Gray;
    return kBackgrounds[index].colour;
}

void ColourDisplay::paintSelection(QPainter& painter)
{
    QPen pen(QColor::fromRgba(GmStatusArray::colourWithOpacity(highlightPreference(), kSelectionAlpha)));
    // Width 0 is Qt's cosmetic pen, always one pixel wide, so each value fills exactly one column
    // or point of the pixmap.
    pen.setWidth(0);
    painter.setPen(pen);
    if (mode_ == Histogram) {
        const std::vector<bool> bins = effectiveBins();
        for (int v = 0; v < kSide; ++v)
            if (bins[size_t(v)])
                painter.drawLine(v, 0, v, kSide);
    } else if (mode_ == ColourMap) {
        // Vertical values grow upwards: row 255 - v shows value v.
        const MapSelection map = effectiveMap();
        for (int v = 0; v < kSide; ++v)
            for (int h = 0; h < kSide; ++h)
                if (map.test(mapIndex(h, v)))
                    painter.drawPoint(h, kSide - 1 - v);
    }
}

void ColourDisplay::paintEvent(QPaintEvent*)
{
    if (highlightColourPending_) {
        if (GmStatusArray* statuses = document_ ? document_->statusArray() : nullptr)
            statuses->highlightColourChanged(highlightPreference());
        highlightColourPending_ = false;
    }
    // Any number of markDirty calls between two paints cost a single rebuild. It must precede
    // model_.paint, which would otherwise draw the old bins.
    if (dirty_) {
        rebuildColourMap(true);
        dirty_ = false;
    }
    QPixmap pixmap(kSide, kSide);
    {
        // The inner scope ends this painter before the pixmap is drawn, as a pixmap should not be
        // used as a source while it is being painted on.
        QPainter painter(&pixmap);
        model_.paint(painter, mode_, backgroundColour());
        paintSelection(painter);
    }
    QPainter painter(this);
    // Stretching to the widget lets all the drawing above work in channel values: at 512 pixels
    // wide each value is two pixels across.
    painter.drawPixmap(rect(), pixmap);
}

QMenu* ColourDisplay::createBackgroundMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (int index = Gray; index <= Blue; ++index) {
        QPixmap swatch(16, 16);
        swatch.fill(kBackgrounds[index].colour);
        QAction* entry = menu->addAction(QIcon(swatch), QString::fromLatin1(kBackgrounds[index].text));
        entry->setCheckable(true);
        entry->setChecked(index == background_);
        // With this as the context object, Qt drops the connection if the display is destroyed
        // before the menu.
        connect(entry, &QAction::triggered, this, [this, index] {
            if (index == background_)
                return;
            background_ = index;
            update();
        });
    }
    return menu;
}

void ColourDisplay::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createBackgroundMenu(this);
    // exec blocks until the menu closes, so the menu can be deleted right after it; otherwise each
    // right click would leave another child menu on the display.
    menu->exec(event->globalPos());
    delete menu;
}
