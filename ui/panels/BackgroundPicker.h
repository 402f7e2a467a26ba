#ifndef TW_UI_PANELS_BACKGROUNDPICKER_H
#define TW_UI_PANELS_BACKGROUNDPICKER_H

#include "model/GmColor.h"

#include <QBitmap>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <memory>

class QMouseEvent;

// One of the picker's backgrounds: a persistent colour setting and, for a patterned
// background, a one-bit tile whose set pixels take the colour on white.
struct BackgroundSwatch {
    BackgroundSwatch(const QColor& defaultColor, const QString& keyName, const QString& description,
                     const QBitmap& tile);

    GmColor color;
    QBitmap texture; // null: a plain colour

    // The texture coloured on white, remade when the colour changed since.
    const QPixmap& colouredTile() const;

private:
    mutable QPixmap tile_;
    mutable QColor tileColour_;
};

// The two backgrounds shown behind the cut-out, drawn as two overlapping squares with a
// swap arrow in the free corner at the top right. The front square is the active background
// (swatchBrush(0)). A single click on a square chooses the front background's colour; a click
// on the free top-right area, or a double click anywhere, swaps the two. Both colours persist
// under "Colors/BackgroundPicker/Primary Background" and ".../Secondary Background"; which one
// is in front does not.
//
// The geometry follows the widget's size: with n swatches and m the smaller of
// round((W - 2) / (n + 1)) and round((H - 2) / (n + 1)), swatch i covers the square from
// (x0 + i m, y0 + i m) to (x0 + i m + 2m, y0 + i m + 2m), corners included, where the
// offset (x0, y0) is half the difference of the two slot sizes along the longer side.
class BackgroundPicker : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPicker(QWidget* parent = nullptr);
    ~BackgroundPicker() override;

    // The swatch's colour as a solid brush, or its tile coloured on white as a texture brush.
    QBrush swatchBrush(int index) const;
    // The swatches, the front one first.
    const QList<BackgroundSwatch*>& swatches() const { return swatches_; }

    // The square of swatch `index`, corners included, and the slot size m, at the current
    // size.
    QRect swatchRect(int index) const;
    int slotSize() const;
    // Where the swap arrow is drawn.
    QRect swapIconRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The front background changed or its colour dialog closed.
    void activeBrushChanged();

public slots:
    void singleClickEvent(const QMouseEvent* event);
    void doubleClickEvent(const QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        int m;
        int x0;
        int y0;
    };
    Layout layoutNow() const;
    // The last swatch comes to the front.
    void rotate();

    QList<BackgroundSwatch*> swatches_;
    QPixmap swapIcon_;
};

#endif
