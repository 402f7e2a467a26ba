// A Tip window scripted by a test: it keeps the texts shown.
#pragma once

#include "model/UiHooks.h"

#include <QStringList>

class ScriptedTips : public UiHooks {
public:
    ScriptedTips() { UiHooks::install(this); }
    ~ScriptedTips() override { UiHooks::install(nullptr); }

    void showTipHtml(const QString& html) override { htmlTips << html; }
    void showTipPlainText(const QString& text) override { plainTips << text; }

    QStringList htmlTips;
    QStringList plainTips;
};
