#ifndef TW_APP_ACTIVELANGUAGE_H
#define TW_APP_ACTIVELANGUAGE_H

#include <QByteArray>
#include <QString>

// The user's first preferred language, which picks the translation loaded at start-up
// ("en" loads none): the first entry of the GNU language list `languageList` (the
// LANGUAGE variable, entries separated by ':'), else the language of the locale name
// `localeName`, the part before its last "_" (the whole name when it has none).
//
// The answer becomes part of a translation file's name, so a list entry that is not a
// plain language code (letters first, then letters, digits, "_", "-" or "@") is passed
// over.
QString activeLanguageFrom(const QByteArray& languageList, const QString& localeName);

// The same from this process's LANGUAGE and QLocale::system().
QString activeLanguage();

#endif
