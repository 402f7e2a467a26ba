/*
 * Checks how a help setting is turned into the root URL of the help pages, first with the setting
 * passed in directly and then with it read from QSettings.
 */
#include "app/HelpRoot.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>

TEST(HelpRoot, ALocalPathBecomesAFileUrlAndAUrlStaysAsItIs)
{
    const struct {
        const char* setting;
        const char* root;
    } cases[] = {
        {"/Library/Help", "file:///Library/Help"},
        {"C:/Program Files/Tarnwick/Help", "file:///C:/Program Files/Tarnwick/Help"},
        {"Help", "file:///Help"},
        {"file:///opt/tarnwick/Help", "file:///opt/tarnwick/Help"},
        {"https://help.example.com/tarnwick3", "https://help.example.com/tarnwick3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpRootFrom(c.setting), c.root) << c.setting;
}

TEST(HelpRoot, IsTheHelpFolderBesideTheProgramUnlessTheUserChoseAnother)
{
    QSettings settings;
    settings.remove("HelpRoot");
    EXPECT_EQ(helpRoot(), "file:///" + QCoreApplication::applicationDirPath().mid(1) + "/Help");
    settings.setValue("HelpRoot", "/srv/help");
    EXPECT_EQ(helpRoot(), "file:///srv/help");
    settings.remove("HelpRoot");
}
