// Drawing forced edges with the Forced Edge Tool on a picture open with the real engine.
#include "ToolCanvas.h"
#include "support/CommandLog.h"
#include "support/RectPatches.h"
#include "support/TestToolContext.h"

#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "ui/common/ParameterStack.h"
#include "ui/tools/ForcedEdgeTool.h"
#include "ui/tools/RegionOptionsPage.h"

#include <QLabel>
#include <QLayout>
#include <QSettings>

#include <memory>

namespace {

// A corner: along row 10 to the right, then down column 40. The halves put each vertex in the
// middle of a pixel.
const QPointF p0(10.5, 10.5), p1(40.5, 10.5), p2(40.5, 30.5);

// The caption of a page's "Feather Width" row.
QString captionOf(const ForcedEdgeTool::OptionPage& options)
{
    // Takes the first label that is blank or mentions the feather. Blank ones must count because a
    // row built too early has no caption, and the text returned at the end keeps a missing row
    // apart from a blank one.
    const QList<QLabel*> labels = options.stack->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->text().isEmpty() || label->text().contains("Feather"))
            return label->text();
    return "(no label)";
}

// Runs first in the program: no tool has been made yet.
TEST(ForcedEdgeToolOptions, ARowBuiltBeforeTheFirstToolHasNoCaption)
{
    // The label text is static and filled once a tool is made. If some tool came earlier in this
    // program, the blank caption can no longer be seen and this half is skipped.
    if (ForcedEdgeTool::featherWidthLabel.isEmpty()) {
        const ForcedEdgeTool::OptionPage early = ForcedEdgeTool::optionsWidget();
        EXPECT_EQ(captionOf(early), "");
        // The page has no other owner here, so the test deletes it.
        delete early.page;
    }
    ForcedEdgeTool tool{testToolContext()};
    const ForcedEdgeTool::OptionPage later = ForcedEdgeTool::optionsWidget();
    EXPECT_EQ(captionOf(later), "Feather Width: ");
    delete later.page;
}

TEST(RegionOptionsPage, OneSharedPageHoldingOnlyAStretch)
{
    QWidget* page = regionOptionsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(regionOptionsPage(), page);
    ASSERT_NE(page->layout(), nullptr);
    // A stretch counts as a layout item, and spacerItem() is null for an item that holds a widget.
    ASSERT_EQ(page->layout()->count(), 1);
    EXPECT_NE(page->layout()->itemAt(0)->spacerItem(), nullptr);
}

class ForcedEdgeToolTest : public ToolCanvas {
protected:
    ForcedEdgeToolTest() { EXPECT_TRUE(tool->installSlot()); }
    // Resetting an empty pointer does nothing, so tests that destroy the tool themselves can end
    // here as well.
    ~ForcedEdgeToolTest() override { tool.reset(); }

    std::unique_ptr<ForcedEdgeTool> tool = std::make_unique<ForcedEdgeTool>(testToolContext());
};

TEST_F(ForcedEdgeToolTest, ItsActionShowsTheToolPicture)
{
    EXPECT_FALSE(tool->action()->icon().isNull());
    // value(0) gives an invalid size for an empty list, so an icon without pictures fails the
    // check instead of crashing.
    EXPECT_EQ(tool->action()->icon().availableSizes().value(0), QSize(24, 24));
}

TEST_F(ForcedEdgeToolTest, FinishingMarksTheEdgeOnceAndActivatesItInPlaceOfThePatch)
{
    RectRegion* patch = finishedRectPatch({30, 20, 20, 10});
    // The patch's own commands must be through before the log is attached, or they would be
    // counted with those of the edge.
    ASSERT_TRUE(drain());
    ASSERT_EQ(model()->activeRegion(), patch);
    CommandLog log(*thread);

    click(p0);
    move(p1);
    click(p1);
    move(p2);
    // This is a click followed by the double-click event, yet p2 may appear only once in the
    // polygon.
    doubleClick(p2);
    EXPECT_FALSE(tool->drawing());
    ASSERT_EQ(model()->forcedEdges().size(), 1);
    ForcedEdge* edge = model()->forcedEdges().first();
    EXPECT_EQ(edge->polygon().qpoly(), QPolygonF({p0, p1, p2}));
    EXPECT_EQ(model()->activeForcedEdge(), edge);
    EXPECT_EQ(model()->activeRegion(), nullptr);
    ASSERT_TRUE(drain());
    EXPECT_EQ(log.entries, QStringList{"Select 1>16"});
    // The pixel lies on the first side, which runs along row 10 from x 10.5 to 40.5. The mark is
    // there only after the command has run, hence the wait above.
    EXPECT_TRUE(model()->statusArray()->statusAt({25, 10}) & LmStatusForcedEdge);
}

TEST_F(ForcedEdgeToolTest, AnEdgeOfOneVertexOrAbandonedIsNotKept)
{
    CommandLog log(*thread);
    click(p0);
    doubleClick(p0);
    EXPECT_FALSE(tool->drawing());
    EXPECT_TRUE(model()->forcedEdges().isEmpty()) << "a double click without a move leaves one vertex";

    click(p0);
    move(p1);
    click(p1);
    move(p2);
    ASSERT_EQ(model()->forcedEdges().size(), 1) << "listed while it is drawn";
    // Two vertices are set, and the first escape does not end the drawing; only the second removes
    // the edge from the model.
    tool->escape();
    EXPECT_TRUE(tool->drawing());
    tool->escape();
    EXPECT_FALSE(tool->drawing());
    EXPECT_TRUE(model()->forcedEdges().isEmpty());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(ForcedEdgeToolTest, DeletingTheEdgeBeingDrawnEndsTheDrawing)
{
    click(p0);
    move(p1);
    ASSERT_TRUE(tool->drawing());
    // The model deletes the edge while the tool is still drawing it. The tool has to let go of it,
    // or the next move would reach a deleted edge.
    model()->deleteAllTargets();
    EXPECT_FALSE(tool->drawing());
    move(p2);
    click(p2);
    ASSERT_EQ(model()->forcedEdges().size(), 1) << "a press starts a new edge";
    // Starting at p2 and not at p0 shows that nothing of the deleted edge was carried over.
    EXPECT_EQ(model()->forcedEdges().first()->polygon().qpoly().first(), p2);
}

TEST_F(ForcedEdgeToolTest, ANewEdgeTakesTheFeatherWidthRowAndTheRowIsKept)
{
    ASSERT_TRUE(ForcedEdgeTool::featherWidthStack);
    // Set before the click, because an edge takes its width when it is started.
    ForcedEdgeTool::featherWidthStack->setValue(ForcedEdgeTool::featherWidthName, 11);
    click(p0);
    ASSERT_EQ(model()->forcedEdges().size(), 1);
    EXPECT_EQ(model()->forcedEdges().first()->width(), 11);
    // Drops the unfinished edge before the tool that draws it is destroyed.
    tool->escape();

    tool.reset(); // its page goes, and the row stores its value
    EXPECT_EQ(QSettings().value("ToolOptions/ForcedEdgeTool/FeatherWidth").toInt(), 11);
    EXPECT_FALSE(ForcedEdgeTool::featherWidthStack);
}

TEST_F(ForcedEdgeToolTest, WithoutTheOptionPageANewEdgeIsThreeWide)
{
    // The tool has to cope with its page being deleted from outside: the static stack pointer
    // turns null, and new edges fall back to a width of 3.
    delete tool->optionsPage();
    ASSERT_FALSE(ForcedEdgeTool::featherWidthStack);
    click(p0);
    ASSERT_EQ(model()->forcedEdges().size(), 1);
    EXPECT_EQ(model()->forcedEdges().first()->width(), 3);
}

} // namespace
