// A progress receiver for tests: keeps every report and can answer "cancel" to a chosen one.
#pragma once

#include "engine/base/Progress.h"

#include <optional>
#include <string>
#include <vector>

struct ProgressRecorder : orvane::utility::IiUI {
    std::vector<float> fractions;
    std::vector<std::string> texts;
    // The report that throws LmExCancel: the n-th one (1-based; 0 never cancels), the first
    // of exactly this fraction, or the first carrying this text. The report is kept.
    int cancelAtReport = 0;
    std::optional<float> cancelAtFraction;
    std::optional<std::string> cancelAtText;

    void setProgress(float f, const char* text) override
    {
        fractions.push_back(f);
        texts.emplace_back(text);
        if (reports() == cancelAtReport || f == cancelAtFraction || texts.back() == cancelAtText)
            throw LmExCancel();
    }

    int reports() const { return int(fractions.size()); }
    // Forgets the reports, not the cancel.
    void clear()
    {
        fractions.clear();
        texts.clear();
    }
};

// A span over [from, to] of `recorder` that starts at fraction 0; the recorder keeps none of
// the reports made while setting it up.
inline ProgressSpan spanOver(ProgressRecorder& recorder, float from, float to)
{
    ProgressSpan whole(&recorder, from);
    ProgressSpan part = whole.sub(to);
    recorder.clear();
    return part;
}
