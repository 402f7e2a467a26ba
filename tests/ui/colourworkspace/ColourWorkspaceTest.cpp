// The Colour Workspace panel and its Color Sampler on a real document: channel choice, modes,
// views, the edge band, the sampler's picks and the buckets' select command, when the panel
// opens and closes, and Escape.
#include "support/BoxPatch.h"
#include "support/DocumentFixture.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingTool.h"
#include "support/TestToolContext.h"

#include "model/GmStatusArray.h"
#include "model/commands/LmCmdSelect.h"
#include "model/commands/UndoCommands.h"
#include "ui/colourworkspace/CWSMouseEventFilter.h"
#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/colourworkspace/ColourWorkspaceSelectTool.h"

#include <QMenu>
#include <QTimer>

#include <memory>

namespace {

using Vn::colour::channel;

// What a select command was asked to do.
struct SelectCall {
    LmCmdSelect::Form form;
    int set;
    int status;
    int mode;
    int noAutoBlend;
};

// Builds a fresh panel and sampler for each test on the shared model and records every select
// command that finishes. The tests then compare three things: what the display shows as selected,
// what the status array marks as highlighted, and what the command was asked to do.
class ColourWorkspaceTest : public DocumentFixture {
protected:
    ColourWorkspaceTest()
    {
        panel = std::make_unique<ColourWorkspace>(*GmModel::instance(), nullptr, nullptr, QStringLiteral("C"));
        // The sampler is given the panel's plain pointer, so the panel has to exist first.
        sampler = std::make_unique<ColourWorkspaceSelectTool>(testToolContext(), nullptr, nullptr, nullptr, nullptr,
                                                              panel.get());
        // With `context` as receiver, Qt runs the lambda in the thread `context` lives in, so
        // `selects` is filled there and not in a worker. Other commands, such as Undo, fail the
        // cast and are not recorded.
        QObject::connect(thread.get(), &LorimatThread::commandFinished, &context, [this](LorimatCommand* command) {
            if (auto* select = qobject_cast<LmCmdSelect*>(command))
                selects.push_back({select->form(), select->overwritableSet(), select->status(), select->mode(),
                                   select->noAutoBlend()});
        });
    }
    // A destructor's body runs before the members are destroyed, so the model has no active target
    // left while the sampler and then the panel go away.
    ~ColourWorkspaceTest() override { GmModelTestAccess::setActiveTarget(nullptr, nullptr); }

    ColourDisplay* display() const { return panel->colourDisplay(); }
    GmStatusArray* statuses() const { return model()->statusArray(); }

    // A picture whose colours change along both axes, so that a cell of any channel holds
    // some of its pixels and not others.
    TwSourceImage* openGradient()
    {
        // Red runs from 0 to 39 * 6 = 234, green from 0 to 29 * 8 = 232 and blue from 50 to 89, so
        // no channel passes 255 and wraps.
        QImage pixels(kSize, QImage::Format_ARGB32);
        for (int y = 0; y < kSize.height(); ++y)
            for (int x = 0; x < kSize.width(); ++x)
                pixels.setPixel(x, y, qRgb(x * 6, y * 8, 50 + x));
        return openPixels(pixels);
    }

    // Calls the sampler's press handler directly, without a view. The event carries only button
    // and modifiers, its own positions being empty; `point` is in image pixels and may lie outside
    // the image.
    void pick(QPointF point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), button, button, modifiers);
        sampler->mousePress(&press, ImagePointF(point));
    }

    // The working pixels the finished highlight pass marked.
    QList<QPoint> highlighted() const
    {
        // The pass may still be running, so it is finished before the image is read. Tests that
        // want to catch a pass in progress must therefore not call this first.
        statuses()->finishHighlight();
        const QImage& image = statuses()->highlightImage();
        QList<QPoint> marked;
        // Row by row, the same order as inCellOf(), so that the two lists can be compared with ==.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelIndex(x, y))
                    marked << QPoint(x, y);
        return marked;
    }

    // The working pixels whose value of `c` lies in the 8-value cell of `reference`.
    QList<QPoint> inCellOf(QRgb reference, channel c) const
    {
        const QImage& working = model()->sourceImage()->workspaceImage();
        QList<QPoint> matching;
        // Shifting by 3 leaves 32 cells per channel, which matches the 5 colour bits the panel
        // starts with. A value of 90 gives 11, the cell from 88 to 95. With another slider setting
        // this would no longer predict the highlight.
        for (int y = 0; y < working.height(); ++y)
            for (int x = 0; x < working.width(); ++x)
                if (channelValue(working.pixel(x, y), c) >> 3 == channelValue(reference, c) >> 3)
                    matching << QPoint(x, y);
        return matching;
    }

    // True only if all four are enabled. Its negation would also hold with three still enabled, so
    // tests for "none enabled" use anyBucketEnabled().
    bool bucketsEnabled() const
    {
        return panel->toKeep_->isEnabled() && panel->toDrop_->isEnabled() && panel->toBlend_->isEnabled() &&
               panel->toUnassigned_->isEnabled();
    }
    bool anyBucketEnabled() const
    {
        return panel->toKeep_->isEnabled() || panel->toDrop_->isEnabled() || panel->toBlend_->isEnabled() ||
               panel->toUnassigned_->isEnabled();
    }

    // Width and height differ, so the valid points end at x = 39 and y = 29, and swapping the axes
    // would not go unnoticed.
    static constexpr QSize kSize{40, 30};
    // Declared before the sampler: members are destroyed in reverse order, so the sampler goes
    // before the panel it points to.
    std::unique_ptr<ColourWorkspace> panel;
    std::unique_ptr<ColourWorkspaceSelectTool> sampler;
    QObject context;
    // In the order the commands finished. Tests call drain() before reading it.
    std::vector<SelectCall> selects;
};

TEST_F(ColourWorkspaceTest, ChoosingAChannelKeepsOrReplacesThePartnerByFamily)
{
    // The starting pair matters, since the first step below builds on it.
    EXPECT_EQ(display()->horizontalChannel(), Vn::colour::lightness);
    EXPECT_EQ(display()->verticalChannel(), Vn::colour::hue);

    struct Step {
        Qt::Orientation axis;
        int chosen;
        int horizontal;
        int vertical;
    };
    // Each step starts from the pair the step before it left. Taking the partner's own channel
    // moves the partner: hue chosen horizontally turns the vertical axis from hue to lightness. A
    // channel of the other family replaces the partner, as red brings green, while blue then keeps
    // red because both belong to one family.
    const Step steps[] = {
        {Qt::Horizontal, Vn::colour::hue, Vn::colour::hue, Vn::colour::lightness},
        {Qt::Horizontal, Vn::colour::red, Vn::colour::red, Vn::colour::green},
        {Qt::Vertical, Vn::colour::blue, Vn::colour::red, Vn::colour::blue},
        {Qt::Vertical, Vn::colour::red, Vn::colour::green, Vn::colour::red},
        {Qt::Horizontal, Vn::colour::saturation, Vn::colour::saturation, Vn::colour::hue},
    };
    for (const Step& step : steps) {
        panel->chooseChannel(step.axis, step.chosen);
        EXPECT_EQ(display()->horizontalChannel(), step.horizontal) << "choosing " << step.chosen;
        EXPECT_EQ(display()->verticalChannel(), step.vertical) << "choosing " << step.chosen;
        EXPECT_EQ(panel->horizontalAxis_->channel(), step.horizontal);
        EXPECT_EQ(panel->verticalAxis_->channel(), step.vertical);
    }

    // Choosing the current channel keeps the selection; a change clears it.
    display()->colourPicked(QColor(90, 20, 20), Qt::NoModifier);
    // Without a highlight here the two checks that follow would prove nothing.
    ASSERT_TRUE(display()->hasHighlight());
    panel->chooseChannel(Qt::Horizontal, Vn::colour::saturation);
    EXPECT_TRUE(display()->hasHighlight());
    // The vertical axis was hue, so this is a real change although the horizontal channel stays
    // saturation.
    panel->chooseChannel(Qt::Vertical, Vn::colour::lightness);
    EXPECT_FALSE(display()->hasHighlight());

    // Through the chooser's menu: the chosen entry applies and the button is released.
    QTimer::singleShot(0, [] {
        // Runs inside the menu's own event loop. The press below returns only once the menu has
        // closed, so the timer has to be started before it.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // The menu's entries are indexed by channel value. Lightness is checked because it was
        // chosen for this axis just above.
        EXPECT_TRUE(menu->actions().at(Vn::colour::lightness)->isChecked());
        menu->setActiveAction(menu->actions().at(Vn::colour::green));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(panel->verticalAxisChooser_, Qt::LeftButton);
    EXPECT_EQ(display()->verticalChannel(), Vn::colour::green);
    // Green is of another family than saturation, so the horizontal axis changes too, just as with
    // a direct chooseChannel().
    EXPECT_EQ(display()->horizontalChannel(), Vn::colour::red);
    EXPECT_FALSE(panel->verticalAxisChooser_->isDown());
    // Ends the simulated press; the chooser had already come up when its menu closed.
    QTest::mouseRelease(panel->verticalAxisChooser_, Qt::LeftButton);
}

TEST_F(ColourWorkspaceTest, ReclickingTheCheckedModeKeepsTheSelectionAndSwitchingClearsIt)
{
    display()->colourPicked(QColor(90, 20, 20), Qt::NoModifier);
    // The display starts in histogram mode, so this clicks a button that is already checked.
    panel->histogramMode_->click();
    EXPECT_EQ(display()->mode(), ColourDisplay::Histogram);
    EXPECT_TRUE(display()->hasHighlight());

    panel->colourMapMode_->click();
    EXPECT_EQ(display()->mode(), ColourDisplay::ColourMap);
    EXPECT_FALSE(display()->hasHighlight());
    EXPECT_FALSE(panel->histogramMode_->isChecked()) << "the mode buttons exclude each other";
    EXPECT_EQ(panel->verticalAxis_->labelText(), "Hue") << "the vertical axis names a channel in map mode";
}

TEST_F(ColourWorkspaceTest, ViewTogglesSetTheViewedStatusesAndCrossOutTheirIcons)
{
    display()->colourPicked(QColor(90, 20, 20), Qt::NoModifier);
    // Taken before any toggle, to show at the end that viewing fewer statuses leaves the chosen
    // bins alone.
    const std::vector<bool> selection = display()->effectiveBins();
    // Created after the pick, so the pick's own signal is not counted. The overload is named by
    // its argument types; argument 2 is the set of viewed statuses.
    QSignalSpy sent(display(), qOverload<const std::vector<bool>&, channel, LmStatusSet>(&ColourDisplay::highlightChanged));

    panel->viewKeep_->click();
    EXPECT_EQ(display()->viewedStatuses(), LmStatusUnassigned | LmStatusDelete | LmStatusBlend);
    // Icons have no equality operator; equal cache keys mean that both are the same icon.
    EXPECT_EQ(panel->viewKeep_->icon().cacheKey(), panel->viewIcon(ColourWorkspace::ViewKeep, false).cacheKey());
    for (QToolButton* toggle : {panel->viewUnassigned_, panel->viewDrop_, panel->viewBlend_})
        toggle->click();
    EXPECT_EQ(display()->viewedStatuses(), 0);
    EXPECT_EQ(display()->colourMap().statusMask, 0) << "no pixel is counted";
    // One for viewKeep_ and three for the loop, each sent although the bins did not change.
    ASSERT_EQ(sent.count(), 4) << "each change sends the selection again";
    EXPECT_EQ(sent.last().at(2).value<LmStatusSet>(), 0) << "and no pixel is highlighted";
    EXPECT_EQ(display()->effectiveBins(), selection) << "the selection stays";

    panel->viewKeep_->click();
    EXPECT_EQ(display()->viewedStatuses(), LmStatusKeep);
    EXPECT_EQ(panel->viewKeep_->icon().cacheKey(), panel->viewIcon(ColourWorkspace::ViewKeep, true).cacheKey());
}

TEST_F(ColourWorkspaceTest, APressUpToNineteenPixelsBesideTheDisplayStartsAnEdgeDrag)
{
    // Global positions are reliable only once the window is on screen.
    panel->userShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const CWSMouseEventFilter* filter = panel->mouseFilter();
    // The edges below are written as left + width and top + height because QRect's right() and
    // bottom() lie one pixel further in.
    const QRect area(display()->mapToGlobal(QPoint(0, 0)), display()->size());
    const int middleX = area.left() + area.width() / 2;
    const int middleY = area.top() + area.height() / 2;

    struct Case {
        QPoint global;
        int mode;
        CWSMouseEventFilter::Zone zone;
    };
    // Each limit is tested with the last point that counts and the first that does not, 19 and 20.
    // The bands above and below exist only in map mode, where the vertical axis is a channel too.
    // A point beside two edges at once, 5 left and 5 above, belongs to no zone.
    const Case cases[] = {
        {{area.left() - 19, middleY}, ColourDisplay::Histogram, CWSMouseEventFilter::Left},
        {{area.left() - 20, middleY}, ColourDisplay::Histogram, CWSMouseEventFilter::None},
        {{area.left() + area.width() + 19, middleY}, ColourDisplay::Histogram, CWSMouseEventFilter::Right},
        {{area.left() + area.width() + 20, middleY}, ColourDisplay::Histogram, CWSMouseEventFilter::None},
        {{middleX, area.top() - 19}, ColourDisplay::Histogram, CWSMouseEventFilter::None},
        {{middleX, area.top() - 19}, ColourDisplay::ColourMap, CWSMouseEventFilter::Above},
        {{middleX, area.top() - 20}, ColourDisplay::ColourMap, CWSMouseEventFilter::None},
        {{middleX, area.top() + area.height() + 19}, ColourDisplay::ColourMap, CWSMouseEventFilter::Below},
        {{area.left() - 5, area.top() - 5}, ColourDisplay::ColourMap, CWSMouseEventFilter::None},
    };
    for (const Case& c : cases) {
        display()->setMode(c.mode);
        EXPECT_EQ(filter->zoneAt(c.global), c.zone) << c.global.x() - area.left() << ", " << c.global.y() - area.top();
    }
    // The last case left the display in map mode; the drag below is checked on histogram bins.
    display()->setMode(ColourDisplay::Histogram);

    // A real press in the band left of the display, then a move into it: the drag runs from
    // the left edge to the pointer.
    QWidget* content = panel->widget();
    // Sent to the panel's content, not to the display, because the band lies outside the display.
    // All positions are therefore mapped from global to the content's coordinates.
    QTest::mousePress(content, Qt::LeftButton, {}, content->mapFromGlobal(QPoint(area.left() - 19, middleY)));
    EXPECT_TRUE(filter->isDragging());
    const QPoint inside(area.width() / 2, area.height() / 2);
    QTest::mouseEvent(QTest::MouseMove, content, Qt::NoButton, {}, content->mapFromGlobal(display()->mapToGlobal(inside)));
    // The press alone started the drag in the filter; this shows that the move reached the display
    // as a selection.
    EXPECT_TRUE(display()->isSelecting());
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->mapFromGlobal(display()->mapToGlobal(inside)));
    EXPECT_FALSE(filter->isDragging());
    EXPECT_FALSE(display()->isSelecting());
    const std::vector<bool> bins = display()->effectiveBins();
    EXPECT_TRUE(bins[0]) << "from the left edge";
    // The drag ended at half the width, so the last bin stays out.
    EXPECT_FALSE(bins[255]);

    // One pixel further out the same press starts nothing.
    QTest::mousePress(content, Qt::LeftButton, {}, content->mapFromGlobal(QPoint(area.left() - 20, middleY)));
    EXPECT_FALSE(filter->isDragging());
    QTest::mouseRelease(content, Qt::LeftButton, {}, content->mapFromGlobal(QPoint(area.left() - 20, middleY)));
}

TEST_F(ColourWorkspaceTest, ASamplerPickHighlightsItsCellAndTheKeepBucketMakesExactlyThoseKeep)
{
    ASSERT_TRUE(openGradient());
    EXPECT_FALSE(anyBucketEnabled());
    ASSERT_TRUE(sampler->installSlot());

    // openGradient() gave this pixel red 13 * 6 = 78, green 7 * 8 = 56 and blue 50 + 13 = 63.
    const QPoint picked(13, 7);
    const QRgb colour = model()->sourceImage()->workspaceImage().pixel(picked);
    // Worked out from the working image alone, so it does not depend on the highlight code it is
    // compared with.
    const QList<QPoint> expected = inCellOf(colour, display()->horizontalChannel());
    ASSERT_FALSE(expected.isEmpty());
    // If the cell held every pixel, a bucket that ignored the highlight would pass as well.
    ASSERT_LT(expected.size(), kSize.width() * kSize.height());

    // The bucket is pressed while the highlight pass may still run: the stroke takes the whole
    // pass all the same.
    pick(QPointF(picked) + QPointF(0.5, 0.5));
    EXPECT_TRUE(bucketsEnabled());
    // highlighted() is not called before this click, since it would finish the pass and hide a
    // stroke that takes only part of it.
    panel->toKeep_->click();
    ASSERT_TRUE(drain());
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].form, LmCmdSelect::Stroke);
    EXPECT_EQ(selects[0].set, 15);
    EXPECT_EQ(selects[0].status, LmStatusKeep);
    EXPECT_EQ(selects[0].mode, 0);
    EXPECT_NE(selects[0].noAutoBlend, 0) << "\"Add blend mask automatically\" is off";
    // Checks the pixels outside the cell as well as those inside. Only the low four bits are
    // compared, so other bits in the status do not matter.
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            ASSERT_EQ(statuses()->statusAt({x, y}) & 0x0f,
                      expected.contains(QPoint(x, y)) ? LmStatusKeep : LmStatusUnassigned)
                << x << ", " << y;
    // Assigning uses the selection up: bins, highlight image and buckets all return to their empty
    // state.
    EXPECT_FALSE(display()->hasHighlight());
    EXPECT_EQ(display()->effectiveBins(), std::vector<bool>(256, false));
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_FALSE(anyBucketEnabled());

    // A single Undo, so the assertions below fail if the bucket had split its pixels over several
    // undo steps.
    thread->submitCommand(new LmCmdUndo(model()));
    ASSERT_TRUE(drain());
    for (const QPoint& point : expected)
        ASSERT_EQ(statuses()->statusAt(point) & 0x0f, LmStatusUnassigned) << "one Undo restores every pixel";

    // The highlight marks exactly the pixels whose lightness lies in the picked cell; with
    // automatic blending on, the bucket's flag is clear.
    pick(QPointF(picked) + QPointF(0.5, 0.5));
    // Comparing the lists rather than their sizes also catches a highlight of the right size in
    // the wrong place.
    EXPECT_EQ(highlighted(), expected);
    panel->setAutoBlend(true);
    panel->toBlend_->click();
    ASSERT_TRUE(drain());
    // Two and not three, because the Undo in between is not a select command.
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_EQ(selects[1].status, LmStatusBlend);
    EXPECT_EQ(selects[1].noAutoBlend, 0);
}

TEST_F(ColourWorkspaceTest, BucketsDoNothingWithoutAnImageOrAHighlight)
{
    // The display accepts a colour without an image, which makes it possible to have a highlight
    // and nothing to assign it to.
    display()->colourPicked(QColor(90, 20, 20), Qt::NoModifier);
    ASSERT_TRUE(display()->hasHighlight());
    panel->goTo(LmStatusKeep);
    EXPECT_TRUE(display()->hasHighlight()) << "nothing was assigned without an image";

    ASSERT_TRUE(openGradient());
    EXPECT_FALSE(display()->hasHighlight()) << "a new image clears the selection";
    EXPECT_FALSE(anyBucketEnabled());
    // Called directly, because the disabled buttons would swallow a click.
    panel->goTo(LmStatusDelete);
    // A command submitted by mistake would have finished by now, so the empty list is conclusive.
    ASSERT_TRUE(drain());
    EXPECT_TRUE(selects.empty());
}

TEST_F(ColourWorkspaceTest, TheSamplerPicksOnlyLeftPressesOnTheWorkingImage)
{
    ASSERT_TRUE(openGradient());
    QSignalSpy picks(sampler.get(), &ColourWorkspaceSelectTool::colourPicked);
    // Valid points run from 0 up to, but not including, 40 and 30. The point at -0.5 matters
    // because plain truncation would turn it into column 0.
    for (const QPointF point : {QPointF(-0.5, 5), QPointF(40, 5), QPointF(5, 30), QPointF(-3, -3)})
        pick(point);
    EXPECT_EQ(picks.count(), 0) << "beside the image there is no colour to pick";
    pick(QPointF(5, 5), Qt::RightButton);
    EXPECT_EQ(picks.count(), 0);

    // The fraction is dropped, so 39.9 and 29.9 still mean the last pixel, (39, 29).
    pick(QPointF(39.9, 29.9), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.last().at(0).value<QColor>(), QColor(model()->sourceImage()->workspaceImage().pixel(39, 29)));
    EXPECT_EQ(picks.last().at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
}

TEST_F(ColourWorkspaceTest, TheSamplerOpensThePanelAndLeavingItClosesItUnlessAPatchIsActive)
{
    QStringList log;
    RecordingTool keep(QStringLiteral("Keep"), &log);
    RecordingTool erase(QStringLiteral("Erase"), &log);
    // Made current first, so that the sampler has a tool to remember as its previous one.
    keep.installSlot();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(sampler->action()->isEnabled()) << "usable without an image";

    sampler->installSlot();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(sampler->previousTool(), &keep);
    keep.installSlot();
    EXPECT_FALSE(panel->isOpen()) << "leaving the sampler closes the panel without a patch";

    BoxPatch patch(QRectF(2, 2, 10, 10));
    // The target is set before the signal is emitted, so a slot that asks the model finds the same
    // patch the signal names.
    GmModelTestAccess::setActiveTarget(&patch, nullptr);
    emit model()->activeRegionChanged(&patch, GmModel::Permanent);
    EXPECT_TRUE(panel->isOpen()) << "activating a patch opens it";
    erase.installSlot();
    EXPECT_TRUE(panel->isOpen()) << "a change between two brushes changes nothing";
    // The patch lives on this test's stack, so the model must let go of it before the test
    // returns.
    GmModelTestAccess::setActiveTarget(nullptr, nullptr);
    // The same null region as in the permanent signal below; only the second argument tells a
    // pause from a real deactivation.
    emit model()->activeRegionChanged(nullptr, GmModel::Temporary);
    EXPECT_TRUE(panel->isOpen()) << "the short deactivation around a stroke changes nothing";
    emit model()->activeRegionChanged(nullptr, GmModel::Permanent);
    EXPECT_FALSE(panel->isOpen());

    // Hiding the panel while the sampler is current returns to the tool used before it.
    sampler->installSlot();
    // The sampler has opened the panel, but the close below must act on a visible window.
    panel->userShow();
    ASSERT_TRUE(panel->isVisible());
    panel->close();
    // Erase and not Keep: the previous tool is taken anew each time the sampler is installed.
    EXPECT_EQ(GmTool::currentTool(), &erase);
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(ColourWorkspaceTest, TheFirstEscapeClearsTheHighlightAndKeepsTheSampler)
{
    ASSERT_TRUE(openGradient());
    sampler->installSlot();
    pick(QPointF(20.5, 10.5));
    ASSERT_TRUE(display()->hasHighlight());
    // Also finishes the pass, so the empty highlight after Escape is the result of clearing and
    // not of a pass that had yet to mark anything.
    ASSERT_FALSE(highlighted().isEmpty());

    sampler->escape();
    EXPECT_FALSE(display()->hasHighlight());
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(GmTool::currentTool(), sampler.get());

    BoxPatch patch(QRectF(2, 2, 10, 10));
    GmModelTestAccess::setActiveTarget(&patch, nullptr);
    // No highlight is left for the sampler to clear, so this Escape goes on to the general
    // handling, which deactivates the patch.
    sampler->escape();
    EXPECT_EQ(model()->activeRegion(), nullptr) << "then Escape does what it does for every tool";
}

TEST_F(ColourWorkspaceTest, TheOptionsSliderAndThePanelsSliderMoveTogether)
{
    QSlider* options = sampler->resolutionSlider();
    // The sliders count bits per channel, so a channel has 2^bits bins: 16 at the minimum of 4, 32
    // at the initial 5 and 256 at 8.
    EXPECT_EQ(options->minimum(), 4);
    EXPECT_EQ(options->maximum(), 8);
    EXPECT_EQ(options->value(), 5);
    options->setValue(8);
    EXPECT_EQ(panel->colourBits_->value(), 8);
    EXPECT_EQ(display()->colourBits(), 8);
    EXPECT_EQ(display()->colourMap().binsPerChannel(), 256);
    // Now from the other side, to show that the link works both ways and does not snap back to the
    // 8 set before.
    panel->colourBits_->setValue(4);
    EXPECT_EQ(options->value(), 4);
    EXPECT_EQ(display()->colourMap().binsPerChannel(), 16);
}

} // namespace
