// A main window and tools scripted by a test: it records the window's enabling, answers the
// document's questions as told and keeps the brush controls' values.
#pragma once

#include "model/UiHooks.h"

#include <QList>
#include <QStringList>

class ScriptedWindow : public UiHooks {
public:
    ScriptedWindow() { UiHooks::install(this); }
    ~ScriptedWindow() override { UiHooks::install(nullptr); }

    void setMainWindowEnabled(bool enabled) override { enabling.append(enabled); }
    bool question(const QString& title, const QString& text) override
    {
        questions.append(title + '|' + text);
        return answerYes;
    }
    int brushSize() const override { return brush; }
    void setBrushSize(int size) override { brush = size; }
    int cleanStrength() const override { return clean; }
    void setCleanStrength(int strength) override { clean = strength; }
    int launchMode() const override { return mode; }

    QList<bool> enabling;
    QStringList questions;
    bool answerYes = false;
    int brush = 10;
    int clean = 3;
    int mode = 0;
};
