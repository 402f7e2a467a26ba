/*
 * Shows two overlapping colour squares and a swap arrow, and turns clicks on them into a change of
 * background. The order of swatches_ is the shared state: index 0 is the front square, and both
 * click handlers can bring the other one forward through rotate. Painting and hit testing take the
 * squares from swatchRect, and so from layoutNow, which keeps them in agreement at any widget
 * size. After a change the picker repaints and emits activeBrushChanged.
 */
#include "ui/panels/BackgroundPicker.h"

#include "ui/common/LearnMoreLink.h"
#include "ui/common/MouseClickFilter.h"
#include "ui/panels/PanelResources.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QString settingsName = QStringLiteral("BackgroundPicker");
constexpr int slotPixels = 16; // one layout slot of the size hints

QBitmap checkerTile()
{
    const QImage tile(QStringLiteral(":/images/background_checker.png"));
    // A missing image gives a null bitmap, which swatchBrush then treats as a plain colour.
    return tile.isNull() ? QBitmap() : QBitmap::fromImage(tile.convertToFormat(QImage::Format_Mono));
}

} // namespace

BackgroundSwatch::BackgroundSwatch(const QColor& defaultColor, const QString& keyName, const QString& description,
                                   const QBitmap& tile)
    : color(defaultColor, keyName, description, 1)
    , texture(tile)
{
}

const QPixmap& BackgroundSwatch::colouredTile() const
{
    // Rebuilt only when the colour has changed since the last call. The set bits of the texture
    // take the colour and the rest stay white.
    if (tile_.isNull() || tileColour_ != color.current) {
        tile_ = QPixmap(texture.size());
        tile_.fill(Qt::white);
        QPainter painter(&tile_);
        painter.fillRect(tile_.rect(), QBrush(color.current, texture));
        tileColour_ = color.current;
    }
    return tile_;
}

BackgroundPicker::BackgroundPicker(QWidget* parent)
    : QWidget(parent)
{
    // Comes before the checker tile and the swap icon are loaded, as both are read from resources.
    initPanelResources();
    // The settings key belongs to the swatch and not to its place in the list, so rotating does
    // not mix up the stored colours.
    swatches_ << new BackgroundSwatch(QColor(0, 0, 255), settingsName + QStringLiteral("/Primary Background"),
                                      tr("Primary Background"), QBitmap())
              << new BackgroundSwatch(QColor(160, 160, 164), settingsName + QStringLiteral("/Secondary Background"),
                                      tr("Secondary Background"), checkerTile());
    // Owned by the picker, so it goes with the widget and never outlives the application.
    swapIcon_ = QPixmap(QStringLiteral(":/images/background_swap.png"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    auto* clicks = new MouseClickFilter(this);
    installEventFilter(clicks);
    connect(clicks, &MouseClickFilter::singleClick, this, &BackgroundPicker::singleClickEvent);
    connect(clicks, &MouseClickFilter::doubleClick, this, &BackgroundPicker::doubleClickEvent);

    setToolTip(tr("Select the background color"));
    setWhatsThis(tr("<p><b>Background Picker</b></p><p>The color shown behind the cut-out, in the areas under the "
                    "delete mask, in the Cut-out view and in a Preview Cut-out.</p><p>Click the colored square "
                    "to choose its color. Click the swap arrow, or double-click the picker, to switch back and "
                    "forth to a checkerboard background.</p>") +
                 learnMoreLink(QStringLiteral("4-Tarnwick_Tools/About_Tarnwick_Tools.htm")));
}

BackgroundPicker::~BackgroundPicker()
{
    // Last to first, each storing its colour.
    while (!swatches_.isEmpty())
        delete swatches_.takeLast();
}

QBrush BackgroundPicker::swatchBrush(int index) const
{
    const BackgroundSwatch* swatch = swatches_.at(index);
    if (swatch->texture.isNull())
        return QBrush(swatch->color.current);
    return QBrush(swatch->colouredTile());
}

BackgroundPicker::Layout BackgroundPicker::layoutNow() const
{
    // One slot more than there are squares, since a square spans two slots and starts one slot
    // after the square before it. A 50 by 50 widget gives (50 - 2) / 3 = 16 both ways. At 80 by 50
    // the values are 26 across and 16 down, so m is 16, x0 is (26 - 16) / 2 = 5 and y0 is 0.
    const double slotCount = swatches_.size() + 1;
    const int hm = qRound((height() - 2) / slotCount);
    const int wm = qRound((width() - 2) / slotCount);
    return {std::min(hm, wm), wm > hm ? (wm - hm) / 2 : 0, hm > wm ? (hm - wm) / 2 : 0};
}

int BackgroundPicker::slotSize() const
{
    return layoutNow().m;
}

QRect BackgroundPicker::swatchRect(int index) const
{
    const Layout l = layoutNow();
    // With m at 16 and no offset, the front square covers pixels 0 to 32 and the second 16 to 48,
    // so they share a corner of 17 by 17.
    return {l.x0 + index * l.m, l.y0 + index * l.m, 2 * l.m + 1, 2 * l.m + 1};
}

QRect BackgroundPicker::swapIconRect() const
{
    const Layout l = layoutNow();
    const int right = l.x0 + int(swatches_.size() + 1) * l.m;
    return {right - swapIcon_.width(), l.y0, swapIcon_.width(), swapIcon_.height()};
}

QSize BackgroundPicker::sizeHint() const
{
    return minimumSizeHint();
}

QSize BackgroundPicker::minimumSizeHint() const
{
    // Two swatches give 16 * 3 + 2 = 50, the size at which layoutNow returns slots of exactly 16.
    const int side = qRound(double(slotPixels) * (swatches_.size() + 1)) + 2;
    return {side, side};
}

void BackgroundPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!swapIcon_.isNull())
        painter.drawPixmap(swapIconRect().topLeft(), swapIcon_);
    // Goes from back to front, so the square at index 0 ends up on top.
    for (int i = int(swatches_.size()) - 1; i >= 0; --i) {
        const QRect square = swatchRect(i);
        painter.fillRect(square, Qt::white);
        // Inset by one pixel, which leaves the white beneath as a frame.
        painter.fillRect(square.adjusted(1, 1, -1, -1), swatchBrush(i));
    }
}

void BackgroundPicker::singleClickEvent(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    for (int i = 0; i < swatches_.size(); ++i) {
        const QRect square = swatchRect(i);
        // The strict comparisons leave out the frame: a square from 0 to 32 accepts 1 to 31.
        const bool inside = square.left() < p.x() && p.x() < square.right() && square.top() < p.y() &&
                            p.y() < square.bottom();
        if (inside) {
            // Whichever square was hit, the dialog is the front background's.
            swatches_.first()->color.changeColorSlot();
            update();
            emit activeBrushChanged();
            return;
        }
    }
    // The arrow's own rectangle is not tested: a click in the right half that missed both squares
    // swaps them.
    if (p.x() > width() / 2 && p.y() < height()) {
        rotate();
        update();
        emit activeBrushChanged();
    }
}

void BackgroundPicker::doubleClickEvent(const QMouseEvent*)
{
    rotate();
    update();
    emit activeBrushChanged();
}

void BackgroundPicker::rotate()
{
    // With two swatches this exchanges them, so a second call restores the order.
    swatches_.prepend(swatches_.takeLast());
}
