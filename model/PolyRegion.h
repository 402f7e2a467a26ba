#ifndef TW_MODEL_POLYREGION_H
#define TW_MODEL_POLYREGION_H

#include "model/GmRegion.h"
#include "model/Polygon.h"

// A patch over a closed polygon that the user clicked vertex by vertex.
//
// Project form: {"type": 1, "GmRegion": the base form, "poly_": the polygon's form}.
class PolyRegion : public GmRegion {
public:
    // The "type" of its project form.
    static constexpr int kType = 1;

    // A new patch whose closed polygon starts with one vertex at `first`.
    explicit PolyRegion(const QPointF& first);
    // From the project form; a missing entry gives that part's defaults.
    explicit PolyRegion(const QVariantMap& stored);

    Shape* shape() override { return &polygon_; }
    QVariant toVariant() const override;
    bool canPreviewCutout() const override { return true; }

    tw::Polygon& polygon() { return polygon_; }

private:
    tw::Polygon polygon_;
};

#endif
