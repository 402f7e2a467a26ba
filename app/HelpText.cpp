/*
 * Edits help texts by plain string search, without parsing the markup, so only tags spelled
 * exactly as listed, without attributes, are found.
 */
#include "app/HelpText.h"

#include <QKeySequence>

bool appendShortcutToTip(QString& text, const QKeySequence& shortcut)
{
    // The index is -1 when there is no closing tag; 0 is a valid place to insert.
    const qsizetype paragraphEnd = text.indexOf(QLatin1String("</p>"));
    if (shortcut.isEmpty() || paragraphEnd < 0)
        return false;
    text.insert(paragraphEnd, QStringLiteral(" (%1)").arg(shortcut.toString(QKeySequence::PortableText)));
    return true;
}

QString rewriteHelpText(QString text)
{
    // In this order: the item boundaries must be found before the items' own tags go.
    static const struct {
        QLatin1String from;
        QLatin1String to;
    } replacements[] = {
        {QLatin1String("<ul>"), QLatin1String("")},
        {QLatin1String("</ul>"), QLatin1String("")},
        {QLatin1String("</li><li>"), QLatin1String("<br/><li>")},
        {QLatin1String("<li>"), QLatin1String("&bull; ")},
        {QLatin1String("</i>"), QLatin1String("</i> ")},
    };
    // Each pass works on the result of the one before: "A</li><li>B" becomes "A<br/><li>B", then
    // "A<br/>&bull; B".
    for (const auto& r : replacements)
        text.replace(r.from, r.to, Qt::CaseInsensitive);
    return text;
}
