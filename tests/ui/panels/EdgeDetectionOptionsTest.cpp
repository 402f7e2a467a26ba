// The edge-finding panel's own rules: its buttons over the record's value states, the Number
// of Edges title, the width across resolution changes, the object-edge answer, the advanced
// rows, its availability, its help and its settings.
#include "support/ModelTestSupport.h"
#include "support/PanelWindowFixture.h"
#include "support/BoxPatch.h"
#include "support/RectPatches.h"

#include "model/EDOs.h"
#include "model/GmRegion.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/panels/EdgeDetectionOptions.h"
#include "ui/panels/ImageEdgeFinder.h"
#include "ui/panels/PanelResources.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QAction>
#include <QIcon>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Which of Defaults, Revert and Apply are enabled, as "DRA" with "-" for a disabled one.
QString buttons(const EdgeDetectionOptions& panel)
{
    // Each button keeps its place in the string, so a failed comparison shows at once which one is
    // wrong.
    return QString(panel.defaultsButton()->isEnabled() ? 'D' : '-')
           + QString(panel.revertButton()->isEnabled() ? 'R' : '-')
           + QString(panel.applyButton()->isEnabled() ? 'A' : '-');
}

class EdgeDetectionPanel : public PanelWindowFixture {
protected:
    // Returns the live record of the whole image, so tests can read what a panel wrote and also
    // plant values. A planted value reaches the controls only when the panel is loaded again.
    EDOs& record() const { return wholeImage()->options(); }
};

TEST_F(EdgeDetectionPanel, TheButtonsFollowTheValueStatesOfAnAnalysedImage)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::WholeImage);
    ASSERT_TRUE(openImage());
    // Copied, as the test needs the starting value after the slider has moved.
    const int applied = record().sensitivity_.applied;
    ASSERT_EQ(panel.sensitivitySlider()->value(), applied);
    EXPECT_EQ(buttons(panel), "---") << "analysed, nothing edited, the image's defaults";

    panel.sensitivitySlider()->setValue(applied + 7);
    EXPECT_EQ(record().sensitivity_.current, applied + 7);
    // Defaults is enabled when a current value differs from its default, Revert and Apply when it
    // differs from the applied one. Here default and applied are equal, so one edit enables all
    // three.
    EXPECT_EQ(buttons(panel), "DRA");
    // The buttons compare values and don't remember that something was touched.
    panel.sensitivitySlider()->setValue(applied);
    EXPECT_EQ(buttons(panel), "---") << "moved away and back: nothing to apply";

    // The button's id is also the value the record stores, so id 2 sets contrast_.current to 2.
    panel.contrastGroup()->button(2)->click(); // High
    EXPECT_EQ(record().contrast_.current, 2);
    EXPECT_EQ(buttons(panel), "DRA");
    // Revert has to restore both sides: the record's current value and the button shown as
    // checked.
    panel.revertButton()->click();
    EXPECT_EQ(record().contrast_.current, record().contrast_.applied);
    EXPECT_TRUE(panel.contrastGroup()->button(record().contrast_.applied)->isChecked());
    EXPECT_EQ(buttons(panel), "---");

    // Defaults analyses nothing, and the defaults are what was applied.
    QSignalSpy analyses(model(), &GmModel::imageAnalysisHasBegun);
    // The signal spy is created after the image was opened, so that first analysis isn't counted.
    panel.widthSlider()->setValue(record().width_.applied + 3);
    panel.defaultsButton()->click();
    EXPECT_EQ(panel.widthSlider()->value(), record().width_.defaultValue);
    // Slider and spin box show the same width, so Defaults must reach both.
    EXPECT_EQ(panel.widthSpinBox()->value(), record().width_.defaultValue);
    EXPECT_EQ(buttons(panel), "---");
    EXPECT_EQ(analyses.count(), 0);
    // An analysis that was requested but has not begun would escape the signal count; an idle
    // thread rules that out.
    EXPECT_TRUE(thread->isIdle());
}

TEST_F(EdgeDetectionPanel, DefaultsLeavesApplyForDefaultsThatDifferFromTheAppliedValues)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::WholeImage);
    ASSERT_TRUE(openImage());
    // Values applied earlier that are not the image's defaults.
    record().sensitivity_.applied = record().sensitivity_.current = record().sensitivity_.defaultValue + 20;
    // The record was changed behind the panel's back, so it is loaded again to bring controls and
    // buttons up to date.
    panel.setFromSegmentation(wholeImage());
    // With a default of d, current and applied are both d + 20: there is nothing to apply or
    // revert, but there is a way back to the defaults.
    EXPECT_EQ(buttons(panel), "D--");
    panel.defaultsButton()->click();
    EXPECT_EQ(panel.sensitivitySlider()->value(), record().sensitivity_.defaultValue);
    // Now current is d while applied is still d + 20, so the states are the reverse of those
    // before.
    EXPECT_EQ(buttons(panel), "-RA");
}

TEST_F(EdgeDetectionPanel, RevertNeedsAStateWithAnAnalysisOfItsOwn)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    ASSERT_TRUE(openImage());
    BoxPatch patch(QRectF(4, 4, 20, 20));
    panel.setFromSegmentation(&patch.segmentation());
    // Current now differs from applied, which would be enough for Revert on the whole image; for a
    // patch it also takes an analysis of its own.
    panel.sensitivitySlider()->setValue(patch.segmentation().options().sensitivity_.applied + 11);
    EXPECT_EQ(buttons(panel), "D-A") << "a patch not analysed separately";
    patch.segmentation().setOwnAnalysis(true);
    // The test changed the flag directly, so it also asks the panel to work out its buttons again.
    panel.setEnablednessOfButtons();
    EXPECT_EQ(buttons(panel), "DRA");
}

TEST_F(EdgeDetectionPanel, TheNumberOfEdgesTitleShowsTheValueAfterFourBlanks)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    // Set before the panel is attached to the record, so the first title must come from loading
    // and the second from the slider's own change.
    record().sensitivity_.current = 50;
    panel.setFromSegmentation(wholeImage());
    EXPECT_EQ(panel.sensitivityBox()->title(), "Number of Edges:    50 %");
    panel.sensitivitySlider()->setValue(100);
    // Three digits take more room; the four blanks stay and the number is not padded.
    EXPECT_EQ(panel.sensitivityBox()->title(), "Number of Edges:    100 %");
}

TEST_F(EdgeDetectionPanel, TheWidthIsKeptInImagePixelsAcrossResolutionChanges)
{
    struct Case {
        const char* what;
        // current and applied are widths at the old divisor, inImage is the same width in image
        // pixels, and -1 there means not set.
        int current, applied, inImage; // the record before the change
        int from, to;
        int width, inImageAfter;
    };
    // The new width is the image width divided by the new divisor, rounded down and held to 1 to
    // 32; the image width is then rewritten from it. Halved: 3 / 2 gives 1, and 1 * 2 gives 2.
    // Going back, 2 / 1 gives 2, not the earlier 3. With divisor 8, 3 / 8 gives 0, raised to 1. In
    // the unset case 5 * 1 is taken as the image width, and 5 / 2 gives 2.
    const Case cases[] = {
        {"halved", 3, 3, 3, 1, 2, 1, 2},
        {"and back: the rounding stays", 1, 1, 2, 2, 1, 2, 2},
        {"below the least width", 3, 3, 3, 1, 8, 1, 8},
        {"above the greatest width", 20, 20, 40, 2, 1, 32, 32},
        {"not set: the applied width at the old divisor", 1, 5, -1, 1, 2, 2, 4},
        {"the slider already shows the new width", 1, 1, 3, 1, 2, 1, 2},
    };
    // The window's panels and one more, all attached to the whole image, as the patch panel
    // is until a patch is shown; its controls show older values. Each rescales the record,
    // and together they give what one gives.
    EdgeDetectionOptions& panel = *window->edgeFinder()->options();
    // A second rescaling changes nothing because the first leaves a multiple of the new divisor:
    // after 3 has become 1 and 2, the next panel computes 2 / 2 = 1 and 1 * 2 = 2 again.
    EdgeDetectionOptions other(*model(), EdgeDetectionOptions::Patch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GmModelTestAccess::setResolution(c.from);
        record().width_.current = c.current;
        record().width_.applied = c.applied;
        panel.setFromSegmentation(wholeImage());
        // Assigned after loading, because a move of the width slider writes this field and would
        // replace the case's value.
        record().widthInImageCoords_ = c.inImage;
        // The new divisor is in place before the signal goes out, so a slot that asks the model
        // finds the same value as in the arguments.
        GmModelTestAccess::setResolution(c.to);
        emit model()->resolutionChanged(c.from, c.to);
        EXPECT_EQ(record().width_.current, c.width);
        EXPECT_EQ(panel.widthSlider()->value(), c.width);
        // In the last case the slider stands at 1 already and Qt sends no valueChanged for an
        // equal value, so the image width has to be updated without relying on that signal.
        EXPECT_EQ(record().widthInImageCoords_, c.inImageAfter);
    }
    // Put back to 1 so that the changed divisor is not carried into later tests.
    GmModelTestAccess::setResolution(1);
}

TEST_F(EdgeDetectionPanel, TheWidthControlsFollowEachOtherAndCountImagePixels)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    GmModelTestAccess::setResolution(2);
    // At divisor 2 a width of 5 covers 10 image pixels, and the 7 set below covers 14.
    panel.widthSlider()->setValue(5);
    EXPECT_EQ(panel.widthSpinBox()->value(), 5);
    EXPECT_EQ(record().width_.current, 5);
    EXPECT_EQ(record().widthInImageCoords_, 10);
    // Each control sets the other. This ends by itself, as setting a Qt control to the value it
    // already has sends no further signal.
    panel.widthSpinBox()->setValue(7);
    EXPECT_EQ(panel.widthSlider()->value(), 7);
    EXPECT_EQ(record().widthInImageCoords_, 14);
    GmModelTestAccess::setResolution(1);
}

TEST_F(EdgeDetectionPanel, ObjectEdgesCanBeShownBelowTheHighestNumberOfEdges)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    // Both ends of the permitted range and the first value beyond it: only 100 turns the answer to
    // false.
    for (const auto& [sensitivity, shown] : {std::pair{1, true}, {99, true}, {100, false}}) {
        panel.sensitivitySlider()->setValue(sensitivity);
        EXPECT_EQ(panel.canShowEdges(), shown) << sensitivity;
    }
    // Attaching to nothing is permitted and leaves the panel without a record, so the answer must
    // be false whatever the slider shows.
    panel.setFromSegmentation(nullptr);
    EXPECT_FALSE(panel.canShowEdges()) << "no record";
    EXPECT_EQ(buttons(panel), "---");

    // The finder window answers from its own panel, so the same limit between 99 and 100 applies.
    ImageEdgeFinder finder(*model(), nullptr, nullptr, QString());
    finder.options()->sensitivitySlider()->setValue(99);
    EXPECT_TRUE(finder.canShowEdges());
    finder.options()->sensitivitySlider()->setValue(100);
    EXPECT_FALSE(finder.canShowEdges());
}

TEST_F(EdgeDetectionPanel, TheToggleShowsAndHidesTheAdvancedRows)
{
    // Registers the pictures used below; the icon paths start with a colon and so are read from
    // Qt's resources.
    initPanelResources();
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    // QIcon has no comparison by content, so the icons are drawn at 16 by 16 and compared as
    // images.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage showIcon = picture(QIcon(":images/2arrow-show-icon-16x16.png"));
    const QImage hideIcon = picture(QIcon(":images/2arrow-hide-icon-16x16.png"));
    // Guards the comparisons below: with missing or identical pictures they would pass without
    // showing that the icon changed.
    ASSERT_FALSE(showIcon.isNull());
    ASSERT_NE(showIcon, hideIcon);

    QToolButton* toggle = panel.advancedButton();
    // isHidden is asked because the panel itself is never shown; isVisible would be false for
    // every row in either state.
    EXPECT_TRUE(panel.contrastRow()->isHidden());
    EXPECT_TRUE(panel.textureRow()->isHidden());
    EXPECT_EQ(picture(toggle->icon()), showIcon);

    toggle->click();
    EXPECT_FALSE(panel.contrastRow()->isHidden());
    EXPECT_FALSE(panel.textureRow()->isHidden());
    EXPECT_EQ(picture(toggle->icon()), hideIcon);
    EXPECT_EQ(toggle->toolTip(), "Hide the advanced options");

    toggle->click();
    EXPECT_TRUE(panel.contrastRow()->isHidden());
    EXPECT_TRUE(panel.textureRow()->isHidden());
    EXPECT_EQ(picture(toggle->icon()), showIcon);
    EXPECT_EQ(toggle->toolTip(), "Show the advanced options");
}

TEST_F(EdgeDetectionPanel, AClosedImageDisablesThePanelUntilTheNextImage)
{
    ImageEdgeFinder finder(*model(), nullptr, nullptr, QString());
    EdgeDetectionOptions* panel = finder.options();
    EXPECT_FALSE(panel->isEnabled()) << "no image yet";
    ASSERT_TRUE(openImage());
    EXPECT_TRUE(panel->isEnabled());

    model()->closeImage();
    ASSERT_TRUE(drain());
    EXPECT_FALSE(panel->isEnabled());
    // Closing detaches the panel from the record as well as greying it out, so code that uses
    // record() has to allow for null.
    EXPECT_EQ(panel->record(), nullptr);
    EXPECT_EQ(buttons(*panel), "---");
    panel->applyButton()->click(); // disabled: nothing happens
    panel->applyValuesSlot();      // and without a record the slot does nothing either
    EXPECT_TRUE(thread->isIdle());

    ASSERT_TRUE(openImage());
    EXPECT_TRUE(panel->isEnabled());
    // The addresses are compared: the panel must be attached to the live record of the whole image
    // again, not to a copy.
    EXPECT_EQ(panel->record(), &record());
}

TEST_F(EdgeDetectionPanel, TheWindowsPanelIsDockedAndShowsTheImagesDefaultsOnceAnImageIsOpen)
{
    ImageEdgeFinder* finder = window->edgeFinder();
    EXPECT_EQ(finder->windowTitle(), "Edge Finding");
    // A docked widget has a parent window, so Qt doesn't count it as a window of its own.
    EXPECT_FALSE(finder->isWindow()) << "in the dock column";
    EXPECT_EQ(finder->toggleViewAction()->shortcut(), QKeySequence("F7"));
    EdgeDetectionOptions* panel = finder->options();
    EXPECT_FALSE(panel->isEnabled());

    ASSERT_TRUE(openImage());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(panel->record(), &record());
    // The defaults are read from the record after opening, so the test holds for whatever values
    // the image is given.
    EXPECT_EQ(panel->sensitivitySlider()->value(), record().sensitivity_.defaultValue);
    EXPECT_EQ(panel->widthSlider()->value(), record().width_.defaultValue);
    EXPECT_TRUE(panel->contrastGroup()->button(record().contrast_.defaultValue)->isChecked());
    EXPECT_TRUE(panel->textureGroup()->button(record().texture_.defaultValue)->isChecked());
    EXPECT_EQ(buttons(*panel), "---");
}

TEST_F(EdgeDetectionPanel, TheImageWidePanelGivesWayToAPatchAnalysedSeparately)
{
    EdgeDetectionOptions imageWide(*model(), EdgeDetectionOptions::WholeImage);
    EdgeDetectionOptions patchPanel(*model(), EdgeDetectionOptions::Patch);
    // Disabled by hand first, so the assertion after opening proves that opening an image enables
    // the panel.
    imageWide.setEnabled(false);
    ASSERT_TRUE(openImage());
    ASSERT_TRUE(imageWide.isEnabled());
    // This patch is listed in the document, as it is made the active one below.
    RectRegion* patch = listedRectPatch(QRectF(4, 4, 20, 20));
    patchPanel.setFromSegmentation(&patch->segmentation());

    // Set before the patch is activated, so activation alone has to disable the image-wide panel.
    patch->segmentation().setOwnAnalysis(true);
    model()->setActiveRegion(patch, GmModel::Permanent);
    EXPECT_FALSE(imageWide.isEnabled());
    EXPECT_TRUE(patchPanel.isEnabled()) << "attached to the patch: not its business";

    patch->segmentation().setOwnAnalysis(false);
    // The active patch stays the same here, so the panel learns of the changed flag only through
    // this signal.
    emit model()->ownSmegStatusChanged(patch);
    EXPECT_TRUE(imageWide.isEnabled());

    patch->segmentation().setOwnAnalysis(true);
    // Disables the image-wide panel again, so the last check shows that it recovers when no patch
    // is active.
    emit model()->ownSmegStatusChanged(patch);
    model()->setActiveRegion(nullptr, GmModel::Permanent);
    EXPECT_TRUE(imageWide.isEnabled()) << "no active patch";
}

TEST_F(EdgeDetectionPanel, EveryHelpTextIsTitledAndLinksToTheEdgeFindingPage)
{
    EdgeDetectionOptions panel(*model(), EdgeDetectionOptions::Patch);
    // Built with the same function as the application's links, so the test checks the page and not
    // the wording of the link.
    const QString link = learnMoreLink("4-Tarnwick_Tools/Edge_Detection.htm");
    // For the width, the help is on the slider's parent widget and not on the slider.
    const QList<const QWidget*> helped = {panel.widthSlider()->parentWidget(), panel.sensitivityBox(),
                                          panel.contrastRow(),   panel.textureRow(),
                                          panel.defaultsButton(), panel.revertButton(),
                                          panel.applyButton(),    panel.advancedButton()};
    for (const QWidget* widget : helped) {
        EXPECT_TRUE(widget->whatsThis().startsWith("<p><b>Edge Finding &mdash; ")) << widget->whatsThis().toStdString();
        EXPECT_TRUE(widget->whatsThis().endsWith(link)) << widget->whatsThis().toStdString();
    }
    EXPECT_TRUE(panel.sensitivityBox()->whatsThis().contains("Show Object Edges"));
}

// The settings of the edge-finding controls, without a window.
class EdgeDetectionSettings : public ModelTest {
protected:
    // Opens the settings afresh on each call. An absent key gives an invalid QVariant, which tells
    // a value never written from a stored 0 or false.
    static QVariant stored(const QString& key) { return QSettings().value("EdgeDetectionOptions/" + key); }
};

TEST_F(EdgeDetectionSettings, OnlyThePersistentPanelWritesAndOnlyWhileThePreferenceIsOn)
{
    struct Case {
        bool persistent, preference, written;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(QString("persistent %1, preference %2").arg(c.persistent).arg(c.preference).toStdString());
        // Cleared for every case; otherwise the keys written by the first would look like writes
        // of the next.
        clearUserSettings();
        // On while the panel is built and edited, whatever the case. The case's own value is set
        // just before the panel is destroyed, so it is the preference at that moment that decides
        // about writing.
        prefs->persistOptions = true;
        {
            EdgeDetectionOptions panel(*model(), c.persistent ? EdgeDetectionOptions::WholeImage : EdgeDetectionOptions::Patch);
            panel.sensitivitySlider()->setValue(77);
            panel.widthSlider()->setValue(12);
            panel.contrastGroup()->button(0)->click(); // Low
            panel.textureGroup()->button(2)->click();  // Coarse
            prefs->persistOptions = c.preference;      // as it is when the program ends
        }
        // This one key stands for the whole group when nothing should be written.
        EXPECT_EQ(stored("NumberofEdges").isValid(), c.written);
        if (!c.written)
            continue;
        EXPECT_EQ(stored("NumberofEdges").toInt(), 77);
        EXPECT_EQ(stored("EdgeWidthThreshold").toInt(), 12);
        // A choice is stored as one flag per option, so the options not chosen must be written as
        // false and not left out.
        EXPECT_EQ(stored("EdgeContrast/Low").toBool(), true);
        EXPECT_EQ(stored("EdgeContrast/Medium").toBool(), false);
        EXPECT_EQ(stored("EdgeContrast/High").toBool(), false);
        EXPECT_EQ(stored("Filtering/Coarse").toBool(), true);
        EXPECT_EQ(stored("Filtering/Medium").toBool(), false);
        EXPECT_EQ(stored("Filtering/Fine").toBool(), false);
    }
}

TEST_F(EdgeDetectionSettings, RestoredValuesBecomeTheWholeImagesCurrentValuesWhileThePreferenceIsOn)
{
    EDOs& record = model()->segmentation()->options();
    prefs->persistOptions = true;
    {
        // The inner block matters: the panel stores its values on destruction, and the next one
        // must find them there.
        EdgeDetectionOptions firstRun(*model(), EdgeDetectionOptions::WholeImage);
        EXPECT_EQ(record.sensitivity_.current, 10) << "the stored defaults of a first run";
        EXPECT_EQ(record.width_.current, 8);
        EXPECT_EQ(record.contrast_.current, 1);
        EXPECT_EQ(record.texture_.current, 1);
        firstRun.sensitivitySlider()->setValue(64);
        firstRun.contrastGroup()->button(2)->click();
    }
    // Overwritten with other values, so the 64 and 2 expected below can only come from the
    // settings.
    record.sensitivity_.current = 50;
    record.contrast_.current = 1;
    {
        // Building the panel is enough to change the whole image's record; no image has to be
        // open.
        EdgeDetectionOptions nextRun(*model(), EdgeDetectionOptions::WholeImage);
        EXPECT_EQ(record.sensitivity_.current, 64);
        EXPECT_EQ(record.contrast_.current, 2);
    }

    // Without the preference the panel shows the record, whatever is stored.
    prefs->persistOptions = false;
    // 33 differs from the 64 still stored, so the checks would fail if the panel read the settings
    // without the preference.
    record.sensitivity_.current = 33;
    EdgeDetectionOptions withoutPreference(*model(), EdgeDetectionOptions::WholeImage);
    EXPECT_EQ(record.sensitivity_.current, 33);
    EXPECT_EQ(withoutPreference.sensitivitySlider()->value(), 33);
}

} // namespace
