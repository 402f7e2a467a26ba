// The application's hooks, installed while the object lives; declared before the tools of a
// fixture, so that the patch tools find them when they are made.
#pragma once

#include "app/TwUiHooks.h"

class InstalledHooks : public TwUiHooks {
public:
    InstalledHooks() { UiHooks::install(this); }
    ~InstalledHooks() override { UiHooks::install(nullptr); }
};
