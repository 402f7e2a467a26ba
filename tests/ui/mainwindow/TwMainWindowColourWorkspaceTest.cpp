// The Colour Workspace and its Color Sampler in the real window: where they are, how the window's
// tools, patch tools and Escape reach them, and the highlight a tool switch clears.
#include "support/BoxPatch.h"
#include "support/PanelWindowFixture.h"

#include "ui/colourworkspace/ColourDisplay.h"
#include "ui/colourworkspace/ColourWorkspace.h"
#include "ui/colourworkspace/ColourWorkspaceSelectTool.h"
#include "ui/tools/ForcedEdgeTool.h"
#include "ui/tools/MaskBrushes.h"
#include "ui/tools/PanTool.h"
#include "ui/tools/RegionRectTool.h"
#include "ui/views/GmZoomWidget.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

// Looks up the panel and the sampler through the window at each call, so the tests keep no
// pointers of their own. The sampler comes as a general tool and is cast, which gives null if the
// window holds another type.
class ColourWorkspaceInWindowTest : public PanelWindowFixture {
protected:
    ColourWorkspace* panel() const { return window->colourWorkspace(); }
    ColourWorkspaceSelectTool* sampler() const
    {
        return qobject_cast<ColourWorkspaceSelectTool*>(window->colourSamplerTool());
    }
    // Hands the press straight to the sampler with a position in image coordinates, so no view
    // mapping and no mouse delivery take part. The positions in the event itself are left at zero.
    // Both callers install the sampler first.
    void pickAt(QPointF point)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
        sampler()->mousePress(&press, ImagePointF(point));
    }
};

TEST_F(ColourWorkspaceInWindowTest, ThePanelFloatsAndTheSamplerFollowsTheForcedEdgeToolInTheImageMenu)
{
    ASSERT_TRUE(panel());
    ASSERT_TRUE(sampler());
    EXPECT_EQ(sampler()->panel(), panel());
    EXPECT_EQ(panel()->selectTool(), sampler());
    EXPECT_TRUE(panel()->isWindow()) << "the panel floats";
    EXPECT_FALSE(panel()->isOpen()) << "its open state is not restored";

    const QList<QAction*> entries = window->imageMenu()->actions();
    const qsizetype forcedEdge = entries.indexOf(window->forcedEdgeTool()->action());
    // indexOf() gives -1 for an action that is not in the menu, and an entry must follow the one
    // found: both are asserted because at() needs an index inside the list.
    ASSERT_GE(forcedEdge, 0);
    ASSERT_LT(forcedEdge + 1, entries.size());
    EXPECT_EQ(entries.at(forcedEdge + 1), sampler()->action());
    EXPECT_EQ(sampler()->action()->shortcut(), QKeySequence(QStringLiteral("S")));
    EXPECT_TRUE(sampler()->action()->isEnabled()) << "usable before an image is open";
    EXPECT_EQ(panel()->toggleViewAction()->shortcut(), QKeySequence(QStringLiteral("C")));
}

TEST_F(ColourWorkspaceInWindowTest, ToolsThatClearTheHighlightClearItAndHidingThePanelLeavesTheSampler)
{
    ASSERT_TRUE(openImage());
    SelectTool* keep = window->maskBrush(MaskBrush::KeepExact);
    ASSERT_TRUE(keep->installSlot());
    ASSERT_TRUE(sampler()->installSlot());
    EXPECT_TRUE(panel()->isOpen()) << "choosing the sampler opens the panel";
    pickAt(QPointF(3.5, 3.5));
    ASSERT_TRUE(panel()->colourDisplay()->hasHighlight());

    window->handTool()->installSlot();
    EXPECT_TRUE(panel()->colourDisplay()->hasHighlight()) << "the Hand Tool keeps the highlight";
    sampler()->installSlot();
    EXPECT_TRUE(panel()->colourDisplay()->hasHighlight()) << "so does the sampler itself";
    keep->installSlot();
    EXPECT_FALSE(panel()->colourDisplay()->hasHighlight()) << "a brush clears it";

    // Hiding the panel while the sampler is current goes back to the tool used before it.
    sampler()->installSlot();
    // The brush installed above is the tool used before the sampler here. The panel must really be
    // showing, or close() would hide nothing and the return to the brush would not be tested.
    panel()->userShow();
    ASSERT_TRUE(panel()->isVisible());
    panel()->close();
    EXPECT_EQ(GmTool::currentTool(), keep);
}

TEST_F(ColourWorkspaceInWindowTest, EscapeInThePanelActsAsInTheWindowAndANewPatchOpensThePanel)
{
    ASSERT_TRUE(openImage());
    ASSERT_TRUE(sampler()->installSlot());
    pickAt(QPointF(3.5, 3.5));
    ASSERT_TRUE(panel()->colourDisplay()->hasHighlight());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Emitting the panel's signal tests its connection to the window without needing keyboard
    // focus. Escape takes the highlight away, but the sampler stays the current tool.
    emit panel()->escapeKeyPressed(&escape);
    EXPECT_FALSE(panel()->colourDisplay()->hasHighlight());
    EXPECT_EQ(GmTool::currentTool(), sampler());

    window->maskBrush(MaskBrush::DeleteExact)->installSlot();
    ASSERT_FALSE(panel()->isOpen());
    // The panel is closed at this point, so only the signal can account for its opening. No region
    // is needed for that, hence the null.
    emit window->rectanglePatchTool()->userCreatedRegion(nullptr);
    EXPECT_TRUE(panel()->isOpen());
}

} // namespace

TEST_F(ColourWorkspaceInWindowTest, TheCanvasMenuTogglesThePanelsBesideTheWindowsCommands)
{
    const GmModel* model = GmModel::instance();
    QAction* colourToggle = panel()->toggleViewAction();
    // With no patch the menu offers commands for the whole image, with one the commands for that
    // patch; the panel's toggle ends both lists. The lists are compared by pointer and in order,
    // and a null entry stands between groups.
    EXPECT_EQ(
        GmZoomWidget::contextMenuActions(*GmModel::instance(), nullptr),
        (QList<QAction*>{window->autoFillImageAction(), window->autoFillWithKeepAction(),
                         window->autoFillWithDeleteAction(), window->generateMaskAction(), nullptr, colourToggle}));

    BoxPatch patch(QRectF(10, 10, 20, 20));
    EXPECT_EQ(GmZoomWidget::contextMenuActions(*GmModel::instance(), &patch),
              (QList<QAction*>{model->autoFillKeepAction(), model->autoFillDeleteAction(), model->previewCutoutAction(),
                               nullptr, model->deletePatchAction(), model->eraseMaskInPatchAction(),
                               model->protectPatchAction(), nullptr, window->patchPropertiesAction(), colourToggle}));
}
