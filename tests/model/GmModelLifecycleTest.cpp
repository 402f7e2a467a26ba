// Opening an image, beginning its session, changing the resolution and closing it, through
// the commands on the real engine.
#include "support/DocumentFixture.h"
#include "ScriptedCommand.h"
#include "ScriptedWindow.h"
#include "WatchedImage.h"

#include "model/GmStatusArray.h"
#include "model/LorimatCommand.h"

#include <QGuiApplication>

namespace {

// Two flat halves, red on the left and blue on the right, give the analysis one clear vertical
// edge. qRgb makes every pixel opaque.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(200, 40, 40) : qRgb(30, 60, 220));
    return image;
}

class GmModelLifecycle : public DocumentFixture {
protected:
    GmModelLifecycle()
    {
        // Keeps the names of the commands in the order in which they finish, so the tests can
        // compare whole sequences.
        QObject::connect(thread.get(), &LorimatThread::commandFinished, &context,
                         [this](LorimatCommand* command) { finished << command->name(); });
    }

    // A holder of `pixels` as the file handling would load it, watched for its deletion.
    std::unique_ptr<TwSourceImage> watched(const QImage& pixels, bool& deleted)
    {
        // The pixels go through a PNG file, which loses nothing, so the holder is loaded as a real
        // one is and still has the same pixels.
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/watched.png");
        EXPECT_TRUE(pixels.save(path));
        // The flag is held by reference, so it must outlive the image that reports its deletion
        // through it.
        return std::make_unique<WatchedImage>(*TwSourceImage::fromFile(path), deleted);
    }

    ScriptedWindow window;
    QStringList finished;
    // Declared last and therefore destroyed first, so no late signal can write to finished after
    // it has gone.
    QObject context; // the connections of this fixture go with it
};

TEST_F(GmModelLifecycle, OpeningBeginsTheSessionAfterTheEngineAndTheAnalysisFollows)
{
    QSignalSpy begun(model(), &GmModel::sessionHasBegun);
    QSignalSpy opened(model(), &GmModel::tellImageChanged);
    QSignalSpy analyses(model(), &GmModel::imageAnalysisHasBegun);
    // These checks run inside the signal itself, since the analysis would already be over once
    // openFile() returned. At that moment exactly three commands have finished and the analysis is
    // already running.
    QObject::connect(model(), &GmModel::sessionHasBegun, model(), [&] {
        EXPECT_EQ(finished, (QStringList{"Initializing...", "Creating New Status Image...", "Beginning Session..."}));
        EXPECT_FALSE(model()->hasMask()) << "the new statuses come from the working image's opaque alpha";
        EXPECT_TRUE(model()->segmentation()->analysisRunning()) << "the session's analysis is on its way";
    });
    QSignalSpy smeg(model(), &GmModel::smegChanged);

    ASSERT_TRUE(openFile(TW_DATA_DIR "/photos/LadyBird.jpg"));
    EXPECT_EQ(begun.count(), 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].value<const TwSourceImage*>(), model()->sourceImage());
    // 2560 x 1600 is 4,096,000 pixels, so the divisor is 2 and the status image below measures
    // 1280 x 800.
    EXPECT_EQ(model()->resolution(), 2) << "2560 x 1600 is above 4,000,000 pixels";
    EXPECT_EQ(finished.last(), "Finding Edges in Image...");
    EXPECT_EQ(analyses.count(), 1);
    const LmSession* result = model()->segmentation()->result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, model()->segmentation()->session());
    EXPECT_TRUE(result->analysed);
    EXPECT_FALSE(model()->segmentation()->vectorEdges().list.isEmpty());
    EXPECT_TRUE(model()->segmentation()->ownAnalysis());
    // Own analysis switched on, the analysis started, and its completion.
    EXPECT_EQ(smeg.count(), 3);
    EXPECT_NE(model()->statusImage(), nullptr);
    EXPECT_EQ(model()->statusImage()->size(), QSize(1280, 800));
    EXPECT_EQ(window.brush, 80);
    EXPECT_EQ(window.clean, 16);
}

TEST_F(GmModelLifecycle, DivisorOfANewImageDividesThePixelCount)
{
    // The divisor doubles while the whole-number quotient of the pixel count is above 4,000,000,
    // up to 8. 8000001 / 2 gives 4,000,000 and stays at 2, while 8000002 / 2 gives 4,000,001 and
    // goes on to 4. 8000 x 6000 would still be too large at 8, but 8 is the limit. 65536 x 65536
    // is 2 to the power of 32, which would wrap to 0 in 32 bits and wrongly give 1. An empty
    // picture gives 1.
    const struct {
        int width;
        int height;
        int divisor;
    } cases[] = {
        {2000, 2000, 1},      {2001, 2000, 2},     {4000, 3000, 4},    {8000, 6000, 8},
        {4000000, 1, 1},      {4000001, 1, 2},     {8000001, 1, 2},    {8000002, 1, 4},
        {16000003, 1, 4},     {16000004, 1, 8},    {65536, 65536, 8},  {0, 5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LmResolutionDivisor(c.width, c.height), c.divisor) << c.width << " x " << c.height;

    QSignalSpy resolution(model(), &GmModel::resolutionChanged);
    ASSERT_TRUE(openPixels(picture(2001, 2000)));
    ASSERT_EQ(resolution.count(), 1);
    // The signal carries the old divisor first and the new one second.
    EXPECT_EQ(resolution[0][0].toInt(), 1);
    EXPECT_EQ(resolution[0][1].toInt(), 2);
}

TEST_F(GmModelLifecycle, PersistOptionsKeepsTheDivisorOfTheLastImage)
{
    ASSERT_TRUE(openPixels(picture(40, 30)));
    window.answerYes = true;
    model()->setResolution(4);
    ASSERT_TRUE(drain());
    model()->closeImage();
    ASSERT_TRUE(drain());

    prefs->persistOptions = true;
    QSignalSpy resolution(model(), &GmModel::resolutionChanged);
    ASSERT_TRUE(openPixels(picture(40, 30)));
    // A picture of 40 x 30 would get divisor 1 by its size, so the 4 can only come from the image
    // before. As nothing changes, no signal is sent.
    EXPECT_EQ(model()->resolution(), 4);
    EXPECT_EQ(resolution.count(), 0);
    // The working size is rounded up: 30 / 4 is 7.5 and gives 8 rows.
    EXPECT_EQ(model()->statusImage()->size(), QSize(10, 8));
}

TEST_F(GmModelLifecycle, SessionOpensAtOnceOnAnIdleQueueElseAfterTheDrain)
{
    ASSERT_TRUE(openPixels(picture(20, 10)));
    // Whether the engine's init was still running when the session opened depends on the
    // scheduler; either way the window must end enabled.
    EXPECT_TRUE(window.enabling.isEmpty() || window.enabling == (QList<bool>{false, true})) << window.enabling.size();
    window.enabling.clear();
    finished.clear();
    // With an empty queue the session opens within this call, so the window is never disabled and
    // no wait cursor appears.
    model()->openSession();
    EXPECT_TRUE(window.enabling.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(thread->isOpen());
    ASSERT_TRUE(drain());
    EXPECT_EQ(finished, (QStringList{"Creating New Status Image...", "Beginning Session...", "Finding Edges in Image..."}));
    model()->closeImage();
    ASSERT_TRUE(drain());

    window.enabling.clear();
    CommandJournal journal;
    Gate gate;
    // This command stays in the queue until the gate opens, which keeps the queue busy for certain
    // while the image is set. The gate is a local, so the queue must be drained before the test
    // ends.
    thread->submitCommand(new ScriptedCommand("busy", journal, {.gate = &gate}));
    std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(IsolatedUserFolders::root() + "/tmp/document.png");
    // The model takes the image over, hence the release(). The session itself has to wait until
    // the queue has drained.
    ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, image.release(), nullptr));
    // The window is disabled at once and enabled again only after the drain. Until then the wait
    // cursor shows, the thread is not open and there is no status image.
    EXPECT_EQ(window.enabling, QList<bool>{false});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(thread->isOpen());
    EXPECT_EQ(model()->statusImageHandle(), nullptr);

    finished.clear();
    gate.open = true;
    ASSERT_TRUE(drain());
    EXPECT_EQ(window.enabling, (QList<bool>{false, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The engine is initialized again because the earlier closeImage() had finished it. The held
    // command comes first, then the same sequence as for a first image.
    EXPECT_EQ(finished, (QStringList{"busy", "Initializing...", "Creating New Status Image...", "Beginning Session...",
                                     "Finding Edges in Image..."}));
    EXPECT_NE(model()->segmentation()->session(), nullptr);
}

TEST_F(GmModelLifecycle, ClosingEndsSessionStatusImageAndEngineInOrder)
{
    QSignalSpy undo(model(), &GmModel::lmUndoStackChanged);
    QSignalSpy image(model(), &GmModel::tellImageChanged);
    // Closing without an image succeeds and does nothing, and neither signal is sent.
    EXPECT_TRUE(model()->closeImage());
    EXPECT_EQ(undo.count() + image.count(), 0) << "nothing to close";

    bool sourceDeleted = false;
    bool outputDeleted = false;
    auto source = watched(picture(20, 10), sourceDeleted);
    auto output = watched(picture(20, 10), outputDeleted);
    ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, source.release(), output.release()));
    ASSERT_TRUE(drain());
    // Starts as true so that the check below also fails if the end of the session is never
    // reported.
    bool deletedBeforeTheEnd = true;
    QObject watcher;
    // The session works on the pixels of the source, so neither image may be deleted before the
    // session has ended. The flags are read at the moment that command finishes.
    QObject::connect(thread.get(), &LorimatThread::commandFinished, &watcher, [&](LorimatCommand* command) {
        if (command->name() == "Ending Session...")
            deletedBeforeTheEnd = sourceDeleted || outputDeleted;
    });
    finished.clear();
    image.clear();

    EXPECT_TRUE(model()->closeImage());
    // The model drops its pointer at once, though the picture itself lives until the session has
    // ended in the queue.
    EXPECT_EQ(model()->sourceImage(), nullptr);
    EXPECT_EQ(model()->statusImageHandle(), nullptr) << "let go when the delete command is made";
    ASSERT_EQ(image.count(), 1);
    EXPECT_EQ(image[0][0].value<const TwSourceImage*>(), nullptr);
    ASSERT_TRUE(drain());
    // The reverse of the opening order: the session goes before the status image it uses, and the
    // engine goes last.
    EXPECT_EQ(finished, (QStringList{"Ending Session...", "Deleting Status Image...", "Finishing..."}));
    EXPECT_FALSE(deletedBeforeTheEnd);
    EXPECT_TRUE(sourceDeleted);
    EXPECT_TRUE(outputDeleted);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo[0][0].toUInt(), 0u);
    EXPECT_EQ(undo[0][1].toUInt(), 0u);
    EXPECT_EQ(model()->engineHandle(), nullptr);
    EXPECT_EQ(model()->segmentation()->session(), nullptr);
}

TEST_F(GmModelLifecycle, TheCutoutPreviewGoesWithAResolutionChangeAndWithTheImage)
{
    ASSERT_TRUE(openPixels(picture(40, 30)));
    QList<QRectF> repainted;
    QObject::connect(model(), &GmModel::rectDirty, &context,
                     [&](ImageRectF rect, GmModel::DirtyHint hint, GmModel::PatchPreviewWanted preview) {
                         // Only full repaints of outlines that belong to the current preview are
                         // gathered, as other parts of the model send this signal too.
                         if (hint == GmModel::DirtyOutline && preview == GmModel::PatchPreviewCurrent)
                             repainted << rect;
                     });
    model()->setTestRenderRect(ImageRectF(4, 4, 10, 8));
    model()->setResolution(2);
    // The preview is dropped within the call, before the queue has drained, because its rectangle
    // belongs to the old result.
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    EXPECT_TRUE(repainted.contains(QRectF(4, 4, 10, 8))) << "where it was is repainted";
    ASSERT_TRUE(drain());

    repainted.clear();
    model()->setTestRenderRect(ImageRectF(1, 2, 3, 4));
    // Closing the image must clear the preview in the same way and repaint the place where it was.
    model()->closeImage();
    EXPECT_EQ(model()->testRenderRect(), nullptr);
    EXPECT_TRUE(repainted.contains(QRectF(1, 2, 3, 4)));
    ASSERT_TRUE(drain());
}

TEST_F(GmModelLifecycle, APluginsImagesStayAcrossAClose)
{
    // In launch mode 2 the model works on images handed over by a host, and closing must leave
    // them alone.
    window.setLaunchMode(2);
    bool sourceDeleted = false;
    bool otherDeleted = false;
    auto source = watched(picture(20, 10), sourceDeleted);
    TwSourceImage* handedOver = source.get();
    ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, source.release(), nullptr));
    ASSERT_TRUE(drain());
    finished.clear();

    model()->closeImage();
    ASSERT_TRUE(drain());
    // The engine side is still taken down completely; only the deletion of the images is left out.
    EXPECT_EQ(finished, (QStringList{"Ending Session...", "Deleting Status Image...", "Finishing..."}));
    EXPECT_FALSE(sourceDeleted);
    EXPECT_EQ(model()->sourceImage(), handedOver);

    auto other = watched(picture(8, 8), otherDeleted);
    // Passed with get() and not release(): the model ignores the argument, so the test stays its
    // owner and no image is leaked.
    ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, other.get(), nullptr));
    EXPECT_EQ(model()->sourceImage(), handedOver) << "the argument is ignored";
    ASSERT_TRUE(drain());
    // 20 x 10 is the size of the image kept from before, not the 8 x 8 of the one just passed.
    EXPECT_EQ(model()->statusImage()->size(), QSize(20, 10));
    EXPECT_NE(model()->segmentation()->session(), nullptr);

    // The plug-in's images belong to its start-up code, which frees them after the run.
    model()->closeImage();
    ASSERT_TRUE(drain());
    window.setLaunchMode(0);
    delete model()->outputImage();
    delete model()->sourceImage();
    // The model is destroyed right after its images are deleted, so nothing can reach them through
    // its pointers any more.
    GmModel::destroyInstance();
}

TEST_F(GmModelLifecycle, ResolutionChangesAskOnlyWhenMasksWouldBeLost)
{
    QSignalSpy resolution(model(), &GmModel::resolutionChanged);
    model()->setResolution(2);
    EXPECT_EQ(model()->resolution(), 2) << "stored without an image";
    EXPECT_EQ(resolution.count(), 0);
    // Goes back to 1, so the image below opens with a known divisor.
    model()->setResolution(1);

    ASSERT_TRUE(openPixels(picture(40, 30)));
    window.brush = 20;
    resolution.clear();
    // Asking for the divisor already in use still sends the signal, with the same value twice, but
    // starts no new session.
    model()->setResolution(1);
    ASSERT_EQ(resolution.count(), 1);
    EXPECT_EQ(resolution[0], (QList<QVariant>{1, 1}));

    // No masks: no question.
    model()->setResolution(2);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(window.questions.isEmpty());
    EXPECT_EQ(resolution.last(), (QList<QVariant>{1, 2}));
    // The brush is measured in working pixels, so it is scaled with the divisor: 20 at divisor 1
    // becomes 10 at 2 and 5 at 4, and covers the same part of the picture.
    EXPECT_EQ(window.brush, 10);
    EXPECT_EQ(model()->statusImage()->size(), QSize(20, 15));
    EXPECT_NE(model()->segmentation()->session(), nullptr);

    // Keep present: the question; No keeps everything.
    static_cast<uchar*>(model()->statusImageHandle()->data)[3] = LmStatusKeep;
    // The Keep was written straight into the fourth byte of the first pixel, behind the model's
    // back. Without this call the model would not know that a mask exists and would not ask.
    model()->refreshStatus();
    model()->setResolution(4);
    ASSERT_EQ(window.questions.size(), 1);
    EXPECT_EQ(window.questions[0], "Confirm change of resolution|<p>When changing resolution, the image will be "
                                   "reverted, and masks layed down in the workspace will be lost.</p><p>Do you "
                                   "wish to continue?</p>");
    // A refused change still sends the signal, with the kept divisor on both sides, so listeners
    // learn that 2 remains.
    EXPECT_EQ(resolution.last(), (QList<QVariant>{2, 2}));
    EXPECT_EQ(model()->resolution(), 2);

    window.answerYes = true;
    model()->setResolution(4);
    ASSERT_TRUE(drain());
    EXPECT_EQ(resolution.last(), (QList<QVariant>{2, 4}));
    EXPECT_EQ(window.brush, 5);
    EXPECT_EQ(model()->statusImage()->size(), QSize(10, 8));
    // The Keep written above is gone with the old status image, which is the loss the question
    // warned of.
    EXPECT_FALSE(model()->hasMask()) << "a new status image";
}

} // namespace
