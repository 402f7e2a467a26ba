/*
 * Builds the HTML link paragraph for a help page, with translated link text.
 */
#include "ui/common/LearnMoreLink.h"

#include <QObject>

QString learnMoreLink(const QString& page)
{
    if (page.isEmpty())
        return QString();
    // Both arguments go into one arg call, so a percent escape in the page path, such as %20, is
    // not taken for a place marker.
    return QStringLiteral("<p>") + QStringLiteral("<a href=\"%1\">%2</a>").arg(page, QObject::tr("Learn More")) +
           QStringLiteral("</p>");
}
