/*
 * Manages one colour setting: the colour in use, the committed one to fall back to and the
 * default, plus the action and button that show it. The dialog, restore and revert all follow the
 * same path: set `current`, refresh the swatches, then emit colorChanged. Settings with persist_
 * equal to 1 also go through QSettings, written by the destructor. The dialog's custom colours
 * belong to no single setting; they are loaded before the first dialog and saved after each
 * accepted one.
 */
#include "model/GmColor.h"

#include "model/ColourControls.h"
#include "model/StatusAndTips.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSettings>

#include <algorithm>

bool GmColor::customColoursLoaded = false;

namespace {

const QString colorsGroup = QStringLiteral("Colors/");

// Settings and custom colours share this group, so a setting's key name must not match
// "NumCustomColors" or "CustomColor0" and its like.
QString settingsKey(const QString& name)
{
    return colorsGroup + name;
}

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

GmColor::GmColor(const QColor& defaultColor, const QString& keyName, const QString& description, int persist)
    : defaultColor_(defaultColor), keyName_(keyName), description_(description), persist_(persist)
{
    current = defaultColor;
    if (persist_ == 1)
        current = QSettings().value(settingsKey(keyName_), QVariant(defaultColor)).value<QColor>();
    committed_ = current;
}

// Takes the colour from the record alone and does not consult QSettings, even when persist_ is 1;
// the destructor will still write it there. Missing entries give invalid colours, empty texts and
// 0.
GmColor::GmColor(const QVariant& stored)
{
    const QVariantMap map = stored.toMap();
    current = map.value(QStringLiteral("qColor_")).value<QColor>();
    defaultColor_ = map.value(QStringLiteral("default_")).value<QColor>();
    keyName_ = map.value(QStringLiteral("keyname_")).toString();
    description_ = map.value(QStringLiteral("desc_")).toString();
    persist_ = map.value(QStringLiteral("persist_")).toInt();
    committed_ = current;
}

GmColor::~GmColor()
{
    // Saves the colour in use, committed or not.
    if (persist_ == 1)
        QSettings().setValue(settingsKey(keyName_), QVariant(current));
}

QVariant GmColor::toVariant() const
{
    return QVariantMap{
        {QStringLiteral("qColor_"), current},
        {QStringLiteral("default_"), defaultColor_},
        {QStringLiteral("keyname_"), keyName_},
        {QStringLiteral("desc_"), description_},
        {QStringLiteral("persist_"), persist_},
    };
}

QString GmColor::changeText() const
{
    return tr("Change ") + description_ + tr(" color");
}

QAction* GmColor::changeAction()
{
    if (!changeAction_) {
        changeAction_ = new QAction(swatch(current), changeText(), this);
        connect(changeAction_, &QAction::triggered, this, &GmColor::changeColorSlot);
    }
    return changeAction_;
}

QToolButton* GmColor::colorButton()
{
    // Headless controls return null, so the button is then asked for again on each call.
    if (!button_)
        button_ = ColourControls::current().newColorButton(changeAction(), changeText(), this);
    return button_;
}

void GmColor::refreshSwatches()
{
    // The button shows its default action, so it follows the action's new icon.
    changeAction()->setIcon(swatch(current));
    // Called for its effect: it creates the button if there is none yet.
    colorButton();
}

void GmColor::restoreDefaultSlot()
{
    current = defaultColor_;
    refreshSwatches();
    emit colorChanged(current);
}

void GmColor::revertChangeSlot()
{
    // With red committed and blue chosen since, this returns to red; had commitChangeSlot run
    // after the choice, blue would stay.
    current = committed_;
    refreshSwatches();
    emit colorChanged(current);
}

void GmColor::commitChangeSlot()
{
    committed_ = current;
}

void GmColor::changeColorSlot()
{
    // Must come before the dialog: storeCustomColours writes the whole set, so colours saved by an
    // earlier run would be lost if they had not been loaded.
    loadCustomColours();
    StatusAndTips& status = StatusAndTips::current();
    status.showStatusMessage(tr("Select ") + description_ + tr(" color"), 0);
    // The dialog runs its own event loop, in which the owner of this setting may go.
    const QPointer<GmColor> alive(this);
    const QColor chosen = ColourControls::current().getColor(current);
    // `alive` is tested first because members may be touched only while the object exists. A
    // cancelled dialog gives an invalid colour and changes nothing.
    if (alive && chosen.isValid()) {
        current = chosen;
        storeCustomColours();
        refreshSwatches();
        emit colorChanged(current);
    }
    // Uses only the local reference, so the message is cleared even when this object is gone.
    status.clearStatusMessage();
}

// The custom colours are read once per process, by the first dialog of any setting.
void GmColor::loadCustomColours()
{
    if (customColoursLoaded)
        return;
    customColoursLoaded = true;
    const QSettings settings;
    ColourControls& ui = ColourControls::current();
    // The smaller count wins: 16 dialog places and 20 stored colours load 16, and a missing or
    // negative stored count loads none.
    const int count =
        std::min(ui.customColorCount(), settings.value(settingsKey(QStringLiteral("NumCustomColors")), 0).toInt());
    for (int i = 0; i < count; ++i) {
        // Stored as the unsigned QRgb; a missing or non-numeric entry reads 0.
        const uint rgba = settings.value(settingsKey(QStringLiteral("CustomColor%1").arg(i))).toUInt();
        ui.setCustomColor(i, QColor::fromRgba(rgba));
    }
}

// Writes the count along with the colours, as loading relies on it. rgb() reports full opacity, so
// a custom colour's transparency is not kept.
void GmColor::storeCustomColours()
{
    QSettings settings;
    const ColourControls& ui = ColourControls::current();
    const int count = ui.customColorCount();
    settings.setValue(settingsKey(QStringLiteral("NumCustomColors")), count);
    for (int i = 0; i < count; ++i)
        settings.setValue(settingsKey(QStringLiteral("CustomColor%1").arg(i)), uint(ui.customColor(i).rgb()));
}
