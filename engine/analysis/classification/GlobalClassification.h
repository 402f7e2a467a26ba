// The seven-level colour classification of an analysis.
//
// Placeholder: the engine state holds one per session and only constructs and destroys it.
// The colour-levels work replaces this class with the real one and keeps a default
// constructor and a destructor that frees every level table.
#pragma once

namespace classification {

class GlobalClassification {
public:
    GlobalClassification() = default;
    GlobalClassification(const GlobalClassification&) = delete;
    GlobalClassification& operator=(const GlobalClassification&) = delete;
};

} // namespace classification
