// What the user is told when the cut-out cannot go back to the image editor, and the Save As
// offer of a failed hand-back.
#include "app/HandBackFailure.h"
#include "app/TwUiHooks.h"
#include "io/TwSourceImage.h"
#include "support/IsolatedUserFolders.h"
#include "support/SessionLogCapture.h"
#include "tests/app/ModalBoxHandler.h"
#include "tests/app/ScriptedHooks.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A 4 x 2 cut-out whose left half is transparent.
std::unique_ptr<TwSourceImage> cutout()
{
    const QString path = IsolatedUserFolders::root() + "/tmp/cutout-source.png";
    QDir().mkpath(QFileInfo(path).path());
    QImage pixels(4, 2, QImage::Format_ARGB32);
    pixels.fill(qRgba(200, 100, 50, 255));
    // Columns 0 and 1 of the four become transparent. The picture then goes through a PNG file,
    // which keeps the alpha, because fromFile takes a path.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.setPixel(x, y, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(pixels.save(path));
    return TwSourceImage::fromFile(path);
}

QString folder()
{
    const QString path = IsolatedUserFolders::root() + "/tmp/handback";
    QDir().mkpath(path);
    return path;
}

} // namespace

TEST(HandBackFailure, TheStartUpWarningIsABoxOverTheWindowThatSaysWhy)
{
    QWidget window;
    TwUiHooks hooks(&window);
    // The warning is called without a window. It finds this one through the installed roles, which
    // the check of the box's parent proves.
    hooks.installRoles();
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    // The call does not return while the box is open, so the handler has to close it. The text,
    // icon and parent are copied out here, while the box still exists.
    ModalBoxHandler handler([&](QMessageBox* box) {
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        box->accept();
    });
    warnThatTheResultCannotGoBack("result: descriptor 7 cannot be mapped");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(text.startsWith("The cut-out cannot be handed back to the image editor: result: descriptor 7 cannot "
                                "be mapped.")) << text.toStdString();
    EXPECT_TRUE(text.contains("save the cut-out as a file"));
}

TEST(HandBackFailure, TheCutoutIsSavedWhereTheUserChoosesAfterTheReason)
{
    ScriptedHooks hooks;
    const std::unique_ptr<TwSourceImage> result = cutout();
    const QString saved = folder() + "/rescued.png";
    // The .jpg name is refused in spite of its PNG filter, which costs a second dialog. The second
    // answer has no filter, so the format comes from the extension alone.
    hooks.saveAnswers = {{folder() + "/rescued.jpg", "Portable Network Graphics (*.png)"}, {saved, {}}};

    EXPECT_TRUE(offerToSaveTheResult(*result, "the output is a folder", folder() + "/layerCutout.png"));
    ASSERT_EQ(hooks.dialogs.size(), 2) << "a name with another format is asked again";
    EXPECT_EQ(hooks.dialogs[0].start, folder() + "/layerCutout.png");
    // The reason for the failed hand-back comes first, then the box about the format.
    ASSERT_EQ(hooks.boxes.size(), 2);
    EXPECT_TRUE(hooks.boxes[0].text.startsWith("The cut-out could not be handed back to the image editor: the "
                                               "output is a folder."));
    EXPECT_TRUE(hooks.boxes[1].text.contains("can be saved only in PNG or TIF format"));
    QImageReader written(saved);
    EXPECT_EQ(written.format(), "png");
    const QImage pixels = written.read();
    ASSERT_EQ(pixels.size(), QSize(4, 2));
    // One pixel from each half: (0, 0) was transparent and (3, 1) opaque. Together they show that
    // both the alpha and the colour reached the file.
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    EXPECT_EQ(pixels.pixel(3, 1), qRgba(200, 100, 50, 255));
}

TEST(HandBackFailure, ACancelledOfferSavesNothingAndAFailedSaveIsSaidAndAskedAgain)
{
    ScriptedHooks hooks;
    const std::unique_ptr<TwSourceImage> result = cutout();
    SessionLogCapture log;
    // No answer is scripted, which counts as a cancelled dialog. The offer then returns false, and
    // the log is where the loss is recorded.
    EXPECT_FALSE(offerToSaveTheResult(*result, "why", folder() + "/a.png"));
    EXPECT_EQ(hooks.dialogs.size(), 1);
    EXPECT_TRUE(log.text().contains("The cut-out that could not be handed back was not saved"));

    hooks.dialogs.clear();
    hooks.boxes.clear();
    // Saving into a folder that does not exist fails, and the offer asks again until the second
    // name works. The boxes are the reason first, then the failed name.
    hooks.saveAnswers = {{folder() + "/missing-folder/b.png", {}}, {folder() + "/b.png", {}}};
    EXPECT_TRUE(offerToSaveTheResult(*result, "why", folder() + "/b.png"));
    EXPECT_EQ(hooks.dialogs.size(), 2);
    ASSERT_EQ(hooks.boxes.size(), 2);
    EXPECT_EQ(hooks.boxes[1].text, "The cut-out could not be saved as\n" + folder() + "/missing-folder/b.png");
    EXPECT_TRUE(QFileInfo::exists(folder() + "/b.png"));
}
