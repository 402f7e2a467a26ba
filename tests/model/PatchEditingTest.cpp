// Patches and forced edges made active, protected, reshaped and removed through the document,
// with the real engine on a small picture.
#include "support/CommandLog.h"
#include "support/RectPatches.h"
#include "support/DocumentFixture.h"
#include "support/ModelTestSupport.h"

#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/Shape.h"
#include "model/commands/EditingCommands.h"

#include <QAction>
#include <QPointer>

#include <functional>

namespace {

// What the document announces to the tools and the window about patches and view tabs.
class ScriptedPatchTools {
public:
    // The connections use context_ as their receiver and end with this object. The lists keep bare
    // pointers that may outlive their patches, so they serve for comparison and must not be
    // dereferenced after a removal.
    ScriptedPatchTools()
    {
        GmModel* model = GmModel::instance();
        QObject::connect(model, &GmModel::regionRemoved, &context_, [this](GmRegion* region) { removed.append(region); });
        QObject::connect(model, &GmModel::patchPreviewRequested, &context_,
                         [this](GmRegion* region) { previewed.append(region); });
        QObject::connect(model, &GmModel::workspaceTabWanted, &context_, [this] { tabs.append("Workspace"); });
        QObject::connect(model, &GmModel::cutoutTabWanted, &context_, [this] { tabs.append("Cut-out"); });
    }
    QList<GmRegion*> removed;
    QList<GmRegion*> previewed;
    QStringList tabs;

private:
    QObject context_;
};

// How many pixels of a 64 x 48 working image inside and outside a patch's mask have
// `wanted` as `valueAt` there.
std::pair<int, int> countInsideAndOutsideOf(const QImage& mask, const std::function<int(int, int)>& valueAt,
                                            int wanted = 1)
{
    std::pair<int, int> counts;
    const QRect area(mask.offset(), mask.size());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The mask covers just its own rectangle, placed by its offset. With an offset of (3,
            // 3), working pixel (5, 4) reads mask pixel (2, 1). The area test comes first so that
            // pixelIndex is not asked for a point outside the mask.
            const bool inside = area.contains(x, y) && mask.pixelIndex(QPoint(x, y) - mask.offset()) != 0;
            if (valueAt(x, y) == wanted)
                ++(inside ? counts.first : counts.second);
        }
    return counts;
}

// The document's announcements of the active patch.
class ActivePatchChanges {
public:
    ActivePatchChanges()
    {
        QObject::connect(GmModel::instance(), &GmModel::activeRegionChanged, &context_,
                         [this](GmRegion* region, GmModel::Permanence permanence) {
                             entries.append({region, int(permanence)});
                         });
    }
    QList<std::pair<GmRegion*, int>> entries;

private:
    QObject context_;
};

bool handlesRepainted(const QSignalSpy& dirty)
{
    // The second argument of rectDirty is the hint. One handle repaint among other repaints is
    // enough.
    for (const QList<QVariant>& call : dirty)
        if (call[1].toInt() == GmModel::DirtyHandles)
            return true;
    return false;
}

// An auto-fill whose engine call is cancelled from its start: the engine hears the cancel at
// the fill's first progress, while the calls without a progress callback (the sub-session's
// copy-in and merge-back) cannot be cancelled.
class AutoFillCancelledAtItsStart : public LmCmdAutoFill {
public:
    using LmCmdAutoFill::LmCmdAutoFill;
    bool prepare() override
    {
        // The cancel follows the base class's preparation and the result is passed on unchanged,
        // so the command still starts and meets the cancel while it runs.
        const bool ready = LmCmdAutoFill::prepare();
        LorimatThread::instance()->cancelCommand(this);
        return ready;
    }
};

class PatchEditing : public DocumentFixture {
protected:
    PatchEditing()
    {
        // Left half dark, right half light: the analysis finds an edge down the middle.
        QImage pixels(64, 48, QImage::Format_ARGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.setPixel(x, y, x < 32 ? qRgb(30, 40, 50) : qRgb(220, 200, 180));
        EXPECT_TRUE(openPixels(pixels));
    }

    // Tests of list order and repaints use this helper. Those that need the patch's session or
    // mask use begun(), which waits for the command thread.
    static RectRegion* listed(const QRectF& rect) { return listedRectPatch(rect); }
    RectRegion* begun(const QRectF& rect)
    {
        RectRegion* patch = finishedRectPatch(rect);
        EXPECT_TRUE(drain());
        return patch;
    }
    // The edge is added to the document but not begun in the engine. A test that needs its
    // forced-edge statuses calls beginInEngine() and drains.
    static ForcedEdge* edgeAlong(const QPointF& from, const QPointF& to)
    {
        auto* edge = new ForcedEdge(from, 3);
        edge->polygon().addVertex(to);
        GmModel::instance()->addForcedEdge(edge);
        return edge;
    }
    static int statusAt(int x, int y) { return GmModel::instance()->statusArray()->statusAt({x, y}); }
    // Gives the document `status` everywhere but Delete at the `deletePixels`; true once the
    // command thread has taken the statuses.
    bool setStatuses(int status, const QList<QPoint>& deletePixels = {})
    {
        QImage statuses(64, 48, QImage::Format_Indexed8);
        // The pixel index is the status itself. A full table of 256 colours makes every byte a
        // valid index, whatever flags it carries.
        statuses.setColorCount(256);
        statuses.fill(status);
        for (const QPoint& pixel : deletePixels)
            statuses.scanLine(pixel.y())[pixel.x()] = LmStatusDelete;
        model()->statusArray()->restoreStatuses(statuses);
        return drain();
    }
    // The image rectangles of the repaints a spy saw, with their hints.
    static QList<std::pair<QRectF, int>> repaints(const QSignalSpy& spy)
    {
        // The rectangles are unpacked from ImageRectF to QRectF, so that a whole sequence of
        // repaints can be compared in one expectation, order included.
        QList<std::pair<QRectF, int>> seen;
        for (const QList<QVariant>& call : spy)
            seen.append({call[0].value<ImageRectF>(), call[1].toInt()});
        return seen;
    }
};

TEST_F(PatchEditing, ActivatingAPatchMovesItLastAndAnActivePatchOnlyEmits)
{
    RectRegion* a = listed({2, 2, 6, 6});
    RectRegion* b = listed({20, 2, 6, 6});
    RectRegion* c = listed({40, 2, 6, 6});
    ActivePatchChanges changes;
    QSignalSpy dirty(model(), &GmModel::rectDirty);

    EXPECT_EQ(model()->setActiveRegion(a, GmModel::Permanent), nullptr);
    EXPECT_EQ(model()->regions(), (QList<GmRegion*>{c, b, a}));
    // The return value is the patch that was active before. Activating b takes the list from c, b,
    // a to c, a, b.
    EXPECT_EQ(model()->setActiveRegion(b, GmModel::Permanent), a);
    EXPECT_EQ(model()->regions(), (QList<GmRegion*>{c, a, b}));

    changes.entries.clear();
    dirty.clear();
    // Activating the active patch again still announces it, because the permanence may differ, but
    // it neither repaints nor reorders.
    EXPECT_EQ(model()->setActiveRegion(b, GmModel::Temporary), b);
    EXPECT_EQ(changes.entries, (QList<std::pair<GmRegion*, int>>{{b, GmModel::Temporary}}));
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_EQ(model()->regions(), (QList<GmRegion*>{c, a, b}));

    model()->setActiveRegion(nullptr, GmModel::Permanent);
    changes.entries.clear();
    dirty.clear();
    // Going from no patch to no patch is quieter still: not even the announcement is made.
    EXPECT_EQ(model()->setActiveRegion(nullptr, GmModel::Permanent), nullptr);
    EXPECT_TRUE(changes.entries.isEmpty());
    EXPECT_EQ(dirty.count(), 0);
}

TEST_F(PatchEditing, ThePatchActionsAndTheDeleteKeyFollowTheActiveTarget)
{
    RectRegion* open = begun({2, 2, 10, 10});
    RectRegion* guarded = begun({20, 2, 10, 10});
    guarded->setProtected(true);
    ForcedEdge* edge = edgeAlong({5, 40}, {50, 40});
    // The three cases separate two conditions. Deleting, protecting and previewing need an active
    // patch, while erasing and auto-filling also need it to be unprotected.
    const struct {
        GmRegion* patch;
        bool editable;
    } cases[] = {{open, true}, {guarded, false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patch == open ? "unprotected" : c.patch ? "protected" : "none");
        model()->setActiveRegion(c.patch, GmModel::Permanent);
        const bool any = c.patch;
        EXPECT_EQ(model()->deletePatchAction()->isEnabled(), any);
        EXPECT_EQ(model()->protectPatchAction()->isEnabled(), any);
        EXPECT_EQ(model()->protectPatchAction()->isChecked(), c.patch == guarded);
        EXPECT_EQ(model()->eraseMaskInPatchAction()->isEnabled(), c.editable);
        EXPECT_EQ(model()->autoFillKeepAction()->isEnabled(), c.editable);
        EXPECT_EQ(model()->autoFillDeleteAction()->isEnabled(), c.editable);
        EXPECT_EQ(model()->previewCutoutAction()->isEnabled(), any) << "a rectangle patch previews its cut-out";
    }

    open->activate();
    // The Delete key belongs to one action at a time. Qt treats a shortcut shared by two enabled
    // actions as ambiguous and triggers neither, so the key has to move whenever the active target
    // changes between patch and edge.
    EXPECT_EQ(model()->deletePatchAction()->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(model()->deleteForcedEdgeAction()->shortcut().isEmpty());
    EXPECT_FALSE(model()->deleteForcedEdgeAction()->isEnabled());
    edge->activate();
    EXPECT_EQ(model()->activeRegion(), nullptr) << "a patch and an edge are never active together";
    EXPECT_EQ(model()->activeForcedEdge(), edge);
    EXPECT_TRUE(model()->deleteForcedEdgeAction()->isEnabled());
    EXPECT_EQ(model()->deleteForcedEdgeAction()->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(model()->deletePatchAction()->shortcut().isEmpty());
    open->activate();
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);

    // The Protect Patch action toggles the active patch and the actions with it.
    model()->protectPatchAction()->trigger();
    EXPECT_TRUE(open->isProtected());
    EXPECT_TRUE(model()->protectPatchAction()->isChecked());
    // The editing actions follow the toggle at once, without the patch being activated again.
    EXPECT_FALSE(model()->eraseMaskInPatchAction()->isEnabled());
}

TEST_F(PatchEditing, AChangeOfPatchRepaintsOnceOverMeetingBoundsAndTwiceOverApartOnes)
{
    RectRegion* a = listed({2, 2, 10, 10});
    RectRegion* b = listed({8, 6, 10, 10});
    RectRegion* c = listed({40, 30, 5, 5});
    model()->setActiveRegion(a, GmModel::Permanent);
    QSignalSpy dirty(model(), &GmModel::rectDirty);

    model()->setActiveRegion(b, GmModel::Permanent);
    // The patches span (2, 2) to (12, 12) and (8, 6) to (18, 16). They overlap, so one repaint
    // covers the union, 16 wide and 14 high.
    EXPECT_EQ(repaints(dirty), (QList<std::pair<QRectF, int>>{{QRectF(2, 2, 16, 14), GmModel::DirtyHandles}}));
    dirty.clear();
    model()->setActiveRegion(c, GmModel::Permanent);
    // The old patch ends at (18, 16) and the new one starts at (40, 30). A union would repaint the
    // empty space between them, so each gets its own repaint, the old one first.
    EXPECT_EQ(repaints(dirty), (QList<std::pair<QRectF, int>>{{QRectF(8, 6, 10, 10), GmModel::DirtyHandles},
                                                              {QRectF(40, 30, 5, 5), GmModel::DirtyHandles}}));
}

TEST_F(PatchEditing, ARemovedPatchIsEndedAndDeletedAndAnEmptyOneRepaintsNothing)
{
    ScriptedPatchTools tools;
    RectRegion* emptyPatch = listed({30, 30, 0, 0});
    RectRegion* activePatch = begun({4, 4, 10, 10});
    // A QPointer turns null when its object is destroyed, so the deletion can be checked later
    // without touching freed memory.
    QPointer<RectRegion> empty = emptyPatch;
    QPointer<RectRegion> active = activePatch;
    ASSERT_NE(active->segmentation().session(), nullptr);
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    ActivePatchChanges changes;
    CommandLog log(*thread);

    model()->removeRegion(emptyPatch);
    EXPECT_FALSE(handlesRepainted(dirty)) << "its bounds are empty";
    // The slot removes whichever patch is active, here the one begun last.
    model()->deleteActiveRegionSlot();
    // Removal is announced at once, before the command thread has ended the sessions. Listeners
    // therefore hear of it while the patch object still awaits its deletion.
    EXPECT_EQ(tools.removed, (QList<GmRegion*>{emptyPatch, activePatch}));
    EXPECT_EQ(changes.entries, (QList<std::pair<GmRegion*, int>>{{nullptr, GmModel::Permanent}}));
    EXPECT_TRUE(repaints(dirty).contains({QRectF(4, 4, 10, 10), GmModel::DirtyHandles}));
    EXPECT_TRUE(model()->regions().isEmpty());
    EXPECT_FALSE(model()->deletePatchAction()->isEnabled());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(active.isNull());
    // The patch that was merely listed goes through an EndSession command as well, and both
    // objects are gone once the thread is idle.
    EXPECT_EQ(log.entries, (QStringList{"EndSession", "EndSession"}));
}

TEST_F(PatchEditing, ForcedEdgesGoOnlyWhenListedAndAllTargetsGoPatchesFirst)
{
    CommandLog log(*thread);
    // The test keeps ownership of this edge. Were the document to delete an edge it does not list,
    // the unique_ptr would delete it a second time.
    auto stray = std::make_unique<ForcedEdge>(QPointF(1, 1), 3);
    model()->removeForcedEdge(stray.get());
    EXPECT_EQ(stray->width(), 3) << "an edge that was never added stays alive";
    model()->deleteActiveForcedEdgeSlot();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty()) << "no active edge: nothing submitted";

    QStringList gone;
    const auto watch = [&](QObject* target, const QString& name) {
        // The name is captured by value because the watch call's argument is gone when the signal
        // comes. The list is captured by reference and has to outlive the three targets.
        QObject::connect(target, &QObject::destroyed, [&gone, name] { gone.append(name); });
    };
    watch(begun({2, 2, 8, 8}), "P1");
    watch(begun({20, 2, 8, 8}), "P2");
    watch(edgeAlong({5, 40}, {50, 40}), "E");
    model()->setActiveRegion(nullptr, GmModel::Permanent);
    log.entries.clear();

    model()->deleteAllTargets();
    EXPECT_EQ(gone, QStringList{"E"}) << "the patches wait for their end-session commands";
    ASSERT_TRUE(drain());
    EXPECT_EQ(gone, (QStringList{"E", "P1", "P2"}));
    // Three targets give two commands: the edge has no session to end, which is why it could be
    // deleted immediately.
    EXPECT_EQ(log.entries, (QStringList{"EndSession", "EndSession"}));
    EXPECT_TRUE(model()->regions().isEmpty());
    EXPECT_TRUE(model()->forcedEdges().isEmpty());
}

TEST_F(PatchEditing, CleaningTakesOnlyTheClassOfTheStatusUnderTheClick)
{
    CommandLog log(*thread);
    GmModel::clean(LmStatusBlend | LmStatusProtected, 3);
    GmModel::cleanLastSelection(3);
    ASSERT_TRUE(drain());
    // The Protected flag is stripped from the first argument, leaving 8 for Blend. Cleaning the
    // last selection passes 0 in place of a class.
    EXPECT_EQ(log.entries, (QStringList{"Clean 8", "Clean 0"}));
}

TEST_F(PatchEditing, ReshapingAProtectedPatchWithItsOwnAnalysisBeginsItAgainInOrder)
{
    RectRegion* patch = begun({4, 4, 12, 12});
    patch->segmentation().setOwnAnalysis(true);
    patch->setProtected(true);
    // Draining before the log is created keeps the first Protect out of the expected sequence.
    ASSERT_TRUE(drain());
    EXPECT_EQ(statusAt(6, 6) & LmStatusProtected, LmStatusProtected);
    CommandLog log(*thread);

    // The drag stretches the patch from 12 x 12 to 36 x 26 pixels, so both its mask and its
    // analysis are out of date.
    patch->rectangle().setFromDrag({40, 30}); // the anchor stays at (4, 4)
    patch->shapeEdited();
    EXPECT_TRUE(patch->isProtected());
    ASSERT_TRUE(drain());
    // The old protection is cleared first, then the session is replaced, the new area analysed and
    // protection applied last. Protecting any earlier would work with the old area.
    EXPECT_EQ(log.entries,
              (QStringList{"Select 32>1", "EndSession", "BeginSubSession", "AnalyseImage", "Protect"}));
    EXPECT_TRUE(patch->isProtected());
    EXPECT_EQ(model()->activeRegion(), patch);
    ASSERT_NE(patch->segmentation().result(), nullptr);
    EXPECT_TRUE(patch->segmentation().result()->analysed);
    // The point (30, 25) lies in the new rectangle but not in the old one, which ended at 16, so
    // its flag can only come from the second Protect. The point (50, 40) lies outside both.
    EXPECT_EQ(statusAt(30, 25) & LmStatusProtected, LmStatusProtected) << "protected over its new area";
    EXPECT_EQ(statusAt(50, 40) & LmStatusProtected, 0);
}

TEST_F(PatchEditing, ProtectingAgainProtectsAgainAndUnprotectingRebuildsAll)
{
    RectRegion* first = begun({4, 4, 8, 8});
    RectRegion* second = begun({30, 4, 8, 8});
    second->setProtected(true);
    first->setProtected(true);
    ASSERT_TRUE(drain());
    CommandLog log(*thread);
    QSignalSpy announced(model(), &GmModel::protectionChanged);

    first->setProtected(true);
    ASSERT_TRUE(drain());
    // Setting the same value again is not skipped: the patch is protected anew, and this is
    // announced too.
    EXPECT_EQ(log.entries, QStringList{"Protect"});
    log.entries.clear();
    first->setProtected(false);
    ASSERT_TRUE(drain());
    // Removing protection clears the flag with one Select and then protects the patches that are
    // still protected, here the second one. Without that last step their pixels could lose the
    // flag along with the first patch's.
    EXPECT_EQ(log.entries, (QStringList{"Select 32>1", "Protect"})) << "the clearing, then the other patch";
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(statusAt(6, 6) & LmStatusProtected, 0);
    EXPECT_EQ(statusAt(33, 6) & LmStatusProtected, LmStatusProtected);
}

TEST_F(PatchEditing, ANewRectanglePatchReadsBackUnprotectedWithItsOptionsAndNoHandles)
{
    RectRegion* patch = begun({6, 8, 20, 10});
    patch->blending().bos_.isMembrane_ = true;
    patch->segmentation().options().width_.current = 7;
    const QVariantMap stored = patch->toVariant().toMap();
    // A QVariantMap keeps its keys sorted, and capitals sort before small letters, so this order
    // does not depend on the order of writing.
    EXPECT_EQ(stored.keys(), (QStringList{"GmRegion", "rectangle_", "type"}));
    EXPECT_EQ(stored.value("type"), 0);
    EXPECT_EQ(stored.value("GmRegion").toMap().keys(), (QStringList{"blendage_", "isProtected_", "smeg_"}));
    EXPECT_EQ(stored.value("GmRegion").toMap().value("isProtected_"), false);

    // The caller owns the target that is read back. The region pointer below refers to the same
    // object and must not be deleted separately.
    std::unique_ptr<ArrowTarget> read(ArrowTarget::fromVariant(stored));
    ASSERT_NE(read, nullptr);
    GmRegion* copy = read->asRegion();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isProtected());
    EXPECT_EQ(copy->shape()->boundingRect(), QRectF(6, 8, 20, 10));
    // Comparing the whole stored map catches any option lost on the way, including the two changed
    // above.
    EXPECT_EQ(copy->toVariant().toMap().value("GmRegion"), stored.value("GmRegion"));
    // Sessions are not part of the stored form, so a patch read back has none until it is begun.
    // Its segmentation has to name the copy as its owner, not the patch it was stored from.
    EXPECT_EQ(copy->segmentation().session(), nullptr);
    EXPECT_EQ(copy->segmentation().result(), nullptr);
    EXPECT_EQ(copy->segmentation().owner(), copy);
}

TEST_F(PatchEditing, APatchOverTheImagesEdgeBeginsItsSubSessionOverTheImagePart)
{
    // The rectangle spans x 50 to 80 and y -10 to 20, so on a 64 x 48 image just x 50 to 64 and y
    // 0 to 20 remain.
    const QVariantMap rectangle{{"rect_", QRectF(50, -10, 30, 30)}, {"corner1_", QPointF(50, -10)}};
    auto* patch = new RectRegion(QVariantMap{{"type", 0}, {"rectangle_", rectangle}});
    GmModel::addRegion(patch);
    patch->beginInEngine();
    ASSERT_TRUE(drain());
    ASSERT_NE(patch->segmentation().session(), nullptr);
    const QImage* mask = patch->maskImage();
    ASSERT_NE(mask, nullptr);
    // Users of the mask add its offset to find working pixels, so a part outside the image would
    // address pixels that do not exist.
    EXPECT_TRUE(QRect(0, 0, 64, 48).contains(QRect(mask->offset(), mask->size())));
}

TEST_F(PatchEditing, ErasingAndAutoFillingInAPatchChangeOnlyThePatch)
{
    ASSERT_TRUE(analyse());
    RectRegion* patch = begun({8, 8, 16, 16});
    const QImage mask = *patch->maskImage();
    // The lambda gives 1 everywhere, which matches the default wanted value, so the first count is
    // simply the number of pixels in the mask.
    const int patchPixels = countInsideAndOutsideOf(mask, [](int, int) { return 1; }).first;
    const auto countInsideAndOutside = [&](int status) {
        return countInsideAndOutsideOf(mask, [](int x, int y) { return statusAt(x, y) & 0x0f; }, status);
    };
    // One Delete pixel inside the patch gives the auto-fills a reference.
    const QList<QPoint> reference{{9, 9}};

    ASSERT_TRUE(setStatuses(LmStatusUnassigned, reference));
    model()->autoFillKeepAction()->trigger();
    ASSERT_TRUE(drain());

    // Keep, but for a Blend band around the Delete pixel.
    EXPECT_GT(countInsideAndOutside(LmStatusKeep).first, patchPixels / 2);
    EXPECT_EQ(countInsideAndOutside(LmStatusKeep).second, 0);
    // No pixel in the patch stays Unassigned, and outside it all the others of the 3072 still are,
    // so the fill neither left gaps nor spilled over.
    EXPECT_EQ(countInsideAndOutside(LmStatusUnassigned), std::pair(0, 64 * 48 - patchPixels));

    ASSERT_TRUE(setStatuses(LmStatusUnassigned, reference));
    model()->autoFillDeleteAction()->trigger();
    ASSERT_TRUE(drain());
    // The reference pixel is Delete already, so this fill needs no Blend band and the whole patch
    // ends up as Delete.
    EXPECT_EQ(countInsideAndOutside(LmStatusDelete), std::pair(patchPixels, 0));
    EXPECT_EQ(countInsideAndOutside(LmStatusUnassigned), std::pair(0, 64 * 48 - patchPixels));

    // Keep everywhere; Erase Mask in Patch makes only the patch Unassigned again.
    ASSERT_TRUE(setStatuses(LmStatusKeep));
    model()->eraseMaskInPatchAction()->trigger();
    ASSERT_TRUE(drain());
    EXPECT_EQ(countInsideAndOutside(LmStatusUnassigned), std::pair(patchPixels, 0));
}

TEST_F(PatchEditing, ACancelledAutoFillInAPatchIsReportedCancelledAndChangesNothing)
{
    ASSERT_TRUE(analyse());
    RectRegion* patch = begun({8, 8, 16, 16});
    ASSERT_TRUE(setStatuses(LmStatusUnassigned, {{9, 9}}));
    // The copy is deep, so later writes to the document's statuses cannot change it as well.
    const QImage before = model()->statusImage()->copy();

    auto* fill = new AutoFillCancelledAtItsStart(model(), patch, LmStatusDelete);
    // The value -1 remains if the command never reports that it finished, which keeps a lost
    // signal from passing as a cancel.
    int result = -1;
    QObject context;
    // The result is read while the signal is delivered, since the command may no longer exist
    // after the drain. Other commands that finish leave the value as it is.
    QObject::connect(thread.get(), &LorimatThread::commandFinished, &context,
                     [&](LorimatCommand* command) { result = command == fill ? fill->result() : result; });
    thread->submitCommand(fill);
    ASSERT_TRUE(drain());
    EXPECT_EQ(result, LmCancelled) << "the sub-session's statuses are not merged back after the cancel";
    EXPECT_EQ(*model()->statusImage(), before);
}

TEST_F(PatchEditing, AChangeOfResolutionBeginsEveryTargetAgainOverItsNewMask)
{
    RectRegion* patch = begun({8, 8, 24, 16});
    patch->setProtected(true);
    auto* edge = edgeAlong({4.5, 40.5}, {58.5, 40.5});
    edge->beginInEngine();
    ASSERT_TRUE(drain());
    const LmSession* before = patch->segmentation().session();

    model()->setResolution(2);
    ASSERT_TRUE(drain());
    ASSERT_EQ(model()->resolution(), 2);
    EXPECT_EQ(model()->regions(), QList<GmRegion*>{patch});
    ASSERT_NE(patch->segmentation().session(), nullptr);
    EXPECT_NE(patch->segmentation().session(), before);
    // The patch starts at (8, 8), which is (4, 4) at divisor 2, and a margin of one pixel moves
    // the mask's origin to (3, 3).
    EXPECT_EQ(patch->maskImage()->offset(), QPoint(3, 3)) << "rasterised at the new divisor, with its margin";
    EXPECT_TRUE(patch->isProtected());
    // Statuses are now addressed at half size. Working pixel (8, 6) stands for (16, 12), inside
    // the patch, and (15, 20) for (30, 40), on the edge.
    EXPECT_EQ(statusAt(8, 6) & LmStatusProtected, LmStatusProtected);
    EXPECT_EQ(statusAt(15, 20) & LmStatusForcedEdge, LmStatusForcedEdge);
}

TEST_F(PatchEditing, TheMenuCommandsReachTheActivePatchTheToolsAndTheViewTabs)
{
    ScriptedPatchTools tools;
    RectRegion* patch = begun({8, 8, 24, 16});
    EXPECT_EQ(model()->activeBlending(), &patch->blending());
    EXPECT_EQ(model()->activeSegmentation(), &patch->segmentation());
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    model()->signalActiveRegionDirty();
    EXPECT_EQ(repaints(dirty), (QList<std::pair<QRectF, int>>{{QRectF(8, 8, 24, 16), GmModel::DirtyExact}}));
    // The third argument tells the receivers that the patch's preview is out of date, beyond the
    // plain need to repaint.
    EXPECT_EQ(dirty[0][2].value<GmModel::PatchPreviewWanted>(), GmModel::PatchPreviewOutOfDate);

    model()->previewCutoutAction()->trigger();
    EXPECT_EQ(tools.previewed, QList<GmRegion*>{patch});
    model()->eraseMaskInPatchAction()->trigger();
    model()->generateMaskSlot();
    EXPECT_EQ(tools.tabs, (QStringList{"Workspace", "Cut-out"}));
    // The commands submitted above have to finish here, or they would show up in the log that is
    // expected to stay empty.
    ASSERT_TRUE(drain());

    model()->setActiveRegion(nullptr, GmModel::Permanent);
    // With no active patch, the active options are those of the document itself, so callers need
    // not handle a missing patch.
    EXPECT_EQ(model()->activeBlending(), model()->blending());
    EXPECT_EQ(model()->activeSegmentation(), model()->segmentation());
    CommandLog log(*thread);
    model()->clearMaskInActiveRegionSlot();
    model()->autoFillWithKeepSlot();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty()) << "without a patch the patch commands do nothing";
}

TEST_F(PatchEditing, TheRubberBandsRepaintTheOldBoundsAndRevertingStalesThePreviews)
{
    QSignalSpy dirty(model(), &GmModel::rectDirty);
    // There is no earlier band to wipe out, so setting the first one repaints nothing. Replacing
    // or clearing a band repaints the bounds it had.
    model()->setTestRenderRect(ImageRectF(QRectF(-5, 4, 100, 10)));
    ASSERT_NE(model()->testRenderRect(), nullptr);
    EXPECT_EQ(model()->testRenderRect()->boundingRect(), QRectF(-5, 4, 100, 10)) << "neither clipped nor snapped";
    EXPECT_EQ(dirty.count(), 0);
    model()->setTestRenderRect(ImageRectF(QRectF(1, 1, 2, 2)));
    model()->clearTestRenderRect();
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    // A band of width 0 is still stored, but it covers no area, so clearing it adds no repaint to
    // the two expected below.
    model()->setZoomRect(ImageRectF(QRectF(3, 3, 0, 5)));
    model()->clearZoomRect();
    EXPECT_EQ(model()->zoomRect(), nullptr);
    EXPECT_EQ(repaints(dirty), (QList<std::pair<QRectF, int>>{{QRectF(-5, 4, 100, 10), GmModel::DirtyOutline},
                                                              {QRectF(1, 1, 2, 2), GmModel::DirtyOutline}}))
        << "an empty band repaints nothing";

    RectRegion* patch = begun({8, 8, 24, 16});
    patch->maskImage();
    // Capturing the state directly gives the patch a valid preview without running a cut-out, so
    // the later loss of validity can be put down to the revert.
    PixelState::capture(*model(), *patch);
    ASSERT_TRUE(patch->shape()->pixelState()->isValid());
    QSignalSpy output(model(), &GmModel::outputImageChanged);
    model()->revertImage();
    EXPECT_EQ(output.count(), 1);
    EXPECT_FALSE(patch->shape()->pixelState()->isValid());
}

} // namespace
