/*
 * Turns the help setting into a URL root, keeping a value that already has a scheme.
 */
#include "app/HelpRoot.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

QString helpRootFrom(const QString& setting)
{
    const bool driveLetter = setting.indexOf(QLatin1Char(':')) == 1;
    if (!driveLetter && !QUrl(setting).isRelative())
        return setting;
    qsizetype start = 0;
    while (start < setting.size() && setting.at(start) == QLatin1Char('/'))
        ++start;
    return QStringLiteral("file:///") + setting.mid(start);
}

QString helpRoot()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Help");
    return helpRootFrom(QSettings().value(QStringLiteral("HelpRoot"), folder).toString());
}
