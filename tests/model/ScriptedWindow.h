// A main window and tools scripted by a test: it records the window's enabling, answers the
// document's questions as told, keeps the brush controls' values and sets the run's launch
// mode (stand-alone again when it goes).
#pragma once

#include "model/BrushSettings.h"
#include "model/LaunchMode.h"
#include "model/UserDialogs.h"
#include "model/WindowControl.h"

#include <QList>
#include <QStringList>

class ScriptedWindow : public HeadlessUserDialogs, public WindowControl, public BrushSettings {
public:
    ScriptedWindow()
    {
        UserDialogs::install(this);
        WindowControl::install(this);
        BrushSettings::install(this);
    }
    ~ScriptedWindow() override { setProgramLaunchMode(0); }

    void setMainWindowEnabled(bool enabled) override { enabling.append(enabled); }
    void closeMainWindow() override {}
    void loadFile(const QString&) override {}
    bool question(const QString& title, const QString& text) override
    {
        questions.append(title + '|' + text);
        return answerYes;
    }
    int brushSize() const override { return brush; }
    void setBrushSize(int size) override { brush = size; }
    void setCleanStrength(int strength) override { clean = strength; }
    void setLaunchMode(int mode) { setProgramLaunchMode(mode); }

    QList<bool> enabling;
    QStringList questions;
    bool answerYes = false;
    int brush = 10;
    int clean = 3;
};
