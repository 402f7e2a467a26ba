// A patch's complex blending methods, their sliders, the speed warning and the Preview button.
#include "BlendPanels.h"

#include "model/commands/EditingCommands.h"
#include "model/commands/LmCmdGenerateMask.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

// Answers every speed warning that appears: ticks "Don't tell me again." when asked to, and
// closes the box with OK. Counts the boxes it saw.
class WarningAnswerer : public QObject {
public:
    // A modal box holds up the test inside the click that opened it, so the answer has to come
    // from a timer that fires in the box's own event loop.
    WarningAnswerer()
    {
        connect(&timer_, &QTimer::timeout, this, &WarningAnswerer::answer);
        timer_.start(10);
    }
    int seen = 0;
    QString lastTitle;
    bool tick = false;

private:
    void answer()
    {
        // With no message box in front there is nothing to answer, and the next timeout looks
        // again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++seen;
        lastTitle = box->windowTitle();
        // Set in both directions, so a false `tick` also clears a box that came up ticked.
        if (box->checkBox())
            box->checkBox()->setChecked(tick);
        box->button(QMessageBox::Ok)->click();
    }
    QTimer timer_;
};

// Every test starts with an open image and one new, active patch, whose blending record the panels
// show. The tests flip switches or move sliders in methodPanel, then read the record, the state of
// patchPanel or the options a cutout receives. The warning answerer lives as long as the fixture,
// so a test that switches the hair method on is not held up by its box.
class PatchMethods : public BlendPanels {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openImage());
        openPanels();
        patch = addPatch();
        activate(patch);
    }
    // A reference into the patch, so a change made through the panel is seen at once.
    BlendOpts& record() { return patch->blending().bos_; }
    // The user clicks a method's switch.
    static void flip(QGroupBox* group)
    {
        // setChecked() does not emit clicked(), so the signal a real click would send is emitted
        // by hand with the new state.
        group->setChecked(!group->isChecked());
        emit group->clicked(group->isChecked());
    }
    // True under this key means that the warning still appears, false that the user has declined
    // it.
    const QString warningKey = QStringLiteral("BlendingOptions/Complex Hair BlendingSpeedWarning");
    BoxPatch* patch = nullptr;
    WarningAnswerer warnings;
};

TEST_F(PatchMethods, TheMethodsExcludeEachOtherAndGreyTheStandardBlendingWhileOn)
{
    QSignalSpy standard(methodPanel.get(), &RegionBlendOptsWidget::enableStandardBlending);
    // Each row names the switch to flip and the state expected afterwards; the rows build on each
    // other. The membrane switch turns both overrides on and off with itself. The choices switch
    // leaves them alone, even when it turns the membrane method off, so they stay true through
    // rows two and three.
    struct Step {
        QGroupBox* (RegionBlendOptsWidget::*group)() const;
        bool membrane;
        bool choices;
        bool overrides;
    } steps[] = {
        {&RegionBlendOptsWidget::membraneGroup, true, false, true},
        {&RegionBlendOptsWidget::choicesGroup, false, true, true}, // the overrides stay as they were
        {&RegionBlendOptsWidget::choicesGroup, false, false, true},
        {&RegionBlendOptsWidget::membraneGroup, true, false, true},
        {&RegionBlendOptsWidget::membraneGroup, false, false, false},
    };
    for (const Step& step : steps) {
        flip((methodPanel.get()->*step.group)());
        EXPECT_EQ(record().isMembrane_, step.membrane);
        EXPECT_EQ(record().isChoices_, step.choices);
        EXPECT_EQ(methodPanel->membraneGroup()->isChecked(), step.membrane);
        EXPECT_EQ(methodPanel->choicesGroup()->isChecked(), step.choices);
        EXPECT_EQ(record().fgChecked_, step.overrides);
        EXPECT_EQ(record().bgChecked_, step.overrides);
        // Standard blending is available only while neither method is on.
        const bool standardOn = !step.membrane && !step.choices;
        ASSERT_FALSE(standard.isEmpty());
        EXPECT_EQ(standard.last().first().toBool(), standardOn);
        EXPECT_EQ(patchPanel->ratioGroup()->isEnabled(), standardOn);
        EXPECT_TRUE(patchPanel->widthCombo()->isEnabled());
    }
    EXPECT_FALSE(imageRecord().isMembrane_ || imageRecord().isChoices_) << "only the active patch changes";

    // Showing another patch shows its own methods.
    BoxPatch* hair = addPatch();
    // Written straight to the record, without the panel, so the switch can only be right if
    // activation loads it.
    hair->blending().bos_.isChoices_ = true;
    activate(hair);
    EXPECT_TRUE(methodPanel->choicesGroup()->isChecked());
    EXPECT_FALSE(patchPanel->ratioGroup()->isEnabled());
}

TEST_F(PatchMethods, TheHairMethodWarnsOfItsSpeedUntilTheUserSaysNotAgain)
{
    flip(methodPanel->membraneGroup());
    EXPECT_EQ(warnings.seen, 0) << "the edge method does not warn";

    flip(methodPanel->choicesGroup());
    EXPECT_EQ(warnings.seen, 1);
    EXPECT_EQ(warnings.lastTitle, "Complex Hair Blending");
    // Read without a default: a missing key would give false, so closing the box must have stored
    // true.
    EXPECT_TRUE(QSettings().value(warningKey).toBool()) << "closed without the tick: warn again";
    flip(methodPanel->choicesGroup());
    EXPECT_EQ(warnings.seen, 1) << "switching off does not warn";

    warnings.tick = true;
    flip(methodPanel->choicesGroup());
    EXPECT_EQ(warnings.seen, 2);
    // The default is true here, so this passes only if false was really stored.
    EXPECT_FALSE(QSettings().value(warningKey, true).toBool());
    flip(methodPanel->choicesGroup());
    // On for the third time, now without a box, and the method still takes effect.
    flip(methodPanel->choicesGroup());
    EXPECT_EQ(warnings.seen, 2);
    EXPECT_TRUE(record().isChoices_);
}

TEST_F(PatchMethods, SliderPositionsStandForHundredthsOnAGridOfNinetyNineSteps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A position p stands for p / 99 and is labelled p + 1. So 0.5 falls at 49.5, goes to position
    // 50, is labelled 51 and is stored as 50 / 99 = 0.50505048. Values outside the range go to the
    // nearer end.
    struct Case {
        float loaded;
        int position;
        const char* label;
        float stored;
    } cases[] = {
        {0.0f, 0, "1", 0.0f},
        {1.0f, 99, "100", 1.0f},
        {0.5f, 50, "51", 0.50505048f},
        {7.0f, 99, "100", 1.0f}, // from a project, outside 0..1
        {-0.5f, 0, "1", 0.0f},
        {nan, 50, "51", 0.50505048f}, // not a number: the record default 0.5
    };
    for (const Case& c : cases) {
        record().choices1F_ = record().choices2F_ = record().membrane1F_ = c.loaded;
        // Loading also writes the value of the slider position back, so the record and the panel
        // agree from the start.
        methodPanel->load(&record());
        for (QSlider* slider : {methodPanel->choices1Slider(), methodPanel->choices2Slider(),
                                methodPanel->membrane1Slider()})
            EXPECT_EQ(slider->value(), c.position) << c.loaded;
        EXPECT_TRUE(methodPanel->membrane1Label()->text().endsWith(QStringLiteral(":    ") + c.label))
            << c.loaded << ": " << methodPanel->membrane1Label()->text().toStdString();
        EXPECT_FLOAT_EQ(record().choices1F_, c.stored) << c.loaded;
        EXPECT_FLOAT_EQ(record().choices2F_, c.stored) << c.loaded;
        EXPECT_FLOAT_EQ(record().membrane1F_, c.stored) << c.loaded;
    }
    // The record still holds the result of the last case, not a number, and is compared exactly
    // here.
    EXPECT_EQ(record().membrane1F_, 0.50505048f);

    // Every position comes back to itself through its value.
    for (int position = 0; position <= 99; ++position)
        EXPECT_EQ(RegionBlendOptsWidget::sliderPosition(RegionBlendOptsWidget::sliderValue(position)), position);

    // triggerAction() moves the slider as a user's action does, which setValue() would not.
    methodPanel->choices2Slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(record().choices2F_, 1.0f);
    EXPECT_EQ(methodPanel->choices2Label()->text(), "Delete Mask Color Palette Size:    100");
}

TEST_F(PatchMethods, ThePreviewButtonTriggersThePatchPreview)
{
    QAction* preview = model()->previewCutoutAction();
    // A disabled action would ignore the button, so it is enabled whatever state the model left it
    // in.
    preview->setEnabled(true);
    QSignalSpy triggered(preview, &QAction::triggered);
    methodPanel->previewButton()->click();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(methodPanel->previewButton()->text(), "Preview");
    EXPECT_EQ(methodPanel->previewButton()->toolTip(), preview->toolTip());
}

TEST_F(PatchMethods, ACutoutMadeAfterASwitchReceivesThePatchsMethodAndParameters)
{
    // The status image that gives the size below is read after the analysis.
    ASSERT_TRUE(analyse());
    QImage statuses(model()->statusImage()->size(), QImage::Format_Indexed8);
    // The pixels are status values used as colour indexes, so the table gets all 256 entries
    // before any is written.
    statuses.setColorCount(256);
    // Everything is marked for deletion first, then the left half is set to keep, so the cutout
    // has both kinds of area.
    statuses.fill(LmStatusDelete);
    for (int y = 0; y < statuses.height(); ++y)
        for (int x = 0; x < statuses.width() / 2; ++x)
            statuses.scanLine(y)[x] = LmStatusKeep;
    thread->submitCommand(new LmCmdSetStatus(model(), statuses));
    ASSERT_TRUE(drain());

    flip(methodPanel->membraneGroup());
    methodPanel->membrane1Slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    std::vector<LmRegionOptions> received;
    QObject::connect(thread.get(), &LorimatThread::commandFinished, [&](LorimatCommand* command) {
        // Other commands finish on this thread too. Each cutout replaces the list, so it holds the
        // latest one's regions.
        if (auto* cutout = qobject_cast<LmCmdGenerateMask*>(command))
            received = cutout->regions();
    });
    model()->generateMaskSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(received.size(), 1u);
    // The edge method arrives as 3 with its slider's value in param1, and its switch has also
    // turned on one override for each side.
    EXPECT_EQ(received[0].method, 3);
    EXPECT_FLOAT_EQ(received[0].param1, 1.0f);
    EXPECT_EQ(received[0].fgOverrideCount, 1);
    EXPECT_EQ(received[0].bgOverrideCount, 1);

    // This turns the edge method off as well, so the next cutout must receive the hair method
    // alone.
    flip(methodPanel->choicesGroup());
    methodPanel->choices1Slider()->triggerAction(QAbstractSlider::SliderToMinimum);
    model()->generateMaskSlot();
    ASSERT_TRUE(drain());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, 1);
    EXPECT_FLOAT_EQ(received[0].param1, 0.0f);
    // The second slider was not touched: its default of 0.5 arrives as position 50, which is 50 /
    // 99.
    EXPECT_FLOAT_EQ(received[0].param2, 0.50505048f);
}

} // namespace
