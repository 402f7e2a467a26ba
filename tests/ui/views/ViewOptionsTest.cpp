/*
 * Checks the view options panel: mask opacity, edge switch and workspace resolution, and how each
 * is stored between panels. Static functions answer for the panel that exists at the moment and
 * fall back to fixed values without one, so the tests control its lifetime with scopes and
 * unique_ptr. Settings are examined after the panel is destroyed, and a new panel shows what is
 * read back. The resolution also has to agree with the document, which can refuse a change.
 */
#include "support/DocumentFixture.h"
#include "ui/views/ViewOptions.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ViewOptionsTest = DocumentFixture;

TEST_F(ViewOptionsTest, TheOpacityLabelAndTheMaskOpacityFollowTheSlider)
{
    EXPECT_EQ(ViewOptions::instance(), nullptr);
    // Without a panel the opacity is 0.5 and the edges count as not shown, although a new panel
    // has them checked.
    EXPECT_EQ(ViewOptions::maskOpacity(), 0.5);
    EXPECT_FALSE(ViewOptions::showVectorEdgesChecked());
    {
        ViewOptions options(*GmModel::instance());
        EXPECT_EQ(ViewOptions::instance(), &options);
        // The slider runs from 26 to 255, and the opacity is the distance from its low end: (value
        // - 26) / 229.
        EXPECT_DOUBLE_EQ(ViewOptions::maskOpacity(), (153.0 - 26) / 229);
        EXPECT_TRUE(ViewOptions::showVectorEdgesChecked()) << "checked by default";

        // The minimum size is taken before the text changes and compared after the loop: it must
        // not vary with the text, or the layout would shift while the slider moves.
        const QSize widest = options.opacityLabel()->minimumSize();
        QSignalSpy opacity(&options, &ViewOptions::opacityChanged);
        const struct {
            int value;
            const char* label;
            double opacity;
        } cases[] = {{26, "Mask Opacity: 10%", 0.0}, {255, "Mask Opacity: 100%", 1.0}, {153, "Mask Opacity: 60%", 127.0 / 229}};
        // The label uses another scale than the opacity: value / 255 as a percentage. At 153 it
        // shows 60%, while the opacity is 127 / 229, about 0.55; at 26 it shows 10% for an opacity
        // of 0.
        for (const auto& c : cases) {
            options.opacitySlider()->setValue(c.value);
            EXPECT_EQ(options.opacityLabel()->text(), c.label);
            EXPECT_DOUBLE_EQ(ViewOptions::maskOpacity(), c.opacity);
            EXPECT_EQ(opacity.takeLast().at(0).toInt(), c.value);
        }
        EXPECT_EQ(options.opacityLabel()->minimumSize(), widest);

        options.setControlsEnabled(false);
        EXPECT_FALSE(options.opacitySlider()->isEnabled());
        EXPECT_FALSE(options.opacityLabel()->isEnabled());
    }
    EXPECT_EQ(ViewOptions::instance(), nullptr);
    EXPECT_EQ(ViewOptions::maskOpacity(), 0.5);
}

TEST_F(ViewOptionsTest, TheStoredResolutionIsUsedAndKeptOnlyWithPersistOptions)
{
    const QString key = QStringLiteral("ViewOptions/WorkspaceResolution");
    const struct {
        bool persist;
        const char* stored;
        int documentAtStart; // the document's divisor once the panel is made
        const char* shown;
        const char* storedAtExit; // after the user picked 1:2
    } cases[] = {
        {false, "1:4", 1, "1:1", "1:4"},
        {true, "1:4", 4, "1:4", "1:2"},
        {true, "1:3", 1, "1:1", "1:2"}, // no ratio: never the document's divisor
        {true, "", 1, "1:1", "1:2"},
    };
    for (const auto& c : cases) {
        // The stored text and the preference must be in place before the panel is made, because
        // its constructor reads them. Setting the document back to 1 removes the 2 left by the
        // previous row.
        QSettings().setValue(key, c.stored);
        prefs->persistOptions = c.persist;
        model()->setResolution(1);
        auto options = std::make_unique<ViewOptions>(*GmModel::instance());
        EXPECT_EQ(model()->resolution(), c.documentAtStart) << c.stored << c.persist;
        EXPECT_EQ(options->resolutionBox()->currentText(), c.shown) << c.stored << c.persist;
        EXPECT_EQ(options->resolutionBox()->count(), 4);

        options->resolutionBox()->setCurrentText("1:2");
        EXPECT_EQ(model()->resolution(), 2);
        // Destroying the panel is what stores the choice, so the setting is read after this.
        options.reset();
        EXPECT_EQ(QSettings().value(key).toString(), c.storedAtExit) << c.stored << c.persist;
    }

    // The PersistOptions of the moment of destruction decides.
    prefs->persistOptions = false;
    auto options = std::make_unique<ViewOptions>(*GmModel::instance());
    prefs->persistOptions = true;
    options->resolutionBox()->setCurrentText("1:8");
    options.reset();
    EXPECT_EQ(QSettings().value(key).toString(), "1:8");
}

TEST_F(ViewOptionsTest, EdgesAndOpacityAreAlwaysKept)
{
    {
        ViewOptions options(*GmModel::instance());
        options.opacitySlider()->setValue(200);
        options.setShowVectorEdges(false);
    }
    EXPECT_EQ(QSettings().value("ViewOptions/MaskOpacity").toInt(), 200);
    EXPECT_FALSE(QSettings().value("ViewOptions/ShowObjectEdges").toBool());
    // A stored value outside the slider's range must not reach the opacity, which 900 would raise
    // to (900 - 26) / 229, about 3.8.
    QSettings().setValue("ViewOptions/MaskOpacity", 900);
    ViewOptions options(*GmModel::instance());
    EXPECT_FALSE(options.edgesBox()->isChecked());
    EXPECT_EQ(options.opacitySlider()->value(), 255) << "held to the range";
}

TEST_F(ViewOptionsTest, DisablingTheEdgeSwitchUnchecksItAndEnablingRestoresIt)
{
    ViewOptions options(*GmModel::instance());
    QSignalSpy modified(&options, &ViewOptions::modified);
    QSignalSpy toggled(&options, &ViewOptions::showVectorEdges);
    QCheckBox* box = options.edgesBox();

    // Without a disabled period there is no remembered state to restore, so the call must leave
    // the check mark alone.
    options.setShowVectorEdgesEnabled(true); // already enabled: nothing
    EXPECT_TRUE(box->isChecked());
    options.setShowVectorEdgesEnabled(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    options.setShowVectorEdgesEnabled(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());

    // The state remembered on disabling is now unchecked, so enabling restores that instead of
    // simply checking the box.
    options.setShowVectorEdges(false);
    options.setShowVectorEdgesEnabled(false);
    options.setShowVectorEdgesEnabled(true);
    EXPECT_FALSE(box->isChecked()) << "an unchecked box stays unchecked";
    // Changes made by the program send no signals; the click below is a user's change and sends
    // both.
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(toggled.count(), 0);

    box->click();
    EXPECT_EQ(modified.count(), 1);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled[0].at(0).toBool());
}

TEST_F(ViewOptionsTest, ARefusedResolutionChangeResetsTheBoxAndTextsThatAreNoRatioAreIgnored)
{
    ASSERT_TRUE(openFilled({40, 30}, qRgb(60, 60, 60)));
    ViewOptions options(*GmModel::instance());
    QSignalSpy modified(&options, &ViewOptions::modified);
    // The status byte is written straight into the bitmap, past the model, so refreshStatus()
    // follows. With a pixel marked this way the document asks before it changes the resolution.
    static_cast<uchar*>(model()->statusImageHandle()->data)[3] = LmStatusKeep;
    model()->refreshStatus();

    options.resolutionBox()->setCurrentText("1:4"); // the document asks; without a window, No
    EXPECT_EQ(model()->resolution(), 1);
    // The box already showed 1:4 when the document refused, so it has to be put back to match.
    EXPECT_EQ(options.resolutionBox()->currentText(), "1:1");

    // Drops whatever the refused change sent, so that the final count covers the ignored texts
    // alone.
    modified.clear();
    for (const char* text : {"", "1:3", "4"}) {
        // Called directly, because these texts are not entries that could be picked in the box.
        options.changeResolutionSlot(text);
        EXPECT_EQ(model()->resolution(), 1) << text;
    }
    EXPECT_EQ(modified.count(), 0);
}

} // namespace
