// Patches and forced edges as a project stores them: each kind is rebuilt by its "type" from
// the whole stored value, with its settings and shape.
#include "Strokes.h"
#include "support/DocumentFixture.h"

#include "model/BrushRegion.h"
#include "model/ForcedEdge.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"

#include <QBitmap>
#include <QBrush>
#include <QPen>

#include <memory>
#include <typeinfo>

namespace {

class StoredTargets : public DocumentFixture {
protected:
    // A 48 x 32 picture is open in every test, which gives brushed masks the size they have to
    // fit.
    StoredTargets() { EXPECT_NE(openFilled({48, 32}, qRgb(90, 130, 200)), nullptr); }
};

TEST_F(StoredTargets, EachKindIsRebuiltByItsTypeWithItsSettingsAndShape)
{
    RectRegion rectangle(QPointF(4, 4), 1);
    rectangle.rectangle().setFromDrag(QPointF(20, 12));
    PolyRegion polygon(QPointF(2, 2));
    polygon.polygon().addVertex(QPointF(30, 4));
    polygon.polygon().addVertex(QPointF(10, 20));
    polygon.blending().bos_.blendRatioF_ = 0.25f;
    // Paints a block of 10 x 4 working pixels, x from 5 to 14 and y from 6 to 9. The stroke stays
    // owned here; the patch below is built from its brushing.
    std::unique_ptr<GmBrushing> stroke(strokeWhere([](int x, int y) { return x >= 5 && x < 15 && y >= 6 && y < 10; }));
    BrushRegion brushed(stroke->brushing());
    brushed.blending().bos_.isUniformBg_ = true;
    ForcedEdge edge(QPointF(1, 30), 7);
    edge.polygon().addVertex(QPointF(40, 30));

    // The polygon patch and the forced edge share the key "poly_", so only the type number tells
    // them apart. A new kind needs a row here with its number and key.
    const struct {
        ArrowTarget* original;
        int type;
        const char* shapeKey;
    } kinds[] = {{&rectangle, 0, "rectangle_"}, {&polygon, 1, "poly_"}, {&brushed, 2, "brushing_"}, {&edge, 3, "poly_"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const QVariant stored = kind.original->toVariant();
        const QVariantMap map = stored.toMap();
        EXPECT_EQ(map.value("type"), QVariant(kind.type));
        EXPECT_TRUE(map.contains(kind.shapeKey));
        const bool isPatch = kind.original->asRegion() != nullptr;
        // A forced edge has no region settings: the missing key gives an invalid QVariant, whose
        // type is not a map.
        EXPECT_EQ(map.value("GmRegion").typeId() == QMetaType::QVariantMap, isPatch);

        const std::unique_ptr<ArrowTarget> rebuilt(ArrowTarget::fromVariant(stored));
        ASSERT_NE(rebuilt, nullptr);
        // Applied to the objects, typeid compares their real classes, so a subclass or a sibling
        // of the expected kind would not pass.
        EXPECT_EQ(typeid(*rebuilt), typeid(*kind.original));
        EXPECT_EQ(rebuilt->shape()->boundingRect(), kind.original->shape()->boundingRect());
        EXPECT_EQ(rebuilt->isBrushRegion(), kind.type == 2);
        if (isPatch) {
            // Storing the rebuilt patch again must give an equal settings map, which catches a
            // setting that is written but not read back.
            EXPECT_EQ(rebuilt->toVariant().toMap().value("GmRegion"), map.value("GmRegion"));
        }
    }
    auto rebuiltPolygon = std::unique_ptr<ArrowTarget>(ArrowTarget::fromVariant(polygon.toVariant()));
    // Equal bounds do not prove equal corners, so the polygon's points are compared as well.
    EXPECT_EQ(static_cast<PolyRegion*>(rebuiltPolygon.get())->polygon().qpoly(), polygon.polygon().qpoly());
    EXPECT_TRUE(static_cast<PolyRegion*>(rebuiltPolygon.get())->polygon().isClosed());
}

TEST_F(StoredTargets, AMissingTypeIsARectanglePatchAndOtherTypesGiveNothing)
{
    const std::unique_ptr<ArrowTarget> untyped(ArrowTarget::fromVariant(QVariantMap{}));
    // The cast gives null both for no object and for another kind, so this one check covers the
    // two.
    EXPECT_NE(dynamic_cast<RectRegion*>(untyped.get()), nullptr);

    // The text "poly" would convert to 0, the rectangle's number, yet it must be refused. The last
    // two values are not maps at all and give nothing, unlike the empty map above.
    const QVariant unknown[] = {QVariantMap{{"type", 4}}, QVariantMap{{"type", -1}}, QVariantMap{{"type", "poly"}},
                                QVariant(1), QVariant()};
    for (const QVariant& stored : unknown) {
        SCOPED_TRACE(stored.toString().toStdString());
        EXPECT_EQ(std::unique_ptr<ArrowTarget>(ArrowTarget::fromVariant(stored)), nullptr);
    }
}

TEST_F(StoredTargets, ABrushedPatchWhoseMaskDoesNotFitTheImageIsReadWithNothingPainted)
{
    const QVariantMap stored{
        {"type", 2},
        {"brushing_", QVariantMap{{"Bitmap", QBitmap(500, 3)}, {"boundingReducedRect_", QRectF(0, 0, 500, 3)}}},
    };
    const std::unique_ptr<ArrowTarget> patch(ArrowTarget::fromVariant(stored));
    ASSERT_NE(patch, nullptr);
    EXPECT_FALSE(patch->shape()->boundingRect().isValid());
    EXPECT_FALSE(patch->shape()->contains(QPointF(1, 1)));
    const std::unique_ptr<QImage> mask(patch->shape()->rasterise(Qt::NoPen, QBrush(Qt::color1)));
    // No mask and a mask of zeros are both accepted, as each means that nothing is covered.
    if (mask) {
        for (int y = 0; y < mask->height(); ++y)
            for (int x = 0; x < mask->width(); ++x)
                ASSERT_EQ(mask->pixelIndex(x, y), 0) << x << "," << y;
    }
}

} // namespace
