// The twelve mask brushes: what each stroke asks of the engine, when the brushes can be used,
// their Protect boxes, and the active patch around a stroke.
#include "ToolCanvas.h"
#include "support/BoxPatch.h"
#include "support/TestToolContext.h"

#include "model/GmColor.h"
#include "model/GmRegion.h"
#include "model/commands/LmCmdSelect.h"
#include "ui/tools/MaskBrushes.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What one stroke asked of the engine: the status to set, the mode, and as bits the statuses it
// may overwrite.
struct Selection {
    int status;
    int mode;
    int set;
};

// All twelve brushes, as the tool set makes them, with every stroke's selection recorded as
// the command thread starts it.
class SelectToolTest : public ToolCanvas {
protected:
    // The order of the brushes must match the MaskBrush values, because brush() uses them as
    // indices. The tests also count on it: three modes in turn for each of the four statuses.
    SelectToolTest()
    {
        brushes.push_back(std::make_unique<KeepExactTool>(testToolContext()));
        brushes.push_back(std::make_unique<KeepLocalTool>(testToolContext()));
        brushes.push_back(std::make_unique<KeepGlobalTool>(testToolContext()));
        brushes.push_back(std::make_unique<DeleteExactTool>(testToolContext()));
        brushes.push_back(std::make_unique<DeleteLocalTool>(testToolContext()));
        brushes.push_back(std::make_unique<DeleteGlobalTool>(testToolContext()));
        brushes.push_back(std::make_unique<ComplexExactTool>(testToolContext()));
        brushes.push_back(std::make_unique<ComplexLocalTool>(testToolContext()));
        brushes.push_back(std::make_unique<ComplexGlobalTool>(testToolContext()));
        brushes.push_back(std::make_unique<EraseExactTool>(testToolContext()));
        brushes.push_back(std::make_unique<EraseLocalTool>(testToolContext()));
        brushes.push_back(std::make_unique<EraseGlobalTool>(testToolContext()));
        for (auto& brush : brushes)
            brush->setEnabledSlot();
        // With no receiver object given, the lambda runs in the thread that emits the signal. The
        // tests therefore read selections after a drain, when no command is still adding to it.
        QObject::connect(thread.get(), &LorimatThread::commandStarted, [this](LorimatCommand* command) {
            if (auto* select = qobject_cast<LmCmdSelect*>(command))
                selections.push_back({select->status(), select->mode(), select->overwritableSet()});
        });
        BrushingTool::setBrushSize(4);
    }
    // The commands must have finished and the connection must be gone before selections is
    // destroyed, since the lambda writes to it through this. The body of the destructor runs
    // before the members go, so both happen in time.
    ~SelectToolTest() override
    {
        drain();
        QObject::disconnect(thread.get(), &LorimatThread::commandStarted, nullptr, nullptr);
    }

    SelectTool* brush(MaskBrush which) const { return brushes.at(size_t(which)).get(); }
    // The boxes are found by object name, made from the brush's name without its spaces: Keep
    // Exact Brush and Keep give ToolOptions/KeepExactBrush/Keep.
    static QCheckBox* protectBox(SelectTool* tool, const QString& status)
    {
        return tool->optionsPage()->findChild<QCheckBox*>("ToolOptions/" + QString(tool->name()).remove(' ') + "/" +
                                                          status);
    }
    static void protect(SelectTool* tool, bool keep, bool del, bool blend)
    {
        protectBox(tool, "Keep")->setChecked(keep);
        protectBox(tool, "Delete")->setChecked(del);
        protectBox(tool, "Blend")->setChecked(blend);
    }
    // The low four bits hold the class: 1 unassigned, 2 keep, 4 delete, 8 blend. Higher bits are
    // masked off, so that they cannot disturb a comparison.
    int classAt(QPointF point) const { return model()->statusAt(ImagePointF(point)) & 0x0F; }
    // A short stroke that waits for its selection.
    void paint(QPointF from, QPointF to)
    {
        drag({from, to});
        EXPECT_TRUE(drain());
    }

    std::vector<std::unique_ptr<SelectTool>> brushes;
    std::vector<Selection> selections;
};

TEST_F(SelectToolTest, EachBrushHasItsIdentity)
{
    struct Row {
        const char* name;
        int status;
        int mode;
        const char* shortcut;
    };
    // The rows stand in the same order as the brushes and are matched by index alone. Modes 0, 1
    // and 2 are Exact, Local and Global.
    const Row rows[] = {
        {"Keep Exact Brush", 2, 0, "K"},        {"Keep Local Brush", 2, 1, "Shift+K"},
        {"Keep Global Brush", 2, 2, "Ctrl+K"},  {"Delete Exact Brush", 4, 0, "D"},
        {"Delete Local Brush", 4, 1, "Shift+D"}, {"Delete Global Brush", 4, 2, "Ctrl+D"},
        {"Blend Exact Brush", 8, 0, "B"},       {"Blend Local Brush", 8, 1, "Shift+B"},
        {"Blend Global Brush", 8, 2, "Ctrl+B"}, {"Erase Exact Brush", 1, 0, "E"},
        {"Erase Local Brush", 1, 1, "Shift+E"}, {"Erase Global Brush", 1, 2, "Ctrl+E"},
    };
    // Copied now, so that the later comparison does not depend on the preference object, whose
    // neighbour for Delete is changed at the end.
    const QColor keep = prefs->color(TwAppPrefs::KeepMask)->current;
    for (size_t i = 0; i < brushes.size(); ++i) {
        SelectTool* tool = brushes[i].get();
        EXPECT_EQ(tool->name(), rows[i].name);
        EXPECT_EQ(tool->status(), rows[i].status) << rows[i].name;
        EXPECT_EQ(tool->mode(), rows[i].mode) << rows[i].name;
        EXPECT_EQ(tool->action()->shortcut(), QKeySequence(rows[i].shortcut)) << rows[i].name;
        EXPECT_EQ(tool->usesStrength(), rows[i].mode != 0) << rows[i].name;
        EXPECT_TRUE(tool->action()->whatsThis().contains("Protect Masks")) << rows[i].name;
        EXPECT_FALSE(tool->action()->icon().isNull()) << rows[i].name;
        EXPECT_EQ(tool->optionsPage(), brushes[0]->optionsPage()) << "one shared page";
    }
    EXPECT_EQ(brush(MaskBrush::EraseLocal)->paintColour(), QColor(Qt::gray));
    EXPECT_EQ(brush(MaskBrush::KeepGlobal)->outlineColour(), keep);
    // The colour is read at each call: a changed preference shows at once.
    prefs->color(TwAppPrefs::DeleteMask)->current = QColor(1, 2, 3);
    EXPECT_EQ(brush(MaskBrush::DeleteExact)->paintColour(), QColor(1, 2, 3));
}

TEST_F(SelectToolTest, LocalAndGlobalBrushesNeedAnAnalysisPresentOrRunning)
{
    auto enabled = [&] {
        QList<bool> states;
        for (auto& tool : brushes)
            states.append(tool->action()->isEnabled());
        return states;
    };
    // The brushes at 0, 3, 6 and 9 are the Exact ones, which work without an analysis.
    const QList<bool> exactOnly{true, false, false, true, false, false, true, false, false, true, false, false};
    EXPECT_EQ(enabled(), exactOnly);
    // Installing a disabled brush is refused and reported by the result, rather than leaving it
    // current.
    EXPECT_FALSE(brush(MaskBrush::KeepLocal)->installSlot());

    // The first check comes before the drain: starting the analysis is enough to enable the
    // brushes, without waiting for its result.
    model()->segmentation()->startAnalysis();
    EXPECT_EQ(enabled(), QList<bool>(12, true)) << "while it runs";
    ASSERT_TRUE(drain());
    EXPECT_EQ(enabled(), QList<bool>(12, true)) << "once it is there";

    // The Strength row follows the brush: off for Exact, on for Local and Global.
    QSpinBox* strength = brushes[0]->optionsPage()->findChild<QSpinBox*>("ToolOptions/Common/Strength");
    ASSERT_TRUE(brush(MaskBrush::DeleteExact)->installSlot());
    EXPECT_FALSE(strength->isEnabled());
    ASSERT_TRUE(brush(MaskBrush::DeleteGlobal)->installSlot());
    EXPECT_TRUE(strength->isEnabled());
}

TEST_F(SelectToolTest, EachStrokeAsksForItsStatusModeAndTheUnprotectedStatuses)
{
    ASSERT_TRUE(analyse());
    struct Case {
        bool keep, del, blend;
        int set;
    };
    // The set is 15 less the bit of each protected status: with Keep protected 15 - 2 = 13, with
    // Delete and Blend 15 - 4 - 8 = 3, with all three 1. Unassigned has no box, so its bit stays
    // in each set.
    const Case protections[] = {{false, false, false, 15}, {true, true, true, 1}, {true, false, false, 13},
                                {false, true, true, 3}};
    for (size_t i = 0; i < brushes.size(); ++i) {
        SelectTool* tool = brushes[i].get();
        ASSERT_TRUE(tool->installSlot()) << tool->name().toStdString();
        // Modes repeat after three brushes and protections after four, so over the twelve brushes
        // each mode meets each protection once.
        const Case& c = protections[i % 4];
        protect(tool, c.keep, c.del, c.blend);
        // Cleared before the stroke, so that the size check shows exactly one selection for it.
        selections.clear();
        paint({20, 20}, {24, 20});
        ASSERT_EQ(selections.size(), 1u) << tool->name().toStdString();
        EXPECT_EQ(selections[0].status, tool->status());
        EXPECT_EQ(selections[0].mode, tool->mode());
        EXPECT_EQ(selections[0].set, c.set) << tool->name().toStdString();
    }
}

TEST_F(SelectToolTest, StrokesChangeTheEngineStatusesExceptProtectedOnes)
{
    ASSERT_TRUE(brush(MaskBrush::KeepExact)->installSlot());
    // The stroke runs on both sides of (10, 10), so the pixel tested lies well within the painted
    // line and not at its edge.
    paint({8, 10}, {14, 10});
    EXPECT_EQ(classAt({10, 10}), 2);
    ASSERT_TRUE(brush(MaskBrush::DeleteExact)->installSlot());
    paint({46, 30}, {52, 30});
    EXPECT_EQ(classAt({50, 30}), 4);
    EXPECT_EQ(classAt({30, 20}), 1) << "untouched";

    // An Erase stroke over both with Keep protected: Delete returns to unassigned.
    SelectTool* erase = brush(MaskBrush::EraseExact);
    ASSERT_TRUE(erase->installSlot());
    protect(erase, true, false, false);
    // One line through both earlier strokes. At (10, 10) the class stays 2 because Keep is
    // protected; at (50, 30) the 4 becomes 1.
    paint({10, 10}, {50, 30});
    EXPECT_EQ(classAt({10, 10}), 2);
    EXPECT_EQ(classAt({50, 30}), 1);
}

TEST_F(SelectToolTest, EmptyAndCancelledStrokesMakeNoCommand)
{
    ASSERT_TRUE(brush(MaskBrush::KeepExact)->installSlot());
    // This spy counts commands of any kind, where selections holds just the select commands, so
    // together they show that nothing at all was run.
    QSignalSpy finished(thread.get(), &LorimatThread::commandFinished);
    paint({-30, -30}, {-25, -30}); // beside the image
    press({20, 20});
    move({30, 20});
    // Cancelled with the button still down; the release that follows must not send the stroke
    // after all.
    brush(MaskBrush::KeepExact)->escape();
    release({30, 20});
    ASSERT_TRUE(drain());
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(model()->brushings().isEmpty());
    EXPECT_EQ(classAt({20, 20}), 1);
}

TEST_F(SelectToolTest, ProtectBoxesPersistPerBrush)
{
    protect(brush(MaskBrush::KeepExact), true, false, true);
    protect(brush(MaskBrush::EraseGlobal), false, true, false);
    brushes.clear(); // the boxes store themselves with the page
    EXPECT_TRUE(QSettings().value("ToolOptions/KeepExactBrush/Keep").toBool());
    // New tools stand in for a restart: their boxes take their state from the settings the old
    // page left behind.
    KeepExactTool keep{testToolContext()};
    EraseGlobalTool erase{testToolContext()};
    DeleteExactTool other{testToolContext()};
    // The change mask is 15 without the protected bits. Keep and Blend leave 15 - 2 - 8 = 5,
    // Delete alone leaves 15 - 4 = 11, and a brush whose boxes were not touched has all four.
    EXPECT_EQ(keep.changeMask(), 1 | 4);
    EXPECT_EQ(erase.changeMask(), 1 | 2 | 8);
    EXPECT_EQ(other.changeMask(), 15);
}

// A patch over the image's middle, active.
class SelectToolPatch : public SelectToolTest {
protected:
    // The spy is a member with an initialiser, so it exists before this body runs and hears the
    // patch being made active. It is cleared at the end, so that the tests see just the changes
    // made by their strokes.
    SelectToolPatch()
    {
        model()->appendRegion(patch = new BoxPatch(QRectF(20, 10, 20, 20)));
        model()->setActiveRegion(patch, GmModel::Permanent);
        EXPECT_TRUE(brush(MaskBrush::KeepExact)->installSlot());
        spy->clear();
    }
    // The second argument of each recorded signal says how lasting the change is; collecting these
    // in order lets a test compare the whole sequence at once.
    QList<GmModel::Permanence> changes() const
    {
        QList<GmModel::Permanence> found;
        for (const QList<QVariant>& call : *spy)
            found.append(call.at(1).value<GmModel::Permanence>());
        return found;
    }

    // A guarded pointer that turns null when the patch is deleted, which lets a test see the
    // deletion without touching freed memory.
    QPointer<GmRegion> patch;
    std::unique_ptr<QSignalSpy> spy = std::make_unique<QSignalSpy>(model(), &GmModel::activeRegionChanged);
};

TEST_F(SelectToolPatch, AStrokeInsideKeepsThePatchActive)
{
    // Both ends lie inside the patch, which covers x from 20 to 40 and y from 10 to 30.
    paint({25, 15}, {35, 25});
    EXPECT_EQ(model()->activeRegion(), patch);
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(SelectToolPatch, AStrokeOutsideDropsThePatchForTheStrokeHoweverItEnds)
{
    // Three ways for a stroke to end. Each must give the patch back, or it would stay inactive
    // after a cancelled stroke or a change of tool.
    const std::vector<std::pair<const char*, std::function<void()>>> endings{
        {"released", [&] { release({8, 8}); }},
        {"cancelled", [&] { brush(MaskBrush::KeepExact)->escape(); }},
        {"switched away", [&] { EXPECT_TRUE(brush(MaskBrush::DeleteExact)->installSlot()); }},
    };
    for (const auto& [what, end] : endings) {
        spy->clear();
        EXPECT_TRUE(brush(MaskBrush::KeepExact)->installSlot());
        press({5, 5});
        move({8, 8});
        EXPECT_EQ(model()->activeRegion(), nullptr) << what;
        end();
        // Checked before the drain: the patch is active again as soon as the stroke ends, without
        // waiting for the engine. The changes must be one Temporary and one Restored, so it is
        // neither dropped nor restored twice.
        EXPECT_EQ(model()->activeRegion(), patch) << what;
        EXPECT_EQ(changes(), QList<GmModel::Permanence>({GmModel::Temporary, GmModel::Restored})) << what;
        // After an escape or a switch the button is still down; this lets it up before the next
        // round presses again.
        release({8, 8});
        EXPECT_TRUE(drain());
    }
    spy->clear();
    paint({-30, 5}, {-20, 5}); // beside the image: no command, and still restored
    EXPECT_EQ(changes(), QList<GmModel::Permanence>({GmModel::Temporary, GmModel::Restored}));
}

TEST_F(SelectToolPatch, APatchRemovedWhileAStrokeHoldsItIsNotTouchedAgain)
{
    // The press is outside the patch, so the stroke sets it aside to restore it later. Removing it
    // from the model in between must also make the stroke forget it, or its end would activate a
    // patch that is about to be deleted.
    press({5, 5});
    model()->removeRegion(patch);
    move({8, 8});
    release({8, 8});
    EXPECT_EQ(model()->activeRegion(), nullptr);
    EXPECT_FALSE(changes().contains(GmModel::Restored));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(patch.isNull()) << "deleted once its session ended";
    // A second stroke outside finds no patch to set aside, so there is none to restore at its end
    // either.
    paint({5, 5}, {8, 8});
    EXPECT_EQ(model()->activeRegion(), nullptr);
}

} // namespace
