/*
 * Loads the two switches and builds the colour settings in the constructor, and saves the switches
 * again in the destructor. Each colorTable row supplies a colour's untranslated key name and its
 * translated description, and the row order fixes the index in the colors list. A file-level
 * pointer set by the constructor gives the rest of the program access through instance().
 */
#include "model/TwAppPrefs.h"

#include "model/GmColor.h"
#include "model/SettingsValue.h"

#include <QColor>
#include <QCoreApplication>
#include <QSettings>

// Statics in one file are initialised in the order of their definitions, so prefix must stay above
// the keys built from it, such as Preferences/PersistOptions.
const QString TwAppPrefs::prefix = QStringLiteral("Preferences/");
const QString TwAppPrefs::persistOptionsKey = prefix + QStringLiteral("PersistOptions");
const QString TwAppPrefs::useTabletPressureKey = prefix + QStringLiteral("UseTabletPressure");

namespace {

TwAppPrefs* globalInstance = nullptr;

// Key names double as descriptions, translated in the context QObject.
const struct {
    const char* text;
    Qt::GlobalColor defaultColor;
} colorTable[TwAppPrefs::ColorCount] = {
    {QT_TRANSLATE_NOOP("QObject", "Keep Mask"), Qt::green},
    {QT_TRANSLATE_NOOP("QObject", "Delete Mask"), Qt::red},
    {QT_TRANSLATE_NOOP("QObject", "Blend Mask"), Qt::blue},
    {QT_TRANSLATE_NOOP("QObject", "Patch Protection"), Qt::white},
    {QT_TRANSLATE_NOOP("QObject", "Patch or Forced Edge"), Qt::darkYellow},
    {QT_TRANSLATE_NOOP("QObject", "Active Patch or Forced Edge"), Qt::yellow},
    {QT_TRANSLATE_NOOP("QObject", "Color Workspace Highlight"), Qt::yellow},
};

} // namespace

TwAppPrefs::TwAppPrefs()
{
    globalInstance = this;
    const QSettings settings;
    persistOptions = boolFromSetting(settings.value(persistOptionsKey, false));
    useTabletPressure = boolFromSetting(settings.value(useTabletPressureKey, true));
    for (const auto& entry : colorTable) {
        const QString keyName = QString::fromLatin1(entry.text);
        colors.append(new GmColor(QColor(entry.defaultColor), keyName,
                                  QCoreApplication::translate("QObject", entry.text), 1));
    }
}

TwAppPrefs::~TwAppPrefs()
{
    {
        QSettings settings;
        settings.setValue(persistOptionsKey, persistOptions);
        settings.setValue(useTabletPressureKey, useTabletPressure);
    }
    qDeleteAll(colors);
    colors.clear();
    // A store made later may have taken over the pointer, so an older one being destroyed must
    // leave it alone.
    if (globalInstance == this)
        globalInstance = nullptr;
}

TwAppPrefs* TwAppPrefs::instance()
{
    return globalInstance;
}
