/*
 * Builds the translated filter and name texts for saving a cut-out; the file patterns stay outside
 * the translated parts, so a translation cannot change the extensions.
 */
#include "app/CutoutSaveTexts.h"

#include <QCoreApplication>

QString twCutoutSaveFilter()
{
    return QStringLiteral("%1 %2").arg(QCoreApplication::translate("TwApp", "Portable Network Graphics"),
                                       QStringLiteral("(*.png)")) +
           QStringLiteral(";;%1 (*.tiff)").arg(QCoreApplication::translate("TwApp", "Tagged Image File Format"));
}

QString twCutoutNameSuffix()
{
    return QCoreApplication::translate(
        "TwApp", "Cutout", "String added to the original filename to construct the default name of the output file");
}
