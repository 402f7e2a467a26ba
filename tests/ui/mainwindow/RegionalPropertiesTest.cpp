// The Patch Properties panel in the main window: when it opens and closes, and which engine
// work its switches start.
#include "support/PanelWindowFixture.h"
#include "support/RectPatches.h"

#include "model/GmRegion.h"
#include "model/LorimatCommand.h"
#include "ui/panels/CommonBlendOptsWidget.h"
#include "ui/panels/EdgeDetectionOptions.h"
#include "ui/panels/RegionalProperties.h"
#include "ui/tools/RegionRectTool.h"
#include "ui/views/ImageView.h"
#include "ui/views/ViewOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSlider>
#include <QStackedWidget>

namespace {

// The names of the commands the thread was given from now on: started or dropped unrun.
class SubmittedCommands {
public:
    // A command that leaves the queue either starts or is discarded, so listening to both signals
    // catches it once, whatever its fate. Commands still waiting at construction would be listed
    // too, so tests drain first. They drain again before reading `names`, since a command is
    // listed only when it leaves the queue.
    explicit SubmittedCommands(LorimatThread& thread)
    {
        QObject::connect(&thread, &LorimatThread::commandStarted, &context_,
                         [this](LorimatCommand* command) { names << command->name(); });
        QObject::connect(&thread, &LorimatThread::commandDiscarded, &context_,
                         [this](LorimatCommand* command) { names << command->name(); });
    }
    QStringList names;

private:
    // As the receiver of both connections it ends them when it is destroyed. Being declared last
    // it goes first, so no lambda can run on a `names` that is already gone.
    QObject context_;
};

// Every test starts with an open image and no patch, and makes its patches with drawnPatch(),
// which leaves the newest one active. Tests then drive the panel's widgets or the model's active
// patch, and use SubmittedCommands where the engine work matters.
class PatchProperties : public PanelWindowFixture {
protected:
    void SetUp() override
    {
        PanelWindowFixture::SetUp();
        // A failed assertion here makes googletest skip the test body, though TearDown() still
        // runs.
        ASSERT_TRUE(openImage());
    }
    void TearDown() override
    {
        // The patches go while the window and its thread still exist, and the wait lets the work
        // this starts finish before the fixture is taken down.
        model()->deleteAllTargets();
        EXPECT_TRUE(drain());
    }

    RegionalProperties* panel() const { return window->patchProperties(); }
    // A rectangle patch as the patch tool finishes it: in the engine and active.
    RectRegion* drawnPatch(const QRectF& rect = {8, 8, 24, 20})
    {
        RectRegion* patch = finishedRectPatch(rect);
        // The commands that create the patch must be over before a test starts listening, or they
        // would appear among those it counts.
        EXPECT_TRUE(drain());
        return patch;
    }
    // Page 1 is shown while a patch is active and page 0 while none is, even when the panel itself
    // is closed.
    int shownPage() const { return panel()->stack()->currentIndex(); }
    // "Analyze Patch Separately" checked by the user, and the patch's analysis done.
    void analyseSeparately()
    {
        // setChecked() emits toggled but not clicked, which Qt keeps for real clicks, so the click
        // is emitted by hand. The state is set first so that a slot reading the box finds it
        // already checked.
        panel()->regSmegCheckBox()->setChecked(true);
        emit panel()->regSmegCheckBox()->clicked(true);
        ASSERT_TRUE(drain());
    }
    // The status bar's Workspace Resolution box set to `ratio`; nothing is painted, so nothing
    // is asked.
    void changeResolutionTo(const QString& ratio)
    {
        window->viewOptions()->resolutionBox()->setCurrentText(ratio);
        ASSERT_TRUE(drain());
        // A combo box that is not editable ignores a text it does not list, so the model is asked
        // whether the change took place: "1:2" must give a resolution of 2.
        ASSERT_EQ(QString("1:%1").arg(model()->resolution()), ratio);
    }
};

TEST_F(PatchProperties, OpensAndClosesOnLastingChangesOfTheActivePatchOnly)
{
    EXPECT_TRUE(panel()->floatsByDefault());
    EXPECT_EQ(panel()->viewTabs(), 2);
    EXPECT_FALSE(panel()->restoresOpenState());
    EXPECT_TRUE(panel()->isWindow());
    EXPECT_FALSE(panel()->isOpen());

    RectRegion* patch = drawnPatch();
    // The steps build on each other. The page follows the active patch at every step, but only a
    // Permanent change opens or closes the panel. Restored therefore gives two results: the panel
    // stays open after a stroke that began with it open, and stays closed after one that began
    // without a patch.
    struct Step {
        GmRegion* active;
        GmModel::Permanence permanence;
        bool open;
        int page;
        const char* what;
    } steps[] = {
        {patch, GmModel::Permanent, true, 1, "a patch is activated"},
        {nullptr, GmModel::Temporary, true, 0, "a stroke starts outside it"},
        {patch, GmModel::Restored, true, 1, "the stroke ended"},
        {nullptr, GmModel::Permanent, false, 0, "no patch is active"},
        {nullptr, GmModel::Temporary, false, 0, "a stroke without a patch"},
        {patch, GmModel::Restored, false, 1, "restored after such a stroke"},
        {patch, GmModel::Permanent, true, 1, "activated again"},
    };
    for (const Step& step : steps) {
        model()->setActiveRegion(step.active, step.permanence);
        EXPECT_EQ(panel()->isOpen(), step.open) << step.what;
        EXPECT_EQ(shownPage(), step.page) << step.what;
    }
}

// A close by the user is remembered and outlasts new patches and activations; the panel closing by
// itself when no patch is active is not, so the next activation opens it again.
TEST_F(PatchProperties, AfterTheUserClosesItItStaysClosedUntilShownAgain)
{
    RectRegion* first = drawnPatch();
    ASSERT_TRUE(panel()->isVisible());
    panel()->close();
    EXPECT_TRUE(panel()->closedByUser());
    EXPECT_FALSE(panel()->isOpen());

    RectRegion* second = drawnPatch({30, 20, 20, 20});
    model()->setActiveRegion(first, GmModel::Permanent);
    EXPECT_FALSE(panel()->isOpen()) << "activations do not reopen it";
    // With no patch active, the action below has to open the panel on its own account, and doing
    // so ends the effect of the user's close.
    model()->setActiveRegion(nullptr, GmModel::Permanent);

    window->patchPropertiesAction()->trigger(); // F9
    EXPECT_TRUE(panel()->isOpen());
    model()->setActiveRegion(second, GmModel::Permanent);
    EXPECT_TRUE(panel()->isOpen());
    model()->setActiveRegion(nullptr, GmModel::Permanent);
    EXPECT_FALSE(panel()->isOpen());
    model()->setActiveRegion(first, GmModel::Permanent);
    EXPECT_TRUE(panel()->isOpen()) << "later activations open it again";
}

TEST_F(PatchProperties, ItIsHiddenOffTheWorkspaceTab)
{
    drawnPatch();
    ASSERT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
    ASSERT_TRUE(panel()->isVisible());
    // Workspace comes last so that the panel has to reappear by itself after being hidden twice,
    // which shows that a tab change does not count as a close by the user.
    struct Tab {
        ImageView::ViewTab tab;
        bool shown;
    } tabs[] = {{ImageView::Source, false}, {ImageView::Cutout, false}, {ImageView::Workspace, true}};
    for (const Tab& t : tabs) {
        window->imageView()->selectTabFor(t.tab, t.tab);
        EXPECT_EQ(panel()->isVisible(), t.shown) << t.tab;
        EXPECT_EQ(window->patchPropertiesAction()->isEnabled(), t.shown) << t.tab;
    }
}

TEST_F(PatchProperties, ShowingAPatchSubmitsNothingAndShowsItsSettings)
{
    RectRegion* plain = drawnPatch();
    RectRegion* special = drawnPatch({30, 20, 20, 20});
    // The value is written straight into the patch while it is already active, so the panel is not
    // told. Going to the other patch and back makes it load the settings afresh, and 1.5 then
    // reads "Thick".
    special->blending().bos_.autoBlueWidthF_ = 1.5f;
    SubmittedCommands commands(*thread);
    model()->setActiveRegion(plain, GmModel::Permanent);
    model()->setActiveRegion(special, GmModel::Permanent);
    EXPECT_EQ(panel()->commonBlendOpts()->widthCombo()->currentText(), "Thick");
    EXPECT_FALSE(panel()->regSmegCheckBox()->isChecked());
    EXPECT_FALSE(panel()->protectionCheckBox()->isChecked());
    // The addresses are compared because the options must edit the segmentation of this very
    // patch, not a copy or that of the patch shown before.
    EXPECT_EQ(panel()->edgeDetectionOptions()->segmentation(), &special->segmentation());
    EXPECT_FALSE(panel()->edgeDetectionOptions()->isEnabled()) << "greyed without an analysis of its own";
    ASSERT_TRUE(drain());
    // Filling widgets makes them emit their change signals, and none of these may be taken for an
    // edit that starts engine work.
    EXPECT_TRUE(commands.names.isEmpty()) << commands.names.join(", ").toStdString();
}

// Checking the box raises both toggled and clicked, yet one analysis may start. Unchecking submits
// nothing: the patch just drops its own analysis.
TEST_F(PatchProperties, AnalyzePatchSeparatelyStartsExactlyOnePatchAnalysis)
{
    RectRegion* patch = drawnPatch();
    SubmittedCommands commands(*thread);
    QList<GmRegion*> announced;
    QObject::connect(model(), &GmModel::ownSmegStatusChanged, window, [&](GmRegion* region) { announced << region; });

    panel()->regSmegCheckBox()->setChecked(true);
    emit panel()->regSmegCheckBox()->clicked(true);
    ASSERT_TRUE(drain());
    EXPECT_EQ(commands.names, QStringList{"Finding Edges in Patch..."});
    EXPECT_TRUE(patch->segmentation().ownAnalysis());
    EXPECT_EQ(announced, QList<GmRegion*>{patch});
    EXPECT_TRUE(panel()->edgeDetectionOptions()->isEnabled());

    // Emptying the list lets the second half be judged alone.
    commands.names.clear();
    panel()->regSmegCheckBox()->setChecked(false);
    emit panel()->regSmegCheckBox()->clicked(false);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(commands.names.isEmpty()) << commands.names.join(", ").toStdString();
    EXPECT_FALSE(patch->segmentation().ownAnalysis());
    EXPECT_FALSE(panel()->edgeDetectionOptions()->isEnabled()) << "its controls are greyed";
}

TEST_F(PatchProperties, ProtectingSubmitsTheProtectionAndTheReloadNothingMore)
{
    RectRegion* patch = drawnPatch();
    SubmittedCommands commands(*thread);
    // click() raises the signals as a user would. When the panel then reloads the protected patch
    // and sets its box again, that must not submit a second command.
    panel()->protectionCheckBox()->click();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(patch->isProtected());
    EXPECT_TRUE(panel()->protectionCheckBox()->isChecked());
    EXPECT_EQ(commands.names, QStringList{"Protecting Patch..."});

    // Without an active patch the box does nothing.
    model()->setActiveRegion(nullptr, GmModel::Permanent);
    commands.names.clear();
    // The slot is called directly with false, which would lift the protection if the panel still
    // acted on the patch it showed last.
    panel()->protectionCheckBoxClickedSlot(false);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(commands.names.isEmpty());
    EXPECT_TRUE(patch->isProtected());
}

TEST_F(PatchProperties, ANewPatchShowsThePanelAndEscapeInItActsAsInTheWindow)
{
    RectRegion* patch = drawnPatch();
    panel()->close();
    // The patch came from a helper and not from the tool, so the tool's signal is sent by hand.
    // Unlike a mere activation, it overrides the user's close.
    emit window->rectanglePatchTool()->userCreatedRegion(patch);
    EXPECT_TRUE(panel()->isOpen()) << "a patch the user made shows the panel even after a close";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The panel is a window of its own, and Qt does not pass unhandled keys on from one window to
    // its parent, so Escape reaches the main window's handling through this signal.
    emit panel()->escapeKeyPressed(&escape);
    EXPECT_EQ(model()->activeRegion(), nullptr) << "Escape deactivates the patch";
}

TEST_F(PatchProperties, AfterAResolutionChangeItStillEditsTheActivePatchAnalysedOnItsOwn)
{
    RectRegion* patch = drawnPatch();
    analyseSeparately();
    EdgeDetectionOptions* options = panel()->edgeDetectionOptions();
    // 100 is the mark to recognise the patch's own setting by after the resolution change.
    options->sensitivitySlider()->setValue(100);
    options->applyButton()->click();
    ASSERT_TRUE(drain());

    changeResolutionTo("1:2");
    ASSERT_EQ(model()->activeRegion(), patch);
    EXPECT_EQ(options->segmentation(), &patch->segmentation());
    EXPECT_EQ(options->sensitivitySlider()->value(), 100) << "the patch's own Number of Edges";
    EXPECT_TRUE(panel()->regSmegCheckBox()->isChecked());
    EXPECT_TRUE(options->sensitivitySlider()->isEnabled());

    SubmittedCommands commands(*thread);
    // A value other than the 100 already applied gives Apply something to do. The analysis must
    // again be that of the patch, and 90 must end up in the patch's own options.
    options->sensitivitySlider()->setValue(90);
    options->applyButton()->click();
    ASSERT_TRUE(drain());
    EXPECT_EQ(commands.names, QStringList{"Finding Edges in Patch..."});
    EXPECT_EQ(patch->segmentation().options().sensitivity_.applied, 90);
}

// Here no patch is active during the resolution change, so the panel has no patch to refresh at
// that time. Its controls have to come out right from the later activation alone.
TEST_F(PatchProperties, APatchAnalysedOnItsOwnIsEditableWhenActivatedAfterAResolutionChange)
{
    RectRegion* patch = drawnPatch();
    analyseSeparately();
    model()->setActiveRegion(nullptr, GmModel::Permanent); // Escape
    changeResolutionTo("1:2");

    patch->activate(); // a click with the Select Tool
    EdgeDetectionOptions* options = panel()->edgeDetectionOptions();
    EXPECT_EQ(options->segmentation(), &patch->segmentation());
    EXPECT_TRUE(panel()->regSmegCheckBox()->isChecked());
    EXPECT_TRUE(options->isEnabled());
    EXPECT_TRUE(options->sensitivitySlider()->isEnabled());
    EXPECT_TRUE(options->widthSlider()->isEnabled());

    // Without an analysis of its own the controls are greyed, and only then.
    panel()->regSmegCheckBox()->setChecked(false);
    emit panel()->regSmegCheckBox()->clicked(false);
    ASSERT_TRUE(drain());
    EXPECT_FALSE(options->sensitivitySlider()->isEnabled());
}

// The answer is no at the slider's maximum and yes one step below it. It follows the slider as it
// stands, with nothing applied or analysed in between; setValue() works even while the slider is
// greyed.
TEST_F(PatchProperties, TheShowObjectEdgesAnswerFollowsThePatchsOwnNumberOfEdges)
{
    drawnPatch();
    QSlider* edges = panel()->edgeDetectionOptions()->sensitivitySlider();
    edges->setValue(edges->maximum());
    EXPECT_FALSE(panel()->canShowEdges());
    edges->setValue(edges->maximum() - 1);
    EXPECT_TRUE(panel()->canShowEdges());
}

} // namespace
