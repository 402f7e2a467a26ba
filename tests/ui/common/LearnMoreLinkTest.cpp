/*
 * Pins the exact markup built around a page address, and the empty string that a null address
 * gives.
 */
#include "ui/common/LearnMoreLink.h"

#include <gtest/gtest.h>

TEST(LearnMoreLink, LinksThePageAndAddsNothingWithoutOne)
{
    EXPECT_EQ(learnMoreLink("4-Tarnwick_Tools/Menus.htm"),
              "<p><a href=\"4-Tarnwick_Tools/Menus.htm\">Learn More</a></p>");
    // This address looks like a QString::arg placeholder and must still come through unchanged.
    EXPECT_EQ(learnMoreLink("%2.htm"), "<p><a href=\"%2.htm\">Learn More</a></p>");
    EXPECT_EQ(learnMoreLink(QString()), QString());
}
