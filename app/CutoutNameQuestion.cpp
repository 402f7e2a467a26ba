/*
 * Asks for a cut-out's file name until the answer has a supported extension or the user cancels.
 * The extension alone decides the format; the selected filter merely supplies one to a name
 * without.
 */
#include "app/CutoutNameQuestion.h"

#include "app/CutoutSaveTexts.h"
#include "model/UserDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileHandler", text);
}

// The extension a dialog filter entry ends in: ".png" from "... (*.png)".
QString filterExtension(const QString& filter)
{
    const qsizetype dot = filter.lastIndexOf(QLatin1Char('.'));
    // The length leaves off the closing parenthesis: "(*.tiff)" has 8 characters and its dot at 2,
    // so 5 characters are taken, ".tiff".
    return dot < 0 ? QString() : filter.mid(dot, filter.size() - 1 - dot);
}

} // namespace

std::optional<TwCutoutFormat> cutoutFormatOfName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return CutoutPng;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return CutoutTiff;
    return std::nullopt;
}

QString askCutoutFileName(const QString& proposal)
{
    QString proposed = proposal;
    for (;;) {
        QString selectedFilter;
        QString chosen =
            UserDialogs::current().getSaveFileName(tr("Save As"), proposed, twCutoutSaveFilter(), &selectedFilter);
        if (chosen.isEmpty())
            return {};
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += filterExtension(selectedFilter);
        if (cutoutFormatOfName(chosen))
            return chosen;
        const QFileInfo refused(chosen);
        // Only the last extension is exchanged: "cat.v2.jpg" is proposed again as "cat.v2.png".
        proposed = refused.completeBaseName() + QStringLiteral(".png");
        // arg() fills the markers present in ascending order, so %3 takes the second value
        // although there is no %2.
        UserDialogs::current().warning(
            tr("Save As"),
            tr("<p>To preserve the transparency of the background, cut-outs can be saved only in PNG or TIF "
               "format.</p><p>The filename: <font color=blue>%1</font> will be replaced by <font "
               "color=blue>%3</font></p>")
                .arg(refused.fileName(), proposed));
    }
}
