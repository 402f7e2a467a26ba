// The whole image's blending panel and the background picker in the main window.
#include "MainWindowFixture.h"

#include "model/BlendOpts.h"
#include "ui/mainwindow/ToolPalette.h"
#include "ui/panels/BackgroundPicker.h"
#include "ui/panels/CommonBlendOptsWidget.h"
#include "ui/panels/ImageBlendingWindow.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class BackgroundInWindow : public MainWindowFixture {
protected:
    // Opens a small picture through the document and waits for its session.
    bool openPicture()
    {
        std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(writePicture("background.png"));
        // The image stays with the unique_ptr until the document accepts it, so a refusal frees it
        // on return. After success it must be released, or it would be deleted twice.
        if (!GmModel::instance()->setImage(GmSession::ResetSettings, image.get(), nullptr))
            return false;
        image.release(); // the document's now
        return drain();
    }
};

TEST_F(BackgroundInWindow, ThePickerSitsTwoByTwoInThePaletteAndTheCutoutIsPaintedOnItsFrontSwatch)
{
    makeWindow();
    BackgroundPicker* picker = window->backgroundPicker();
    ASSERT_NE(picker, nullptr);
    auto* grid = window->toolPalette()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    // indexOf gives -1 for a widget that is not in this grid, so the result is checked before it
    // is used to ask for a position.
    const int index = grid->indexOf(picker);
    ASSERT_GE(index, 0) << "the picker is in the palette's grid";
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(rowSpan, 2);
    EXPECT_EQ(columnSpan, 2);
    EXPECT_EQ(grid->itemAt(index)->alignment(), Qt::AlignCenter);

    ASSERT_TRUE(openPicture());
    // Created after the picture has opened, so the repaints of opening are not counted as those of
    // the swap.
    QSignalSpy repainted(GmModel::instance(), &GmModel::rectDirty);
    const QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(10, 10), picker->mapToGlobal(QPointF(10, 10)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The handler is called directly, without passing through Qt's event delivery.
    picker->doubleClickEvent(&doubleClick);
    EXPECT_FALSE(repainted.isEmpty()) << "a swap repaints the views";
    EXPECT_EQ(window->backgroundBrush().style(), Qt::TexturePattern);
    // The window must paint with the same brush as swatch 0, so the picker and the view cannot
    // show different backgrounds.
    EXPECT_EQ(window->backgroundBrush(), picker->swatchBrush(0));
}

TEST_F(BackgroundInWindow, TheEdgeBlendingPanelEditsTheWholeImageFromTheDockColumn)
{
    makeWindow();
    ImageBlendingWindow* blending = window->blendingWindow();
    ASSERT_NE(blending, nullptr);
    EXPECT_FALSE(blending->isWindow()) << "docked";
    EXPECT_TRUE(blending->blendOpts()->editsWholeImage());
    EXPECT_FALSE(blending->blendOpts()->isEnabled()) << "no image yet";
    ASSERT_TRUE(openPicture());
    EXPECT_TRUE(blending->blendOpts()->isEnabled());
    // The opened document starts with a blend ratio of a quarter.
    EXPECT_FLOAT_EQ(GmModel::instance()->blending()->bos_.blendRatioF_, 0.25f);
}

} // namespace
