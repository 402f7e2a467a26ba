#ifndef TW_MODEL_RECTREGION_H
#define TW_MODEL_RECTREGION_H

#include "model/GmRegion.h"
#include "model/Rectangle.h"

// A patch over a rectangle of the image.
//
// Project form: {"type": 0, "GmRegion": the base form, "rectangle_": the rectangle's form}.
class RectRegion : public GmRegion {
    Q_OBJECT
public:
    // The "type" of its project form.
    static constexpr int kType = 0;

    // A new patch whose rectangle the rectangle patch tool drags out from `anchor`
    // (rectangle().setFromDrag); `snap` as the Rectangle's.
    RectRegion(const QPointF& anchor, int snap);
    // From the project form; the rectangle snaps to the working-image grid.
    explicit RectRegion(const QVariantMap& stored);

    Shape* shape() override { return &rectangle_; }
    QVariant toVariant() const override;
    bool canPreviewCutout() const override { return true; }

    Rectangle& rectangle() { return rectangle_; }

private:
    Rectangle rectangle_;
};

#endif
