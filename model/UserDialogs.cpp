/*
 * Gives the dialog role its windowless answers: logBox turns each box into a log line and the call
 * returns at once, with a refusal where an answer is expected, while file dialogs return an empty
 * path and log nothing.
 */
#include "model/UserDialogs.h"

#include "io/SessionLog.h"

namespace {

void logBox(const QString& title, const QString& text)
{
    sessionLogLine(title + QStringLiteral(": ") + text);
}

} // namespace

UserDialogs& UserDialogs::headless()
{
    static HeadlessUserDialogs dialogs;
    return dialogs;
}

bool HeadlessUserDialogs::question(const QString& title, const QString& text)
{
    logBox(title, text);
    return false;
}

void HeadlessUserDialogs::warning(const QString& title, const QString& text)
{
    logBox(title, text);
}

void HeadlessUserDialogs::information(const QString& title, const QString& text)
{
    logBox(title, text);
}

bool HeadlessUserDialogs::informationWithChoice(const QString& title, const QString& text, const QString&,
                                                const QString&)
{
    // The button texts are not part of the logged line.
    logBox(title, text);
    return false;
}

QString HeadlessUserDialogs::getOpenFileName(DialogParent, const QString&, const QString&, const QString&)
{
    return {};
}

QString HeadlessUserDialogs::getSaveFileName(const QString&, const QString&, const QString&, QString*)
{
    // selectedFilter is left unwritten, so callers must not expect a filter in it.
    return {};
}
