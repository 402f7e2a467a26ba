// Brush strokes, selections, cleaning and undo through the editing commands on the real engine.
#include "AnalysedPhotograph.h"
#include "support/BoxPatch.h"
#include "support/SessionAnalysisDropper.h"
#include "ScriptedCommand.h"
#include "ScriptedTips.h"
#include "Strokes.h"

#include "model/commands/LmCmdSelect.h"

#include <QBrush>
#include <QPen>

#include <memory>
#include <utility>

namespace {

// The undo and redo counts the document announces after every command that changes them.
class UndoCounts {
public:
    // Using context_ as the receiver ends the connection when this object goes, so the lambda
    // cannot run with a dangling this.
    UndoCounts()
    {
        QObject::connect(GmModel::instance(), &GmModel::lmUndoStackChanged, &context_,
                         [this](uint32_t undo, uint32_t redo) {
                             undo_ = int(undo);
                             redo_ = int(redo);
                         });
    }
    int undo() const { return undo_; }
    int redo() const { return redo_; }

private:
    QObject context_;
    // -1 means that nothing has been announced since construction, which keeps it apart from a
    // real count of 0.
    int undo_ = -1;
    int redo_ = -1;
};

bool present(int status)
{
    // Tests bits over the whole picture: with several bits in status, one of them being present is
    // enough.
    return GmModel::instance()->statusArray()->presentStatuses() & status;
}

TEST(LmCmdSelectRules, UndoGroupTable)
{
    // Neither the form nor the target status decides alone. WholeRegion to Unassigned opens a
    // group when the set is the forced-edge bit but not when it is the protected bit, and drawing
    // a forced edge opens none although clearing it does.
    const struct {
        LmCmdSelect::Form form;
        uint8_t set;
        int status;
        bool opens;
        const char* what;
    } cases[] = {
        {LmCmdSelect::WholeRegion, 14, LmStatusUnassigned, true, "Revert Mask"},
        {LmCmdSelect::WholeRegion, LmStatusProtected, LmStatusUnassigned, false, "clearing protection"},
        {LmCmdSelect::WholeRegion, LmStatusUnassigned, LmStatusProtected, false, "protecting"},
        {LmCmdSelect::Edge, LmStatusUnassigned, LmStatusForcedEdge, false, "drawing a forced edge"},
        {LmCmdSelect::WholeRegion, LmStatusForcedEdge, LmStatusUnassigned, true, "clearing forced edges"},
        {LmCmdSelect::Stroke, LmStatusKeep, LmStatusKeep, false, "status equal to the set"},
        {LmCmdSelect::Stroke, LmStatusUnassigned | LmStatusDelete, LmStatusKeep, true, "a Keep stroke"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LmCmdSelect::opensUndoGroup(c.form, c.set, c.status), c.opens) << c.what;
}

TEST_F(AnalysedPhotograph, SelectionsOpenUndoGroupsByTheTable)
{
    UndoCounts counts;
    // Returns the last announced count, so a command that announces nothing yields the count from
    // before it. Draining first matters, because the command runs on the engine's queue and the
    // count would otherwise be stale.
    const auto submit = [&](LorimatCommand* command) {
        thread().submitCommand(command);
        EXPECT_TRUE(drain());
        return counts.undo();
    };
    EXPECT_EQ(submit(new LmCmdSelect(model(), strokeWhere([](int x, int y) { return x < 40 && y < 40; }),
                                     LmStatusUnassigned, LmStatusKeep, 0, 0, 1)),
              1);
    EXPECT_EQ(submit(new LmCmdSelect(model(), nullptr, LmStatusProtected, LmStatusUnassigned, 0)), 1)
        << "clearing protection joins the last group";
    // No forced edge has been drawn in this test, yet the count rises from 1 to 2: the group
    // follows from the command's arguments, not from pixels having changed.
    EXPECT_EQ(submit(new LmCmdSelect(model(), nullptr, LmStatusForcedEdge, LmStatusUnassigned, 0)), 2)
        << "clearing the forced-edge bits opens a group";
    EXPECT_EQ(submit(new LmCmdSelect(model(), nullptr, 14, LmStatusUnassigned, 0)), 3) << "Revert Mask";
    EXPECT_FALSE(present(LmStatusKeep)) << "reverted";
}

TEST_F(AnalysedPhotograph, AKeepStrokeMeetingDeleteLaysABlendBandThatOneUndoRemoves)
{
    const QImage grey = trimap();
    const auto value = [&](int x, int y) { return grey.constScanLine(y)[x]; };
    UndoCounts counts;
    // This stroke takes every pixel that is not pure foreground and the next one takes the rest,
    // so the two share no pixel but touch along the whole foreground border.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) { return value(x, y) != 255; }),
                                           LmStatusUnassigned, LmStatusDelete, 0, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_FALSE(present(LmStatusBlend)) << "no Keep to meet";

    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) { return value(x, y) == 255; }),
                                           LmStatusUnassigned, LmStatusKeep, 0, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(present(LmStatusKeep));
    EXPECT_TRUE(present(LmStatusBlend)) << "the band where Keep met Delete";
    EXPECT_EQ(counts.undo(), 2);

    // The Keep pixels and the blend band have to vanish together while Delete stays. If the band
    // were a group of its own, the count would have been 3 and one undo would leave Keep behind.
    thread().submitCommand(new LmCmdUndo(model()));
    ASSERT_TRUE(drain());
    EXPECT_EQ(counts.undo(), 1);
    EXPECT_FALSE(present(LmStatusKeep));
    EXPECT_FALSE(present(LmStatusBlend));
    EXPECT_TRUE(present(LmStatusDelete));
}

TEST_F(AnalysedPhotograph, NoBlendBandWithoutTheOppositeClassOrWithNoAutoBlend)
{
    const QImage grey = trimap();
    const auto foreground = [&](int x, int y) { return grey.constScanLine(y)[x] == 255; };
    // Automatic blending is on here, as the last argument is 0; the band is missing only because
    // no Delete pixel exists yet.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere(foreground), LmStatusUnassigned, LmStatusKeep, 0, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(present(LmStatusKeep));
    EXPECT_FALSE(present(LmStatusBlend));

    // Keep and Delete do meet now, so only the last argument, 1 instead of 0, holds the band back.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) { return !foreground(x, y); }),
                                           LmStatusUnassigned, LmStatusDelete, 0, 0, 1));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(present(LmStatusDelete));
    EXPECT_FALSE(present(LmStatusBlend)) << "the colour workspace with automatic blending off";
}

TEST_F(AnalysedPhotograph, AutoFillGivesTheUnassignedPixelsTheOppositeClassAsOneUndoStep)
{
    // The later checks read the pixel at 0, 0 as a sample of the filled area, which only works if
    // it lies outside the foreground.
    ASSERT_EQ(trimap().constScanLine(0)[0], 0) << "the corner is background";
    setStatuses(statusesWhere([](int value) { return value == 255 ? LmStatusKeep : LmStatusUnassigned; }));
    // Empties the history before counting starts, so the fill must be step 1. The counter is
    // created after the drain and therefore does not hear this command's own announcement.
    thread().submitCommand(new LmCmdClearUndoRedo(model()));
    ASSERT_TRUE(drain());
    UndoCounts counts;
    const auto run = [&](LorimatCommand* command) {
        thread().submitCommand(command);
        EXPECT_TRUE(drain());
    };

    // The status passed is the class already painted; the unassigned pixels receive its opposite,
    // here Delete.
    run(new LmCmdAutoFill(model(), nullptr, LmStatusKeep));
    EXPECT_EQ(statusAt(0, 0), LmStatusDelete);
    EXPECT_TRUE(present(LmStatusBlend)) << "the band along the Keep border";
    EXPECT_EQ(counts.undo(), 1);

    run(new LmCmdUndo(model()));
    EXPECT_EQ(statusAt(0, 0), LmStatusUnassigned);
    EXPECT_FALSE(present(LmStatusDelete));
    EXPECT_TRUE(present(LmStatusKeep));
    // The undone step moves over to the redo side, from 1 and 0 to 0 and 1, and the redo below
    // moves it back.
    EXPECT_EQ(std::pair(counts.undo(), counts.redo()), std::pair(0, 1));

    run(new LmCmdRedo(model()));
    EXPECT_EQ(statusAt(0, 0), LmStatusDelete);
    EXPECT_EQ(std::pair(counts.undo(), counts.redo()), std::pair(1, 0));
}

// Inside the class: a pixel whose 3 x 3 neighbourhood holds nothing else.
QPoint innerPixel(const QImage& statuses, uchar status)
{
    // The scan leaves out the outermost rows and columns so that all eight neighbours exist. The
    // first match from the top left is returned, or -1, -1 when the class has no such pixel or the
    // image is under 3 pixels in either direction.
    for (int y = 1; y + 1 < statuses.height(); ++y)
        for (int x = 1; x + 1 < statuses.width(); ++x) {
            bool inside = true;
            // Both inner loops also test inside, so the first differing neighbour ends the search
            // around this pixel.
            for (int dy = -1; dy <= 1 && inside; ++dy)
                for (int dx = -1; dx <= 1 && inside; ++dx)
                    inside = statuses.constScanLine(y + dy)[x + dx] == status;
            if (inside)
                return {x, y};
        }
    return {-1, -1};
}

TEST_F(AnalysedPhotograph, CleanClosesTheHolesOfTheChosenClassesOnly)
{
    QImage statuses = statusesWhere([](int value) {
        return value == 255 ? LmStatusKeep : value == 0 ? LmStatusDelete : LmStatusBlend;
    });
    // All three places are chosen before any hole is made, and each is surrounded by its own
    // class. The class a hole is closed with is therefore unambiguous.
    const QPoint holes[] = {innerPixel(statuses, LmStatusKeep), innerPixel(statuses, LmStatusDelete),
                            innerPixel(statuses, LmStatusBlend)};
    for (const QPoint hole : holes) {
        // A failed search gives -1, which would index outside the image in the next line.
        ASSERT_GE(hole.x(), 0);
        statuses.scanLine(hole.y())[hole.x()] = LmStatusUnassigned;
    }
    setStatuses(statuses);

    // The chosen classes are passed as a bit mask; the hole in Delete is the control that must
    // stay open.
    thread().submitCommand(new LmCmdDespeckleSelection(model(), LmStatusKeep | LmStatusBlend, 3));
    ASSERT_TRUE(drain());
    EXPECT_EQ(statusAt(holes[0].x(), holes[0].y()), LmStatusKeep);
    EXPECT_EQ(statusAt(holes[1].x(), holes[1].y()), LmStatusUnassigned) << "Delete was not chosen";
    EXPECT_EQ(statusAt(holes[2].x(), holes[2].y()), LmStatusBlend);
}

// A small picture opened without an analysis, for the commands' refusals.
class EditingWithoutAnalysis : public DocumentFixture {
protected:
    EditingWithoutAnalysis()
    {
        // The dropper has to exist before the image is opened, and it lives only until the end of
        // this constructor.
        SessionAnalysisDropper withoutAnalysis;
        EXPECT_TRUE(openFilled({48, 32}, qRgb(120, 160, 40)));
        // Records results in order of completion, for selections and undos only; other commands
        // finish without leaving an entry. Tests that compare the whole list depend on this.
        QObject::connect(thread.get(), &LorimatThread::commandFinished, &context, [this](LorimatCommand* command) {
            if (auto* select = qobject_cast<LmCmdSelect*>(command))
                results << select->result();
            if (auto* undo = qobject_cast<LmCmdUndo*>(command))
                results << undo->result();
        });
    }
    // Makes a new stroke of 8 x 8 pixels in the top left corner on each call. The stroke enters
    // the model's list at once and is handed to a command, with which it later disappears.
    GmBrushing* square() const { return strokeWhere([](int x, int y) { return x < 8 && y < 8; }); }

    ScriptedTips tips;
    QList<int> results;
    // Declared last and so destroyed first, which cuts the connection before results goes away.
    QObject context;
};

TEST_F(EditingWithoutAnalysis, ALocalStrokeNeedsAnAnalysis)
{
    // An analysis state without one of its own: the engine answers 10 and a tip explains.
    model()->segmentation()->setOwnAnalysis(false);
    // The 1 after the target status asks for a local stroke; the other strokes in these tests pass
    // 0 there and get by without an analysis.
    thread->submitCommand(new LmCmdSelect(model(), square(), LmStatusUnassigned, LmStatusKeep, 1, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_EQ(results, QList<int>{LmNeedsAnalysis});
    EXPECT_EQ(tips.plainTips, QStringList{"Brushing failed because no segmentation was available. Apply some Edge "
                                      "Detection options to create a segmentation"});
    EXPECT_FALSE(model()->hasMask());

    // With an analysis of its own not yet made, nothing is asked of the engine.
    model()->segmentation()->setOwnAnalysis(true);
    thread->submitCommand(new LmCmdSelect(model(), square(), LmStatusUnassigned, LmStatusKeep, 1, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_EQ(tips.htmlTips, QStringList{"Use the <b>Apply</b> button to analyze the patch"});
    EXPECT_EQ(results.size(), 2);
    // LmOk is what a command holds before it runs, so it proves nothing by itself. The tip and the
    // missing mask show that the engine was left alone.
    EXPECT_EQ(results.last(), LmOk) << "never executed";
    EXPECT_FALSE(model()->hasMask());
}

TEST_F(EditingWithoutAnalysis, RestoredStatusesReachTheEngineOnceItsStatusImageExists)
{
    const auto statuses = [](uchar status) {
        QImage image(48, 32, QImage::Format_Indexed8);
        // An indexed image needs a colour table covering its pixel values; 256 entries cover every
        // possible status byte.
        image.setColorCount(256);
        image.fill(LmStatusUnassigned);
        image.scanLine(3)[5] = status;
        return image;
    };
    // As a project is read: the statuses come before the image is opened.
    model()->closeImage();
    // Closing is queued too, so the drain makes sure that no status image is left when the
    // statuses are restored.
    ASSERT_TRUE(drain());
    // With no image open the statuses have to be held back until the next one arrives. Their size
    // matches the 48 x 32 picture opened below.
    model()->statusArray()->restoreStatuses(statuses(LmStatusKeep));
    ASSERT_TRUE(openFilled({48, 32}, qRgb(120, 160, 40)));
    EXPECT_EQ(model()->statusArray()->statusAt({5, 3}), LmStatusKeep);
    EXPECT_TRUE(model()->hasMask());

    // With a status image they go in at once.
    model()->statusArray()->restoreStatuses(statuses(LmStatusDelete));
    ASSERT_TRUE(drain());
    EXPECT_EQ(model()->statusArray()->statusAt({5, 3}), LmStatusDelete);
}

TEST_F(EditingWithoutAnalysis, ProtectionMarksThePatchesPixelsUnlessThePatchWentWhileItWaited)
{
    // Masks out one bit because a status byte can carry protection together with other bits.
    const auto isProtected = [&](int x, int y) { return model()->statusArray()->statusAt({x, y}) & LmStatusProtected; };
    BoxPatch patch(QRectF(4, 4, 8, 8));
    thread->submitCommand(new LmCmdProtect(model(), &patch));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(isProtected(6, 6));
    EXPECT_FALSE(isProtected(30, 20));

    CommandJournal journal;
    Gate gate;
    // The gate keeps the engine busy, so the protect command is still queued when its patch is
    // deleted. Opening the gate before the reset would let the command run with a live patch and
    // the test would miss its case.
    thread->submitCommand(new ScriptedCommand("busy", journal, {.gate = &gate}));
    auto gone = std::make_unique<BoxPatch>(QRectF(20, 12, 8, 8));
    thread->submitCommand(new LmCmdProtect(model(), gone.get()));
    gone.reset();
    gate.open = true;
    ASSERT_TRUE(drain());
    // 24, 16 is the centre of the deleted patch's box, so it would be protected had the mask been
    // used.
    EXPECT_FALSE(isProtected(24, 16)) << "the deleted patch's mask was not read";
}

TEST_F(EditingWithoutAnalysis, UndoWithoutASessionDoesNothing)
{
    model()->closeImage();
    ASSERT_TRUE(drain());
    thread->submitCommand(new LmCmdUndo(model()));
    ASSERT_TRUE(drain());
    // The undo still completes and reports a result of its own, so callers can tell it apart from
    // a real undo.
    EXPECT_EQ(results, QList<int>{LmNothingDone});
}

TEST_F(EditingWithoutAnalysis, StrokesStayListedUntilTheirCommandsAreGone)
{
    CommandJournal journal;
    Gate gate;
    // Holding the engine here keeps all the strokes queued, so the list can be inspected before
    // any of them is carried out.
    thread->submitCommand(new ScriptedCommand("busy", journal, {.gate = &gate}));
    QList<GmBrushing*> strokes;
    for (int i = 0; i < 3; ++i) {
        strokes << square();
        thread->submitCommand(new LmCmdSelect(model(), strokes.last(), LmStatusUnassigned, LmStatusKeep, 0, 0, 0));
    }
    EXPECT_EQ(model()->brushings(), strokes) << "painted while the engine is busy, all shown";

    // A queued stroke that is cancelled goes with its command.
    auto* cancelled = new LmCmdSelect(model(), square(), LmStatusUnassigned, LmStatusDelete, 0, 0, 0);
    thread->submitCommand(cancelled);
    // Cancelling takes the fourth stroke off the list right away, with the gate still closed; the
    // pointer must not be used after this.
    thread->cancelCommand(cancelled);
    EXPECT_EQ(model()->brushings(), strokes);

    QList<qsizetype> listedAtEachEnd;
    QObject::connect(thread.get(), &LorimatThread::commandFinished, &context, [&](LorimatCommand* command) {
        if (qobject_cast<LmCmdSelect*>(command))
            listedAtEachEnd << model()->brushings().size();
    });
    gate.open = true;
    ASSERT_TRUE(drain());
    // The finishing stroke is still listed while commandFinished is delivered, hence 3, 2, 1 and
    // not 2, 1, 0. It leaves the list only afterwards, so a listener may still find it there.
    EXPECT_EQ(listedAtEachEnd, (QList<qsizetype>{3, 2, 1}));
    EXPECT_TRUE(model()->brushings().isEmpty());
}

TEST_F(EditingWithoutAnalysis, AStrokeDiscardedByADeadEngineLeavesTheList)
{
    CommandJournal journal;
    Gate gate;
    // The scripted command returns LmEngineBroken once the gate opens, which leaves the stroke
    // behind it waiting for an engine that will not run it.
    thread->submitCommand(new ScriptedCommand("breaks", journal, {.result = LmEngineBroken, .gate = &gate}));
    thread->submitCommand(new LmCmdSelect(model(), square(), LmStatusUnassigned, LmStatusKeep, 0, 0, 0));
    EXPECT_EQ(model()->brushings().size(), 1);
    gate.open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->isIdle(); }, 60000));
    EXPECT_TRUE(thread->libraryDead());
    EXPECT_TRUE(model()->brushings().isEmpty());
    // A discarded command sends no commandFinished, so cleanup that relies on that signal alone
    // would miss it.
    EXPECT_TRUE(results.isEmpty()) << "discarded, never completed";
    // Nothing reaches the dead engine any more; let it go before the fixture closes the image.
    LmFinish(model()->engineHandle());
    model()->setEngineHandle(nullptr);
}

TEST_F(EditingWithoutAnalysis, AStrokeRasterisesItsPaintedPixelsWithAMargin)
{
    // Paints the three pixels 10 to 12 in row 5. With a pixel added on each side the raster covers
    // columns 9 to 13 and rows 4 to 6, which is 5 x 3 at 9, 4.
    std::unique_ptr<GmBrushing> stroke(strokeWhere([](int x, int y) { return x >= 10 && x < 13 && y == 5; }));
    EXPECT_EQ(model()->brushings(), QList<GmBrushing*>{stroke.get()});
    // rasterise hands over a new image that the caller has to delete.
    std::unique_ptr<QImage> raster(stroke->brushing().rasterise({}, {}));
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->format(), QImage::Format_Indexed8);
    EXPECT_EQ(QRect(raster->offset(), raster->size()), QRect(9, 4, 5, 3)) << "one pixel of margin";
    // Raster coordinates count from the offset: 1, 1 is picture pixel 10, 5, the first painted
    // one, and 0, 1 is the margin to its left.
    EXPECT_EQ(raster->pixelIndex(1, 1), 1);
    EXPECT_EQ(raster->pixelIndex(0, 1), 0);

    // At the border the margin is clipped; an empty stroke still gives an image.
    std::unique_ptr<GmBrushing> corner(strokeWhere([](int x, int y) { return x == 0 && y == 0; }));
    raster.reset(corner->brushing().rasterise({}, {}));
    // An unclipped margin would give 3 x 3 starting at -1, -1; cutting off the part outside the
    // picture leaves 2 x 2 at the origin.
    EXPECT_EQ(QRect(raster->offset(), raster->size()), QRect(0, 0, 2, 2));
    std::unique_ptr<GmBrushing> empty(strokeWhere([](int, int) { return false; }));
    raster.reset(empty->brushing().rasterise({}, {}));
    EXPECT_TRUE(raster && !raster->isNull());

    // Deleting a stroke takes it out of the model's list by itself, and the remaining ones keep
    // the order in which they were made.
    stroke.reset();
    EXPECT_EQ(model()->brushings(), (QList<GmBrushing*>{corner.get(), empty.get()}));
}

} // namespace
