// Show Object Edges in the real window: the status bar's box and the View menu's entry (F2)
// show the user's choice, are in step at every start, image change and project load, and the
// choice is what the next run starts with.
#include "WindowDocumentFixture.h"

#include "app/FileHandler.h"
#include "ui/views/ViewOptions.h"

#include <QCheckBox>
#include <QSettings>

namespace {

const QString storedChoice = QStringLiteral("ViewOptions/ShowObjectEdges");

class ShowObjectEdges : public WindowDocumentFixture {
protected:
    QCheckBox* box() const { return window->viewOptions()->edgesBox(); }
    QAction* entry() const { return window->showEdgesAction(); }

    // The box, the menu entry and the document's painting all show edges, or none does.
    void expectShown(bool shown) const
    {
        EXPECT_TRUE(box()->isEnabled());
        EXPECT_TRUE(entry()->isEnabled());
        EXPECT_EQ(box()->isChecked(), shown);
        EXPECT_EQ(entry()->isChecked(), shown);
        EXPECT_EQ(GmModel::instance()->showsObjectEdges(), shown);
    }
};

TEST_F(ShowObjectEdges, AStoredOffStartsOffAndOneF2TurnsItOn)
{
    QSettings().setValue(storedChoice, false);
    openWindow(0);
    expectShown(false);

    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F2);
    expectShown(true);
}

TEST_F(ShowObjectEdges, TheChoiceOutlivesClosingLoadingAProjectAndTheRun)
{
    openWindow(0);
    expectShown(true);
    box()->click();
    expectShown(false);

    const QString project = IsolatedUserFolders::root() + "/tmp/edges.twpj";
    hooks.saveAnswer = project;
    window->fileHandler()->projectSaveAsSlot();
    ASSERT_TRUE(drain());
    window->fileHandler()->loadProject(project);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(GmModel::instance()->sourceImage());
    expectShown(false);

    box()->click();
    GmModel::instance()->closeImage();
    ASSERT_TRUE(drain());
    EXPECT_FALSE(box()->isChecked()) << "no edges without an image";
    EXPECT_FALSE(entry()->isChecked());
    closeWindow(); // the run ends with no image open
    EXPECT_TRUE(QSettings().value(storedChoice).toBool()) << "the choice, not the empty window's box";

    openWindow(0);
    expectShown(true);
}

} // namespace
