#ifndef TW_MODEL_BRUSHREGION_H
#define TW_MODEL_BRUSHREGION_H

#include "model/Brushing.h"
#include "model/GmRegion.h"

// A patch over an area the user painted with the patch brush: the painted mask of one stroke
// at the working resolution. It cannot be reshaped or moved, and it goes when the working
// resolution changes.
//
// Project form: {"type": 2, "GmRegion": the base form, "brushing_": the stroke's form}.
class BrushRegion : public GmRegion {
public:
    // The "type" of its project form.
    static constexpr int kType = 2;

    // A new patch over a copy of the finished stroke (its mask, path and area; no engine
    // edges, a snapshot of its own).
    explicit BrushRegion(const Brushing& stroke);
    // From the project form; the stroke's form is checked as Brushing reads it (a mask that
    // does not fit the working image gives an empty patch).
    explicit BrushRegion(const QVariantMap& stored);

    Shape* shape() override { return &brushing_; }
    bool isBrushRegion() const override { return true; }
    QVariant toVariant() const override;
    bool canPreviewCutout() const override { return true; }

    Brushing& brushing() { return brushing_; }

private:
    Brushing brushing_;
};

#endif
