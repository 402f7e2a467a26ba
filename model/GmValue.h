#ifndef TW_MODEL_GMVALUE_H
#define TW_MODEL_GMVALUE_H

#include <QVariant>

// An option value in four states, so that an edit, the value an analysis uses, the image's
// default and a fallback for a failed analysis can be told apart and moved between.
// The operations are virtual so that a record can act on all its values through one list
// of bases, whatever their type.
class GmValueB {
public:
    virtual ~GmValueB() = default;

    virtual bool isModified() const = 0;   // current differs from applied
    virtual bool isNotDefault() const = 0; // current differs from the default
    virtual void apply() = 0;              // applied = current
    virtual void save() = 0;               // saved = applied
    virtual void restoreSaved() = 0;       // applied = saved
    virtual void revert() = 0;             // current = applied
    virtual void toDefault() = 0;          // current = default
    // applied = the applied state of `other`; nothing when it holds another value type.
    virtual void copyApplied(const GmValueB& other) = 0;
};

template <class T>
class GmValue : public GmValueB {
public:
    // All four states equal to `initial`.
    explicit GmValue(T initial = T()) : current(initial), applied(initial), defaultValue(initial), saved(initial) {}
    // The four states from the stored list of toVariant(), each held to lowest..highest.
    // An element that is no number reads 0 before it is held in range; a missing one
    // (a short list, or a value that is no list) reads `initial`.
    GmValue(const QVariant& stored, T initial, T lowest, T highest);

    // The list of the four states: current, applied, default, saved.
    QVariant toVariant() const;

    bool isModified() const override { return current != applied; }
    bool isNotDefault() const override { return current != defaultValue; }
    void apply() override { applied = current; }
    void save() override { saved = applied; }
    void restoreSaved() override { applied = saved; }
    void revert() override { current = applied; }
    void toDefault() override { current = defaultValue; }
    void copyApplied(const GmValueB& other) override
    {
        if (const auto* same = dynamic_cast<const GmValue*>(&other))
            applied = same->applied;
    }

    T current;      // shown and edited in the panel
    T applied;      // used by the analysis started last
    T defaultValue; // the default for the current image
    T saved;        // applied before the last Apply; restored when an analysis fails
};

// Defined for int, the one value type of the program.
extern template class GmValue<int>;

#endif
