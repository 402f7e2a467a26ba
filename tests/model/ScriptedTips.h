// A Tip window scripted by a test: it keeps the texts shown.
#pragma once

#include "model/StatusAndTips.h"

#include <QStringList>

class ScriptedTips : public HeadlessStatusAndTips {
public:
    ScriptedTips() { install(this); }

    void showTipHtml(const QString& html) override { htmlTips << html; }
    void showTipPlainText(const QString& text) override { plainTips << text; }

    QStringList htmlTips;
    QStringList plainTips;
};
