/*
 * Answers the status and tip role without a window: tip texts, rich or plain, reach the session
 * log under one shared prefix with any markup unchanged, and headless() hands every caller the
 * same object.
 */
#include "model/StatusAndTips.h"

#include "io/SessionLog.h"

StatusAndTips& StatusAndTips::headless()
{
    static HeadlessStatusAndTips status;
    return status;
}

void HeadlessStatusAndTips::showStatusMessage(const QString&, int) {}

void HeadlessStatusAndTips::clearStatusMessage() {}

void HeadlessStatusAndTips::showTipHtml(const QString& html)
{
    sessionLogLine(QStringLiteral("Tip: ") + html);
}

void HeadlessStatusAndTips::showTipPlainText(const QString& text)
{
    sessionLogLine(QStringLiteral("Tip: ") + text);
}

void HeadlessStatusAndTips::showActionHelp(QAction*) {}
