/*
 * Takes the first acceptable entry of a colon-separated list, or else cuts the last underscore
 * part off a locale name.
 */
#include "app/ActiveLanguage.h"

#include <QLocale>
#include <QRegularExpression>

QString activeLanguageFrom(const QByteArray& languageList, const QString& localeName)
{
    static const QRegularExpression languageCode(QStringLiteral("^[A-Za-z][A-Za-z0-9_@-]*$"));
    // An unset variable splits into one empty entry, which the pattern refuses, so the locale name
    // decides.
    for (const QByteArray& entry : languageList.split(':')) {
        const QString language = QString::fromLatin1(entry);
        if (languageCode.match(language).hasMatch())
            return language;
    }
    const qsizetype underscore = localeName.lastIndexOf(QLatin1Char('_'));
    return underscore < 0 ? localeName : localeName.left(underscore);
}

QString activeLanguage() { return activeLanguageFrom(qgetenv("LANGUAGE"), QLocale::system().name()); }
