// What a Select changes and what it may change.
#pragma once

#include "engine/base/PixelStatus.h"

// How Select picks its pixels.
enum SelectType : int {
    SelectExact = 0,     // the marked pixels
    SelectLocal = 1,     // connected areas of the marked pixels' labels, grown across them
    SelectGlobal = 2,    // every pixel carrying a marked pixel's label
    SelectSameLabel = 3, // the connected same-label areas of the marked pixels
};

// The levels of the colour classification; a Select level runs from 0 to this.
inline constexpr int kMaxSelectLevel = 7;

struct SelectionRule {
    StatusByte newStatus = 0;  // the status selected pixels receive
    StatusByte writeMask = 0;  // the bits of a selected pixel that take the new status
    StatusByte allowedSet = 0; // the classes and flags the operation may overwrite
    StatusByte testMask = 0;   // the bits of the current status the protect rule looks at

    // The complete byte a selected pixel of status `s` receives.
    constexpr StatusByte selectedValue(StatusByte s) const
    {
        return StatusByte((s & ~writeMask) | (newStatus & writeMask));
    }
    constexpr bool allows(StatusByte s) const { return statusAllows(s, allowedSet, testMask); }
};
