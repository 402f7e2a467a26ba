// The analyses of the whole image on the real command thread and engine: the one the document
// starts at every session begin, those the Edge Finding panel starts on Apply, and when a
// newer Apply or a cancel cuts one short.
#include "support/AnalysisCommands.h"
#include "support/PanelWindowFixture.h"

#include "model/EDOs.h"
#include "ui/panels/EdgeDetectionOptions.h"
#include "ui/panels/ImageEdgeFinder.h"
#include "ui/views/ViewOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>

#include <functional>

namespace {

// Each test edits values in the panel, presses Apply, drains the command thread and then compares
// three views of the result: the events and parameters that AnalysisCommands logged, the current
// and applied values in the record, and the state of the Apply and Revert buttons. In the log
// "finished 0" is an analysis that ran to its end and "finished 2" one that was cut short. A hook
// on the next analysis must be set before the call that starts it. Where AnalysisCommands is
// created decides whether the session's own analysis is in the log.
class EdgeFindingAnalysis : public PanelWindowFixture {
protected:
    EDOs& record() const { return wholeImage()->options(); }
    // The Edge Finding window's panel.
    EdgeDetectionOptions& imageWidePanel() const { return *window->edgeFinder()->options(); }

    // The photograph whose analysis takes long enough to be cut short on its first progress.
    static constexpr const char* photograph = TW_DATA_DIR "/photos/LadyBird.jpg";

    // Calls `act` once, on the first progress of the next analysis the thread runs.
    void onFirstProgressOfNextAnalysis(std::function<void()> act)
    {
        // The connection needs a receiver of its own so that it alone can be dropped. The parent
        // deletes it when no analysis ever reports progress.
        auto* once = new QObject(&context);
        QObject::connect(thread.get(), &LorimatThread::commandProgress, once, [this, once, act] {
            // Progress of another kind of command leaves the hook armed.
            if (!qobject_cast<LmCmdAnalyseImage*>(thread->current()))
                return;
            // The lambda runs on behalf of this object, so its deletion has to wait for the event
            // loop.
            once->deleteLater();
            // The deferred deletion comes too late to stop a second progress signal, so the
            // connection is cut now, before `act` can start further work.
            QObject::disconnect(thread.get(), nullptr, once, nullptr);
            act();
        });
    }
    void cancelNextAnalysisOnItsFirstProgress()
    {
        // The hook has just checked that the current command is an analysis, so no other command
        // can be cancelled here.
        onFirstProgressOfNextAnalysis([this] { thread->cancelCommand(thread->current()); });
    }

    static bool sameParameters(const LmAnalysisParams& a, const LmAnalysisParams& b)
    {
        return a.tolerance == b.tolerance && a.edgeWidth == b.edgeWidth && a.edgeContrast == b.edgeContrast
               && a.textureFilter == b.textureFilter;
    }

    // Owns the hooks that have not fired, so none outlives its test.
    QObject context;
};

TEST_F(EdgeFindingAnalysis, ASessionBeginAnalysesOnceAndThePanelShowsIt)
{
    // The log and the spy must exist before the image opens, because opening it starts the
    // analysis they count.
    AnalysisCommands analyses(*thread);
    QSignalSpy begun(model(), &GmModel::imageAnalysisHasBegun);
    ASSERT_TRUE(openImage());

    EXPECT_EQ(begun.count(), 1);
    EXPECT_EQ(analyses.events, (QStringList{"started", "finished 0"})) << "no request dropped";
    EXPECT_TRUE(analysed());
    // The addresses are compared: the panel edits the record itself, not a copy.
    EXPECT_EQ(imageWidePanel().record(), &record());
    EXPECT_FALSE(imageWidePanel().applyButton()->isEnabled()) << "analysed, nothing edited";
}

TEST_F(EdgeFindingAnalysis, ApplyAnalysesTheEditedValuesOnce)
{
    EdgeDetectionOptions& panel = imageWidePanel();
    ASSERT_TRUE(openImage());
    // Created after the opening, so the first logged start is the one from Apply.
    AnalysisCommands analyses(*thread);

    panel.sensitivitySlider()->setValue(70);
    panel.widthSlider()->setValue(5);
    panel.contrastGroup()->button(2)->click(); // High
    // The texture filter is not edited, so its current value must be sent unchanged.
    const int texture = record().texture_.current;
    panel.applyButton()->click();
    // Checked before draining: the click itself greys the button, not the end of the analysis.
    EXPECT_FALSE(panel.applyButton()->isEnabled()) << "its analysis is on the way";
    ASSERT_TRUE(drain());

    ASSERT_EQ(analyses.events, (QStringList{"started", "finished 0"}));
    const LmAnalysisParams& sent = analyses.started.first();
    // The slider position is converted to a tolerance, while width 5 and contrast button 2 are
    // sent as they are.
    EXPECT_EQ(sent.tolerance, EDOs::toleranceOf(70));
    EXPECT_EQ(sent.edgeWidth, 5u);
    EXPECT_EQ(sent.edgeContrast, 2);
    EXPECT_EQ(sent.textureFilter, texture);
    EXPECT_EQ(record().sensitivity_.applied, 70);
    EXPECT_EQ(record().width_.applied, 5);
    EXPECT_EQ(record().contrast_.applied, 2);
    EXPECT_TRUE(analysed());
    EXPECT_FALSE(panel.applyButton()->isEnabled());
    EXPECT_FALSE(panel.revertButton()->isEnabled());
}

TEST_F(EdgeFindingAnalysis, ACutShortAnalysisLetsTheUnchangedValuesBeAppliedAgain)
{
    EdgeDetectionOptions& panel = imageWidePanel();
    cancelNextAnalysisOnItsFirstProgress();
    AnalysisCommands analyses(*thread);
    ASSERT_TRUE(openFile(photograph));
    // Looks at the last two events alone, whatever opening the file logged before them.
    ASSERT_EQ(analyses.events.mid(analyses.events.size() - 2), (QStringList{"started", "finished 2"}))
        << "the session's own analysis, cut short";
    ASSERT_FALSE(analysed());

    const LmAnalysisParams before = record().toEngineParameters();
    EXPECT_TRUE(panel.applyButton()->isEnabled());
    EXPECT_FALSE(panel.revertButton()->isEnabled()) << "nothing edited";

    // A hook serves one analysis, so it is set again for the one that Apply starts.
    cancelNextAnalysisOnItsFirstProgress(); // its parameters are all this test needs
    panel.applyButton()->click();
    ASSERT_TRUE(drain());
    // One start from the opening and one from Apply.
    ASSERT_EQ(analyses.started.size(), 2);
    EXPECT_TRUE(sameParameters(analyses.started.last(), before));
    EXPECT_TRUE(sameParameters(record().toEngineParameters(), before));
}

TEST_F(EdgeFindingAnalysis, TwoQuickAppliesLeaveTheSecondValuesApplied)
{
    EdgeDetectionOptions& panel = imageWidePanel();
    cancelNextAnalysisOnItsFirstProgress();
    ASSERT_TRUE(openFile(photograph));
    AnalysisCommands analyses(*thread);

    // The second Apply comes while the first analysis runs: it cancels that one.
    onFirstProgressOfNextAnalysis([&] {
        // Runs inside the progress signal of the analysis for 30, so that one is still the current
        // command when 70 is applied.
        panel.sensitivitySlider()->setValue(70);
        panel.applyButton()->click();
    });
    panel.sensitivitySlider()->setValue(30);
    panel.applyButton()->click();
    ASSERT_TRUE(drain());

    // In order: 30 starts and is cut short, then 70 starts and runs to its end.
    ASSERT_EQ(analyses.events, (QStringList{"started", "finished 2", "started", "finished 0"}));
    EXPECT_EQ(analyses.started.at(0).tolerance, EDOs::toleranceOf(30));
    EXPECT_EQ(analyses.started.at(1).tolerance, EDOs::toleranceOf(70));
    EXPECT_TRUE(analysed());
    EXPECT_EQ(record().sensitivity_.applied, 70) << "the cancelled analysis must not put 30 back";
    EXPECT_EQ(record().sensitivity_.current, 70);
    EXPECT_EQ(panel.sensitivitySlider()->value(), 70);
    EXPECT_FALSE(panel.applyButton()->isEnabled());

    // 12 is never applied, so Revert must go back to 70, the last applied value, and not to 30.
    panel.sensitivitySlider()->setValue(12);
    panel.revertButton()->click();
    EXPECT_EQ(panel.sensitivitySlider()->value(), 70);
    const QVariantMap stored = wholeImage()->toVariant().toMap().value("edos_").toMap();
    EXPECT_EQ(stored.value("sensitivity_").toList().value(1).toInt(), 70) << "the applied state in the project";
}

TEST_F(EdgeFindingAnalysis, ShowObjectEdgesIsGreyedWhileTheHighestNumberOfEdgesIsApplied)
{
    EdgeDetectionOptions& panel = imageWidePanel();
    ASSERT_TRUE(openImage());
    QCheckBox* edges = window->viewOptions()->edgesBox();
    ASSERT_TRUE(edges->isEnabled());
    // Checked first, so that the last expectation can tell a restored check from a box that was
    // simply left unchecked.
    edges->setChecked(true);

    panel.sensitivitySlider()->setValue(100);
    panel.applyButton()->click();
    ASSERT_TRUE(drain());
    EXPECT_FALSE(edges->isEnabled());
    EXPECT_FALSE(edges->isChecked());

    // One step below 100 is enough to free the box again.
    panel.sensitivitySlider()->setValue(99);
    panel.applyButton()->click();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(edges->isEnabled());
    EXPECT_TRUE(edges->isChecked()) << "the check the user had comes back";
}

} // namespace
