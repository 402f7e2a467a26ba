// The Edge Blending window and a patch's Blend Mask Width and Intelligent Blending.
#include "BlendPanels.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using CommonBlendPanels = BlendPanels;

// Ratio and slider run in opposite directions: position 0 is ratio 1.0 and position 8, the
// greatest, is ratio 0.0, which makes one position an eighth.
TEST_F(CommonBlendPanels, TheWindowShowsTheDefaultsOnTheirGridAndTheSliderEndsWriteTheExtremes)
{
    ASSERT_TRUE(openImage());
    openPanels();
    EXPECT_EQ(imagePanel()->widthCombo()->currentText(), "Medium");
    EXPECT_TRUE(boxTitle(imagePanel()).endsWith(":    1:3")) << boxTitle(imagePanel()).toStdString();
    // 0.2 is 1.6 eighths; the nearest position gives 2 eighths, 0.25, which is labelled 1:3.
    EXPECT_FLOAT_EQ(imageRecord().blendRatioF_, 0.25f) << "0.2 is held to the slider's grid";
    EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, 0.75f);
    EXPECT_FALSE(window->floatsByDefault());

    QSignalSpy announced(model(), &GmModel::imageBlendRatioChanged);
    struct Case {
        QAbstractSlider::SliderAction move;
        float ratio;
        const char* label;
    } cases[] = {{QAbstractSlider::SliderToMinimum, 1.0f, "5:0"}, {QAbstractSlider::SliderToMaximum, 0.0f, "0:5"}};
    for (const Case& c : cases) {
        stepSlider(imagePanel()->ratioSlider(), c.move);
        EXPECT_FLOAT_EQ(imageRecord().blendRatioF_, c.ratio);
        EXPECT_TRUE(boxTitle(imagePanel()).endsWith(c.label)) << c.label;
        // Asserted because last() needs a list that is not empty.
        ASSERT_FALSE(announced.isEmpty());
        EXPECT_FLOAT_EQ(announced.last().first().toFloat(), c.ratio);
    }
}

TEST_F(CommonBlendPanels, ARecordShowsOnTheNearestWidthAndAValidPositionWhateverItHolds)
{
    ASSERT_TRUE(openImage());
    openPanels();
    // Every ordered comparison with NaN is false, so a search for the nearest entry or a clamp
    // can't be relied on to settle it; the expected result is the defaults.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float width;
        float ratio;
        const char* shownWidth;
        float storedWidth;
        const char* label;
        float storedRatio;
    } cases[] = {
        {0.4f, 0.5f, "Thin", 0.15f, "1:1", 0.5f},
        {1.2f, 1.0f, "Thick", 1.5f, "5:0", 1.0f},
        {0.45f, 0.0f, "Thin", 0.15f, "0:5", 0.0f}, // a tie keeps the earlier entry
        {0.0f, 7.0f, "None", 0.0f, "5:0", 1.0f},   // ratios from a project outside 0..1
        {0.75f, -3.0f, "Medium", 0.75f, "0:5", 0.0f},
        {nan, nan, "Medium", 0.75f, "1:3", 0.25f}, // not a number: the record defaults
    };
    for (const Case& c : cases) {
        imageRecord().autoBlueWidthF_ = c.width;
        imageRecord().blendRatioF_ = c.ratio;
        // Loading also writes back: the record ends up holding the width and ratio shown, not the
        // values it came with.
        imagePanel()->load(&imageRecord());
        EXPECT_EQ(imagePanel()->widthCombo()->currentText().toStdString(), c.shownWidth) << c.width;
        EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, c.storedWidth) << c.width;
        // The colon and blanks are part of the comparison, so the label has to match in full and
        // not just by its last characters.
        EXPECT_TRUE(boxTitle(imagePanel()).endsWith(QStringLiteral(":    ") + c.label))
            << c.ratio << ": " << boxTitle(imagePanel()).toStdString();
        EXPECT_FLOAT_EQ(imageRecord().blendRatioF_, c.storedRatio) << c.ratio;
    }
}

TEST_F(CommonBlendPanels, AFollowingPatchTakesTheImageRatioUntilTheUserMovesItsOwnSlider)
{
    ASSERT_TRUE(openImage());
    openPanels();
    BoxPatch* own = addPatch();
    own->blending().bos_.blendRatioF_ = 0.5f;
    BoxPatch* following = addPatch();
    activate(following);
    // Moved before the box is ticked, so the value taken over on the tick can only come from the
    // image.
    stepSlider(imagePanel()->ratioSlider(), QAbstractSlider::SliderToMinimum); // image 1.0

    patchPanel->trackImageBox()->click();
    // The panel was loaded with the address of this same record, so its changes show here without
    // another lookup.
    BlendOpts& record = following->blending().bos_;
    EXPECT_TRUE(record.isPatchBlendRatioTrackingImage_);
    EXPECT_FLOAT_EQ(record.blendRatioF_, 1.0f) << "takes the image's ratio at once";

    // Moves of the whole-image slider carry it along and keep its box checked.
    for (int step = 0; step < 3; ++step) {
        // Following moves the patch's slider from code. If that counted as a move by the user, the
        // first step would already clear the box, hence the check after every step.
        stepSlider(imagePanel()->ratioSlider(), QAbstractSlider::SliderSingleStepAdd);
        EXPECT_FLOAT_EQ(record.blendRatioF_, imageRecord().blendRatioF_);
        EXPECT_TRUE(patchPanel->trackImageBox()->isChecked());
    }
    EXPECT_FLOAT_EQ(own->blending().bos_.blendRatioF_, 0.5f) << "a patch that does not follow keeps its ratio";

    // The user's own move ends the following: a later image move leaves the patch alone.
    stepSlider(patchPanel->ratioSlider(), QAbstractSlider::SliderToMaximum);
    EXPECT_FALSE(patchPanel->trackImageBox()->isChecked());
    EXPECT_FALSE(record.isPatchBlendRatioTrackingImage_);
    EXPECT_FLOAT_EQ(record.blendRatioF_, 0.0f);
    // The image goes to 1.0 while the patch stands at 0.0, the opposite end, so a patch still
    // following would show it clearly.
    stepSlider(imagePanel()->ratioSlider(), QAbstractSlider::SliderToMinimum);
    EXPECT_FLOAT_EQ(record.blendRatioF_, 0.0f);
    EXPECT_FALSE(patchPanel->trackImageBox()->isChecked());
}

TEST_F(CommonBlendPanels, AWidthChosenInAPatchChangesOnlyThatPatch)
{
    ASSERT_TRUE(openImage());
    openPanels();
    BoxPatch* other = addPatch();
    BoxPatch* patch = addPatch();
    activate(patch);
    // Index 3 is Thick, 1.5. The helper emits activated itself because setCurrentIndex alone
    // doesn't send that signal.
    chooseWidth(patchPanel.get(), 3);
    EXPECT_FLOAT_EQ(patch->blending().bos_.autoBlueWidthF_, 1.5f);
    EXPECT_FLOAT_EQ(other->blending().bos_.autoBlueWidthF_, 0.75f);
    EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, 0.75f);

    // The other direction, with index 1, Thin: a width chosen for the image is not passed on to
    // patches, unlike a ratio that is being followed.
    chooseWidth(imagePanel(), 1);
    EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, 0.15f);
    EXPECT_FLOAT_EQ(patch->blending().bos_.autoBlueWidthF_, 1.5f);
}

TEST_F(CommonBlendPanels, ThePanelsWorkOnlyWhileAnImageIsOpen)
{
    // Built before the image is opened, so the panels have to react to opening and closing and
    // can't just read the state once.
    openPanels();
    EXPECT_FALSE(imagePanel()->isEnabled());
    EXPECT_FALSE(patchPanel->isEnabled());
    ASSERT_TRUE(openImage());
    EXPECT_TRUE(imagePanel()->isEnabled());
    EXPECT_TRUE(patchPanel->isEnabled());
    model()->closeImage();
    // The panels are checked only after the drain, so the test doesn't rely on closing being
    // complete when closeImage returns.
    ASSERT_TRUE(drain());
    EXPECT_FALSE(imagePanel()->isEnabled());
    EXPECT_FALSE(patchPanel->isEnabled());
}

TEST_F(CommonBlendPanels, WithPersistOptionsTheWindowStartsFromTheSettingsAndStoresUntranslatedNames)
{
    // Has to be set before the panels are built, since the stored values are taken up while they
    // open.
    prefs->persistOptions = true;
    openPanels();
    EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, 0.15f) << "nothing stored: Thin";
    EXPECT_FLOAT_EQ(imageRecord().blendRatioF_, 1.0f) << "nothing stored: position 0";

    chooseWidth(imagePanel(), 3);
    stepSlider(imagePanel()->ratioSlider(), QAbstractSlider::SliderToMaximum);
    // Destroying the window is what stores its controls, so the settings are read only after this.
    closePanels();
    {
        const QSettings settings;
        EXPECT_EQ(settings.value("BlendingOptions/BlendMaskWidth").toString(), "Thick");
        // The slider position is stored, not the ratio: 8 stands for ratio 0.0.
        EXPECT_EQ(settings.value("BlendingOptions/IntelligentBlending").toInt(), 8);
    }

    // A width stored in another language, or anything else nobody can read, starts as Thin,
    // never as None; the untranslated name and the current language's text are both read.
    struct Case {
        const char* stored;
        float width;
    } cases[] = {{"Dick", 0.15f}, {"Épais", 0.15f}, {"", 0.15f}, {"None", 0.0f}, {"Medium", 0.75f}};
    for (const Case& c : cases) {
        // Set after the previous round's closePanels, which stored a name of its own, and before
        // the next window reads it. The accented name needs decoding as UTF-8.
        QSettings().setValue("BlendingOptions/BlendMaskWidth", QString::fromUtf8(c.stored));
        openPanels();
        EXPECT_FLOAT_EQ(imageRecord().autoBlueWidthF_, c.width) << c.stored;
        closePanels();
    }

    // Without PersistOptions the stored values are neither used nor written.
    prefs->persistOptions = false;
    // Differs from the Medium shown and from the width chosen below, so either reading or writing
    // the settings would be noticed.
    QSettings().setValue("BlendingOptions/BlendMaskWidth", "Thick");
    openPanels();
    EXPECT_EQ(imagePanel()->widthCombo()->currentText(), "Medium");
    chooseWidth(imagePanel(), 0);
    closePanels();
    EXPECT_EQ(QSettings().value("BlendingOptions/BlendMaskWidth").toString(), "Thick");
}

} // namespace
