// A session's table of 22 named tuning variables: their defaults, the records published
// to the caller, and the commit, snapshot and restore with which an analysis decides what
// to recompute and rolls the variables back when it is cancelled.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/variables/DependentVariables.h"
#include "engine/variables/VariableValues.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorimat {

class Variables {
public:
    struct VariableNotFound {};

    // How reset gives a variable its default.
    struct Default {
        enum class Rule {
            Value,     // `amount` is the stored value
            Fraction,  // `amount` is the fraction the variable is set from, and is published
            EdgeWidth, // the larger image side times 2^-8.5, held to 2..32
        };
        Rule rule;
        double amount;

        static constexpr Default value(double v) { return {Rule::Value, v}; }
        static constexpr Default fraction(float n) { return {Rule::Fraction, n}; }
        static constexpr Default edgeWidth() { return {Rule::EdgeWidth, 0.0}; }
    };

    struct Entry {
        VariableBase* variable;
        Default initial;
        void (*store)(VariableBase& variable, double value); // writes the stored value as it is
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
    // The registered variables, in registration order.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // A variable of class V that registers itself in its table when it is built, so that the
    // order of the declarations below is the order of registration. The arguments after the
    // default are V's own: its range and, for a named choice, the names of its values.
    template <class V>
    struct Registered : V {
        template <class... Arguments>
        Registered(Variables& table, const char* name, Default initial, Arguments&&... arguments)
            : V(std::forward<Arguments>(arguments)...)
        {
            table.add(name, *this, initial, [](VariableBase& variable, double value) {
                static_cast<Registered&>(variable).value = static_cast<decltype(V::value)>(value);
            });
        }
    };
    using Names = std::initializer_list<const char*>;

    void add(const char* name, VariableBase& variable, Default initial, void (*store)(VariableBase&, double));

    std::vector<LmVariable> published_;
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;

public:
    // The 22 variables, each declared once: class, name, default, range (the bounds
    // themselves for the logarithmic ones) and value names.
    Registered<VarLogScale<float, float>> imageTol{*this, "imageTol", Default::fraction(0.51f), 1.0, 4.0};
    Registered<VarLogScale<int, float>> inFocusEdgeWidth{*this, "inFocusEdgeWidth", Default::edgeWidth(), 1.0, 32.0};
    Registered<MeaningMap> edgeContrast{*this, "edgeContrast", Default::value(1), 0, 2, Names{"low", "medium", "high"}};
    Registered<MeaningMap> textureFilter{*this, "textureFilter", Default::value(1), 0, 2,
                                         Names{"fine", "medium", "coarse"}};
    Registered<MeaningMap> interpolation{*this, "interpolation", Default::value(0), 0, 3,
                                         Names{"range", "range fast", "median", "median fast"}};
    Registered<VarRfSpacing> resolution{*this, "#resolution", Default::value(1.0f), 1.0,
                                        static_cast<float>(4.0 * std::sqrt(2.0))};
    Registered<VarSmoothing> texture{*this, "#texture", Default::value(1.0f), 0.9, 8.0};
    Registered<VarColourBits> colourBits{*this, "#colourBits", Default::value(4), 0, 8};
    Registered<VarMaxColourBits> maxBits{*this, "#maxBits", Default::value(7), 0, 11};
    Registered<VarLogScale<float, float>> featureTol{*this, "featureTol", Default::value(1.05f), 1.0, 2.0};
    Registered<VarScaled<float, float>> focus{*this, "focus", Default::value(0.0f), 0.0f, 4.0f};
    Registered<VarScaled<int, int>> overlap{*this, "overlap", Default::value(1), 0, 3};
    Registered<VarScaled<float, float>> tPercent{*this, "t%", Default::value(1.0f / 6.0f), 0.0f, 0.5f};
    Registered<VarScaled<int, int>> bSmooth{*this, "b-smooth", Default::value(5), 0, 100};
    Registered<VarScaled<int, int>> bCareful{*this, "b-careful", Default::value(16), 0, 50};
    Registered<VarScaled<int, int>> bGreedy{*this, "b-greedy", Default::value(8), 0, 50};
    Registered<VarScaled<int, int>> vMdPt{*this, "v-mdPt", Default::value(5), 0, 10};
    Registered<VarScaled<float, float>> vSmplf{*this, "v-smplf", Default::value(0.6f), 0.0f, 2.0f};
    Registered<VarScaled<float, float>> vSmth{*this, "v-smth", Default::value(0.4f), 0.0f, 2.0f};
    Registered<MeaningMap> blendMode{*this, "BlendMode", Default::value(2), 0, 2, Names{"octaves", "membrane", "bp"}};
    Registered<MeaningMap> fgSampling{*this, "fg sampling", Default::value(1), 0, 1, Names{"global", "both"}};
    Registered<MeaningMap> bgSampling{*this, "bg sampling", Default::value(1), 0, 1, Names{"global", "both"}};
};

} // namespace lorimat
