/*
 * Pins down how a BlendOpts record is written to a variant map, read back from whole and damaged
 * maps, and turned into the engine's LmRegionOptions. The stored form is nested: BlendingStuff
 * keeps the record under "bos_", and the two override colours are maps inside the record. Fields,
 * fieldsOf and the stream operator serve the damaged maps: they reduce a record to the values at
 * risk, compare them together and print them when they differ.
 */
#include "model/BlendOpts.h"
#include "support/IsolatedUserFolders.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// The fields a damaged map can get wrong, compared in one go.
struct Fields {
    float width, ratio;
    int feather;
    bool isChoices, isMembrane;
    float choices1, choices2, membrane1;
    bool fgChecked;
    QColor fg;

    // Floats are compared exactly. That works because the values used, such as 1.5, 0.75 and
    // 0.125, have exact binary forms.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this operator because it is in the namespace of Fields. An invalid colour
// prints as #ff000000, just as opaque black does, though the two do not compare equal.
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << "width " << f.width << ", ratio " << f.ratio << ", feather " << f.feather << ", choices "
               << f.isChoices << ", membrane " << f.isMembrane << ", parameters " << f.choices1 << " " << f.choices2
               << " " << f.membrane1 << ", fg " << f.fgChecked << " " << f.fg.name(QColor::HexArgb).toStdString();
}

Fields fieldsOf(const BlendOpts& r)
{
    return {r.autoBlueWidthF_, r.blendRatioF_, r.feather_,   r.isChoices_, r.isMembrane_,
            r.choices1F_,      r.choices2F_,   r.membrane1F_, r.fgChecked_, r.fgOverride_.current};
}

TEST(BlendOptsTest, DefaultRecordMapHasFourteenEntriesAndRoundTrips)
{
    BlendingStuff image;
    image.bos_.autoBlueWidthF_ = 1.5f;
    const BlendingStuff patch; // a new patch does not follow the image's width

    const QVariantMap map = patch.bos_.toVariant().toMap();
    EXPECT_EQ(map.size(), 14);
    EXPECT_EQ(map["autoBlueWidthF_"].toDouble(), 0.75);
    // This is the float 0.2f widened to double: the map holds the float's exact value, not 0.2.
    EXPECT_EQ(map["blendRatioF_"].toDouble(), 0.20000000298023224);
    EXPECT_EQ(map["feather_"].toInt(), 5);
    for (const char* key : {"choices1F_", "choices2F_", "membrane1F_"})
        EXPECT_EQ(map[key].toDouble(), 0.5) << key;
    for (const char* key : {"isPatchBlendRatioTrackingImage_", "isChoices_", "isMembrane_", "isUniformBg_",
                            "fgChecked_", "bgChecked_"}) {
        // A missing key would also read as false, so the type is checked before the value.
        EXPECT_EQ(map[key].typeId(), QMetaType::Bool) << key;
        EXPECT_FALSE(map[key].toBool()) << key;
    }
    const QVariantMap fg = map["fgOverride_"].toMap();
    EXPECT_EQ(fg["qColor_"].value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(fg["keyname_"].toString(), "Foreground Override");
    EXPECT_EQ(fg["persist_"].toInt(), 0);
    EXPECT_EQ(map["bgOverride_"].toMap()["qColor_"].value<QColor>(), QColor(Qt::black));

    const QVariant holder = patch.toVariant();
    EXPECT_EQ(holder.toMap().keys(), QStringList{"bos_"});
    // Reading the stored form and writing it again must give an equal map, nested colour maps
    // included.
    EXPECT_EQ(BlendingStuff(holder).toVariant(), holder);

    // The defaults alone would round-trip even through a reader that ignored the map, so a changed
    // record goes through as well.
    BlendOpts changed;
    changed.blendRatioF_ = 0.625f;
    changed.isMembrane_ = true;
    changed.fgOverride_.current = QColor(1, 2, 3);
    EXPECT_EQ(BlendOpts(changed.toVariant()).toVariant(), changed.toVariant());
}

TEST(BlendOptsTest, DamagedMapsReadByTheirTwoRules)
{
    // Every field away from its default, so a key read by the wrong rule shows.
    BlendOpts full;
    full.autoBlueWidthF_ = 1.5f;
    full.blendRatioF_ = 1.0f;
    full.feather_ = 9;
    full.isChoices_ = true;
    full.choices1F_ = 0.25f;
    full.choices2F_ = 0.125f;
    full.isMembrane_ = true;
    full.membrane1F_ = 0.75f;
    full.isUniformBg_ = true;
    full.fgChecked_ = true;
    full.fgOverride_.current = QColor(10, 20, 30);
    const QVariantMap fullMap = full.toVariant().toMap();
    const Fields fullFields = fieldsOf(full);

    // Gives a copy of the full map less some keys, so a case cannot affect the next one.
    const auto without = [&](const QStringList& keys) {
        QVariantMap map = fullMap;
        for (const QString& key : keys)
            map.remove(key);
        return QVariant(map);
    };
    // The matching expectation: the full record's fields with one change, so damage that spreads
    // to another field fails the comparison.
    const auto fullExcept = [&](const std::function<void(Fields&)>& change) {
        Fields f = fullFields;
        change(f);
        return f;
    };
    const struct {
        const char* name;
        QVariant stored;
        Fields expected;
    } cases[] = {
        {"only the unchecked keys",
         without({"isChoices_", "choices1F_", "choices2F_", "isMembrane_", "membrane1F_", "isUniformBg_"}),
         {1.5f, 1.0f, 9, false, false, 0.5f, 0.5f, 0.5f, true, QColor(10, 20, 30)}},
        {"no width reads None, not Medium", without({"autoBlueWidthF_"}), fullExcept([](Fields& f) { f.width = 0; })},
        {"no feather reads 0", without({"feather_"}), fullExcept([](Fields& f) { f.feather = 0; })},
        {"checked foreground without its colour", without({"fgOverride_"}),
         fullExcept([](Fields& f) { f.fg = QColor(); })},
        {"not a map", QVariant(42), {0.0f, 0.0f, 0, false, false, 0.5f, 0.5f, 0.5f, false, QColor()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldsOf(BlendOpts(c.stored)), c.expected);
    }

    // A holder without "bos_" reads like a record from an empty variant, with zeros, and not like
    // a newly made one.
    const BlendingStuff withoutRecord{QVariant(QVariantMap{{"other", 1}})};
    EXPECT_EQ(fieldsOf(withoutRecord.bos_), fieldsOf(BlendOpts(QVariant())));

    // The foreground is still checked although its colour is gone, so it counts as one override,
    // and its three bytes are 0: black.
    const LmRegionOptions options = BlendOpts(without({"fgOverride_"})).toRegionOptions({}, false);
    EXPECT_EQ(options.fgOverrideCount, 1);
    EXPECT_EQ(options.fgOverride[0] | options.fgOverride[1] | options.fgOverride[2], 0);
}

TEST(BlendOptsTest, OverrideColoursFromAFileNeverReachTheSettings)
{
    clearUserSettings();
    // The entry asks to be persisted and names a settings key, as a project file from elsewhere
    // might.
    QVariantMap colour{{"qColor_", QColor(Qt::red)}, {"keyname_", "Keep Mask"}, {"persist_", 1}};
    QVariantMap map = BlendOpts().toVariant().toMap();
    map["fgOverride_"] = colour;
    {
        const BlendOpts record{QVariant(map)};
        EXPECT_EQ(record.fgOverride_.current, QColor(Qt::red));
        EXPECT_EQ(record.fgOverride_.keyName(), "Keep Mask");
        // The colour and key name are kept, but the request to persist is dropped and is written
        // back as 0.
        EXPECT_EQ(record.toVariant().toMap()["fgOverride_"].toMap()["persist_"].toInt(), 0);
    }
    // Checked after the record is destroyed, so a write to the settings from its destructor would
    // show too.
    EXPECT_FALSE(QSettings().contains("Colors/Keep Mask"));
}

TEST(BlendOptsTest, RegionOptionsFollowThePatchRecord)
{
    // Method 0 is the standard blend, 1 the palette and 3 the membrane. The blend ratio reaches
    // the engine with method 0 and is 0 for the others.
    struct Expected {
        uint8_t method;
        float param1, param2, blendRatio;
        int32_t fgCount, bgCount;
        uint8_t fg[3], bg[3];
    };
    const struct {
        const char* name;
        std::function<void(BlendOpts&)> set;
        Expected expected;
    } cases[] = {
        {"standard", [](BlendOpts&) {}, {0, 0, 0, 0.2f, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"standard on a uniform background",
         [](BlendOpts& r) { r.isUniformBg_ = true; },
         {0, 0, 1.0f, 0.2f, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"palette size whatever the background",
         [](BlendOpts& r) {
             // With the standard method a uniform background sets param2 to 1; here param2 must
             // stay the palette's own 0.5.
             r.isChoices_ = true;
             r.isUniformBg_ = true;
         },
         {1, 0.5f, 0.5f, 0, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"palette",
         [](BlendOpts& r) {
             r.isChoices_ = true;
             r.choices1F_ = 0.25f;
             r.choices2F_ = 0.75f;
         },
         {1, 0.25f, 0.75f, 0, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"membrane wins over palette",
         [](BlendOpts& r) {
             // With both flags set, method 3 takes param1 from the membrane, 0.125, and leaves
             // param2 at 0 instead of the palette's 0.5.
             r.isChoices_ = true;
             r.isMembrane_ = true;
             r.membrane1F_ = 0.125f;
         },
         {3, 0.125f, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"unchecked colours count 0 whatever they are",
         [](BlendOpts& r) {
             // A colour without its check mark must leave both the count and the bytes at 0.
             r.fgOverride_.current = QColor(10, 20, 30);
             r.bgOverride_.current = QColor(40, 50, 60);
         },
         {0, 0, 0, 0.2f, 0, 0, {0, 0, 0}, {0, 0, 0}}},
        {"checked colours as blue, green, red",
         [](BlendOpts& r) {
             // QColor takes red, green, blue, and the engine's bytes run the other way: (10, 20,
             // 30) becomes {30, 20, 10}.
             r.fgChecked_ = true;
             r.fgOverride_.current = QColor(10, 20, 30);
             r.bgChecked_ = true;
             r.bgOverride_.current = QColor(200, 100, 50);
         },
         {0, 0, 0, 0.2f, 1, 1, {30, 20, 10}, {50, 100, 200}}},
    };
    // The address of this local marks the area's data pointer, so the check below can tell that
    // the area was passed through.
    int mask = 0;
    const LmPlacedImage area{4, 5, 6, 7, 8, 0, &mask};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlendOpts record;
        c.set(record);
        const LmRegionOptions o = record.toRegionOptions(area, true);
        const Expected& e = c.expected;
        EXPECT_EQ(o.method, e.method);
        EXPECT_EQ(o.param1, e.param1);
        EXPECT_EQ(o.param2, e.param2);
        EXPECT_EQ(o.blendRatio, e.blendRatio);
        EXPECT_EQ(o.fgOverrideCount, e.fgCount);
        EXPECT_EQ(o.bgOverrideCount, e.bgCount);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(o.fgOverride[i], e.fg[i]) << i;
            EXPECT_EQ(o.bgOverride[i], e.bg[i]) << i;
        }
        EXPECT_EQ(o.isTarget, 1);
        EXPECT_EQ(o.area.x, 4);
        EXPECT_EQ(o.area.data, &mask);
    }
    EXPECT_EQ(BlendOpts().toRegionOptions(area, false).isTarget, 0);
}

} // namespace
