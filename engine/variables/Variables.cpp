/*
 * Keeps the entries and the published records in parallel, with a name index that leads into both.
 * The member variables register themselves before the constructor body runs, so it finds the
 * entries filled and can size the records. From then on publishFractions and refreshTexts carry
 * values and texts to the records, commits supply what restore returns to, and snapshots decide
 * which texts are marked as changed.
 */
#include "engine/variables/Variables.h"

#include <algorithm>
#include <cmath>

namespace lorimat {
namespace {

float clampedFraction(const VariableBase& variable)
{
    return std::clamp(variable.getNormalised(), 0.0f, 1.0f);
}

} // namespace

void Variables::Entry::commit()
{
    committed = clampedFraction(*variable);
    variable->snapshot();
}

void Variables::Entry::restore()
{
    // A swap: with 0.5 committed and 0.7 current, the variable returns to 0.5 and a second restore
    // brings back 0.7. The snapshot stays untouched.
    float previous = committed;
    committed = clampedFraction(*variable);
    variable->setNormalised(previous);
}

void Variables::Entry::takeSnapshot()
{
    variable->snapshot();
}

Variables::Variables()
{
    // Allocated once: the caller keeps a pointer to the first record for the table's life.
    published_.assign(entries_.size(), LmVariable{0.0f, nullptr, ""});
    // The records borrow the map's keys, whose addresses stay fixed while the map lives.
    for (const auto& [name, i] : index_)
        published_[i].name = name.c_str();

    reset(1024);
    commitAll();
}

void Variables::add(const char* name, VariableBase& variable, Default initial, void (*store)(VariableBase&, double))
{
    // Taken before the push, the size is the new entry's index.
    index_[name] = entries_.size();
    entries_.push_back(Entry{&variable, initial, store, std::string(), 0.0f});
    variable.owner = this;
}

std::size_t Variables::find(std::string_view name) const
{
    auto found = index_.find(name);
    if (found == index_.end())
        throw VariableNotFound();
    return found->second;
}

void Variables::setImageTolFraction(float n)
{
    published_[find("imageTol")].normalised = n;
    imageTol.setNormalised(n);
}

void Variables::reset(int maxSide)
{
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        switch (e.initial.rule) {
        case Default::Rule::Value:
            e.store(*e.variable, e.initial.amount);
            break;
        case Default::Rule::Fraction:
            published_[k].normalised = float(e.initial.amount);
            e.variable->setNormalised(float(e.initial.amount));
            break;
        // A side of 1024 gives about 2.83, stored as a float and truncated to 2 when read.
        case Default::Rule::EdgeWidth:
            // 2 up to a side of about 724, 32 from about 11586.
            e.store(*e.variable, std::clamp(maxSide * std::pow(2.0, -8.5), 2.0, 32.0));
            break;
        }
    }
}

void Variables::publishFractions()
{
    for (std::size_t k = 0; k < entries_.size(); ++k)
        published_[k].normalised = clampedFraction(*entries_[k].variable);
}

void Variables::refreshTexts()
{
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        e.text = e.variable->valueText();
        // Must run before the next snapshot, which would clear the difference.
        if (e.variable->changed())
            e.text += '*';
        // Renewed each time, because assigning the text may move its buffer.
        published_[k].text = e.text.c_str();
    }
}

void Variables::commitAll()
{
    for (Entry& e : entries_)
        e.commit();
}

void Variables::snapshotAll()
{
    for (Entry& e : entries_)
        e.takeSnapshot();
}

void Variables::restoreAll()
{
    for (Entry& e : entries_)
        e.restore();
}

} // namespace lorimat
