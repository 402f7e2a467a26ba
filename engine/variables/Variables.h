// A session's table of 22 named tuning variables: their defaults, the records published
// to the caller, and the commit, snapshot and restore with which an analysis decides what
// to recompute and rolls the variables back when it is cancelled.
#pragma once

#include "engine/variables/DependentVariables.h"
#include "engine/api/LmEngine.h"
#include "engine/variables/VariableValues.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lorimat {

class Variables {
public:
    struct VariableNotFound {};

    struct Entry {
        VariableBase* variable;
        std::string text;     // the value text of the last publication
        float committed = 0;  // the normalised value, clamped to 0..1, at the last commit

        // Records the current fraction as committed and takes a snapshot.
        void commit();
        // Returns the variable to its committed fraction; the entry then keeps as committed
        // the fraction the variable had before.
        void restore();
        void takeSnapshot();
    };

    // Registers the variables, gives them the defaults of a 1024-pixel side and commits them.
    Variables();
    // The variables point back at their table and the caller holds the published records.
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

    // The index of a registered name; throws VariableNotFound for any other.
    std::size_t find(std::string_view name) const;

    // Writes the defaults for an image whose larger side is maxSide; snapshots, committed
    // fractions and texts stay as they are.
    void reset(int maxSide);

    // Sets "imageTol" from a fraction, keeping its published record in step.
    void setImageTolFraction(float n);

    // Publishes every variable's fraction, clamped to 0..1.
    void publishFractions();
    // Recomputes the value texts; a changed variable's text ends in "*".
    void refreshTexts();

    void commitAll();
    void snapshotAll();
    void restoreAll();

    // The published records, one per variable in registration order, at a fixed address.
    LmVariable* records() { return published_.data(); }
    const LmVariable* records() const { return published_.data(); }
    int count() const { return static_cast<int>(published_.size()); }

private:
    void add(const char* name, VariableBase& variable);

    std::vector<LmVariable> published_;
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;

public:
    VarLogScale<float, float> imageTol{1.0, 4.0};
    VarLogScale<int, float> inFocusEdgeWidth{1.0, 32.0};
    MeaningMap edgeContrast{0, 2, {"low", "medium", "high"}};
    MeaningMap textureFilter{0, 2, {"fine", "medium", "coarse"}};
    MeaningMap interpolation{0, 3, {"range", "range fast", "median", "median fast"}};
    VarRfSpacing resolution{1.0, static_cast<float>(4.0 * std::sqrt(2.0))};
    VarSmoothing texture{0.9, 8.0};
    VarColourBits colourBits{0, 8};
    VarMaxColourBits maxBits{0, 11};
    VarLogScale<float, float> featureTol{1.0, 2.0};
    VarScaled<float, float> focus{0.0f, 4.0f};
    VarScaled<int, int> overlap{0, 3};
    VarScaled<float, float> tPercent{0.0f, 0.5f};
    VarScaled<int, int> bSmooth{0, 100};
    VarScaled<int, int> bCareful{0, 50};
    VarScaled<int, int> bGreedy{0, 50};
    VarScaled<int, int> vMdPt{0, 10};
    VarScaled<float, float> vSmplf{0.0f, 2.0f};
    VarScaled<float, float> vSmth{0.0f, 2.0f};
    MeaningMap blendMode{0, 2, {"octaves", "membrane", "bp"}};
    MeaningMap fgSampling{0, 1, {"global", "both"}};
    MeaningMap bgSampling{0, 1, {"global", "both"}};
};

} // namespace lorimat
