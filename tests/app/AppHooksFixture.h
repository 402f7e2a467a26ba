#ifndef TW_TESTS_APP_APPHOOKSFIXTURE_H
#define TW_TESTS_APP_APPHOOKSFIXTURE_H

#include "app/TwUiHooks.h"
#include "support/IsolatedUserFolders.h"

#include <gtest/gtest.h>

// A first run with the application's real hooks installed.
class AppHooksFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearUserSettings();
        hooks.installRoles();
    }

    TwUiHooks hooks;
};

#endif
