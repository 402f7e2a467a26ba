#ifndef TW_TESTS_MODEL_SCRIPTEDCOLOURHOOKS_H
#define TW_TESTS_MODEL_SCRIPTEDCOLOURHOOKS_H

#include "model/ColourControls.h"
#include "model/StatusAndTips.h"

#include <QList>
#include <QStringList>

// Colour controls without widgets: the colour dialog answers from a script, custom colours
// live in a plain list, and the status bar is a log.
class ScriptedColourHooks : public ColourControls, public HeadlessStatusAndTips {
public:
    ScriptedColourHooks()
    {
        ColourControls::install(this);
        StatusAndTips::install(this);
    }

    void showStatusMessage(const QString& text, int timeoutMs) override
    {
        statusLog << QStringLiteral("show %1 (%2)").arg(text).arg(timeoutMs);
    }
    void clearStatusMessage() override { statusLog << QStringLiteral("clear"); }

    QToolButton* newColorButton(QAction*, const QString&, QObject*) override { return nullptr; }
    QColor getColor(const QColor& initial) override
    {
        dialogOpenedOn << initial;
        return answers.isEmpty() ? QColor() : answers.takeFirst();
    }
    int customColorCount() const override { return int(customColors.size()); }
    QColor customColor(int index) const override { return customColors.at(index); }
    void setCustomColor(int index, const QColor& color) override
    {
        customColors[index] = color;
        customColorsSet << index;
    }

    QList<QColor> answers;           // what the next dialogs answer; invalid = cancelled
    QList<QColor> dialogOpenedOn;    // the initial colour of every dialog shown
    QList<QColor> customColors = QList<QColor>(4, QColor(Qt::black));
    QList<int> customColorsSet;      // indices written by the setting, in order
    QStringList statusLog;
};

#endif
