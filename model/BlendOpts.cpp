/*
 * Converts a blend record between its fields, its project form and the engine's region options.
 * Reading and writing share one set of keys, and the override colours pass through a filter that
 * turns their persistence off. The engine form is derived afresh at each call from the current
 * fields, so edits to the record need no further step before the next conversion. BlendingStuff
 * adds one level of nesting around the record.
 */
#include "model/BlendOpts.h"

#include <QVariantMap>

namespace {

// These strings are part of the saved form: after a change to one, existing projects read as if
// that entry were absent.
const QString autoBlueWidthKey = QStringLiteral("autoBlueWidthF_");
const QString blendRatioKey = QStringLiteral("blendRatioF_");
const QString trackingKey = QStringLiteral("isPatchBlendRatioTrackingImage_");
const QString featherKey = QStringLiteral("feather_");
const QString isChoicesKey = QStringLiteral("isChoices_");
const QString choices1Key = QStringLiteral("choices1F_");
const QString choices2Key = QStringLiteral("choices2F_");
const QString isMembraneKey = QStringLiteral("isMembrane_");
const QString membrane1Key = QStringLiteral("membrane1F_");
const QString isUniformBgKey = QStringLiteral("isUniformBg_");
const QString fgCheckedKey = QStringLiteral("fgChecked_");
const QString fgOverrideKey = QStringLiteral("fgOverride_");
const QString bgCheckedKey = QStringLiteral("bgChecked_");
const QString bgOverrideKey = QStringLiteral("bgOverride_");
const QString recordKey = QStringLiteral("bos_");

// An override colour read from the project: as stored, except that it never persists, so
// no file can make the program write the user's colour settings.
QVariant withoutPersistence(const QVariant& stored)
{
    QVariantMap map = stored.toMap();
    // The insert replaces a stored value of this key. A missing or non-map colour becomes a map
    // with this entry alone.
    map.insert(QStringLiteral("persist_"), 0);
    return map;
}

float storedFloat(const QVariantMap& map, const QString& key)
{
    // Floats are saved widened to double, so narrowing here gives back the same float; a missing
    // key gives 0.0.
    return float(map.value(key).toDouble());
}

// The keys read with a presence test keep the record's default when they are absent.
bool storedBool(const QVariantMap& map, const QString& key, bool absent)
{
    return map.contains(key) ? map.value(key).toBool() : absent;
}

float storedFloat(const QVariantMap& map, const QString& key, float absent)
{
    return map.contains(key) ? storedFloat(map, key) : absent;
}

void setBlueGreenRed(uint8_t (&bytes)[3], const QColor& color)
{
    // Blue goes first: a colour of red 255, green 128, blue 0 becomes the bytes 0, 128, 255.
    bytes[0] = uint8_t(color.blue());
    bytes[1] = uint8_t(color.green());
    bytes[2] = uint8_t(color.red());
}

} // namespace

BlendOpts::BlendOpts()
    : fgOverride_(QColor(Qt::white), QStringLiteral("Foreground Override"), QObject::tr("Foreground Override"), 0),
      bgOverride_(QColor(Qt::black), QStringLiteral("Background Override"), QObject::tr("Background Override"), 0)
{
}

// The colours are built in the initialiser list, straight from their stored forms, because as
// QObjects they cannot be assigned in the body.
BlendOpts::BlendOpts(const QVariant& stored)
    : fgOverride_(withoutPersistence(stored.toMap().value(fgOverrideKey))),
      bgOverride_(withoutPersistence(stored.toMap().value(bgOverrideKey)))
{
    const QVariantMap map = stored.toMap();
    autoBlueWidthF_ = storedFloat(map, autoBlueWidthKey);
    // Read without a presence test: an empty map gives 0.0 here, not the 0.2 of a new record,
    // whereas the palette sizes below fall back to 0.5.
    blendRatioF_ = storedFloat(map, blendRatioKey);
    isPatchBlendRatioTrackingImage_ = map.value(trackingKey).toBool();
    feather_ = map.value(featherKey).toInt();
    isChoices_ = storedBool(map, isChoicesKey, false);
    choices1F_ = storedFloat(map, choices1Key, 0.5f);
    choices2F_ = storedFloat(map, choices2Key, 0.5f);
    isMembrane_ = storedBool(map, isMembraneKey, false);
    membrane1F_ = storedFloat(map, membrane1Key, 0.5f);
    isUniformBg_ = storedBool(map, isUniformBgKey, false);
    fgChecked_ = map.value(fgCheckedKey).toBool();
    bgChecked_ = map.value(bgCheckedKey).toBool();
}

QVariant BlendOpts::toVariant() const
{
    return QVariantMap{
        {autoBlueWidthKey, double(autoBlueWidthF_)},
        {blendRatioKey, double(blendRatioF_)},
        {trackingKey, isPatchBlendRatioTrackingImage_},
        {featherKey, feather_},
        {isChoicesKey, isChoices_},
        {choices1Key, double(choices1F_)},
        {choices2Key, double(choices2F_)},
        {isMembraneKey, isMembrane_},
        {membrane1Key, double(membrane1F_)},
        {isUniformBgKey, isUniformBg_},
        {fgCheckedKey, fgChecked_},
        {fgOverrideKey, fgOverride_.toVariant()},
        {bgCheckedKey, bgChecked_},
        {bgOverrideKey, bgOverride_.toVariant()},
    };
}

LmRegionOptions BlendOpts::toRegionOptions(const LmPlacedImage& area, bool isTarget) const
{
    // Value-initialised so that the parameters a branch below does not set still have defined
    // values.
    LmRegionOptions options{};
    options.area = area;
    options.isTarget = isTarget ? 1 : 0;
    // Membrane is tested first and wins when both flags are set: with `membrane1F_` at 0.5 the
    // engine gets method 3 and param1 0.5, and the palette sizes are not passed on.
    if (isMembrane_) {
        options.method = 3;
        options.param1 = membrane1F_;
    } else if (isChoices_) {
        options.method = 1;
        options.param1 = choices1F_;
        options.param2 = choices2F_;
    } else {
        options.method = 0;
        options.blendRatio = blendRatioF_;
        // The second parameter changes meaning with the method: a palette size for method 1, a
        // yes-or-no flag here.
        options.param2 = isUniformBg_ ? 1.0f : 0.0f;
    }
    // The overrides do not depend on the method; a count left at its initial value means no
    // override.
    if (fgChecked_) {
        options.fgOverrideCount = 1;
        setBlueGreenRed(options.fgOverride, fgOverride_.current);
    }
    if (bgChecked_) {
        options.bgOverrideCount = 1;
        setBlueGreenRed(options.bgOverride, bgOverride_.current);
    }
    return options;
}

BlendingStuff::BlendingStuff(const QVariant& stored) : bos_(stored.toMap().value(recordKey)) {}

QVariant BlendingStuff::toVariant() const
{
    return QVariantMap{{recordKey, bos_.toVariant()}};
}
