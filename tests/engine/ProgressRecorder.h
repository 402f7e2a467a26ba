// A progress receiver for tests that keeps every report.
#pragma once

#include "engine/base/Progress.h"

#include <string>
#include <vector>

struct ProgressRecorder : orvane::utility::IiUI {
    std::vector<float> fractions;
    std::vector<std::string> texts;
    void setProgress(float f, const char* text) override
    {
        fractions.push_back(f);
        texts.emplace_back(text);
    }
};
