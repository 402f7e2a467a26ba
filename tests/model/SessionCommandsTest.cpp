// The session and analysis commands' own rules, on the real engine, with the analyses the
// tests start themselves.
#include "WatchedImage.h"
#include "support/DocumentFixture.h"
#include "support/SessionAnalysisDropper.h"

#include "model/GmStatusArray.h"
#include "model/commands/EngineCommands.h"
#include "model/commands/LmCmdAnalyseImage.h"
#include "model/commands/SessionCommands.h"

#include <QRegularExpression>

namespace {

class SessionCommands : public DocumentFixture {
protected:
    // Each finished command adds its parameters, but only four kinds add a line to results, made
    // of the name, a space and the engine's answer, as in "Finishing... 0". The casts give null
    // for other kinds, so unrelated commands do not disturb the expected lists.
    SessionCommands()
    {
        QObject::connect(thread.get(), &LorimatThread::commandFinished, &context,
                         [this](LorimatCommand* command) {
                             if (auto* end = qobject_cast<LmCmdEndSession*>(command))
                                 results << end->name() + ' ' + QString::number(end->result());
                             if (auto* analyse = qobject_cast<LmCmdAnalyseImage*>(command))
                                 results << analyse->name() + ' ' + QString::number(analyse->result());
                             if (auto* finish = qobject_cast<LmCmdFinish*>(command))
                                 results << finish->name() + ' ' + QString::number(finish->result());
                             if (auto* del = qobject_cast<LmCmdDeleteStatusImage*>(command))
                                 results << del->name() + ' ' + QString::number(del->result());
                             parameters << command->parameters();
                         });
    }

    // A blue block 24 pixels wide and 28 high, from (20, 10) to (43, 37), on an orange ground: a
    // small picture with clear edges.
    QImage picture() const
    {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(qRgb(180, 90, 30));
        for (int y = 10; y < 38; ++y)
            for (int x = 20; x < 44; ++x)
                image.setPixel(x, y, qRgb(20, 40, 200));
        return image;
    }

    EDOs& options() const { return model()->segmentation()->options(); }

    SessionAnalysisDropper withoutSessionAnalyses;
    QStringList results;
    QStringList parameters;
    // Declared last and so destroyed first: the connection is cut before the lists that its lambda
    // writes to are gone.
    QObject context; // the connections of this fixture go with it
};

TEST_F(SessionCommands, ASessionThatIsItsOwnResultIsEndedOnceAndImagesWithoutASessionAreFreed)
{
    // Outlives the image that reports to it, since the image is freed by the drain after
    // closeImage.
    bool sourceDeleted = false;
    const QString path = IsolatedUserFolders::root() + "/tmp/watched.png";
    ASSERT_TRUE(picture().save(path));
    ASSERT_TRUE(model()->setImage(GmSession::ResetSettings,
                                  new WatchedImage(*TwSourceImage::fromFile(path), sourceDeleted), nullptr));
    ASSERT_TRUE(drain());

    // Detaches the session from the model, so that the command below is the only one to end it and
    // closeImage later finds none.
    LmSession* session = model()->segmentation()->setSession(nullptr);
    ASSERT_NE(session, nullptr);
    // The same handle is given as session and as result. The command has to notice this and end it
    // once.
    thread->submitCommand(new LmCmdEndSession(model(), session, session, nullptr, nullptr));
    ASSERT_TRUE(drain());
    EXPECT_EQ(results, QStringList{"Ending Session... 0"}) << "a second end would answer 6";
    EXPECT_TRUE(QRegularExpression("^0x[0-9a-f]+, 0x[0-9a-f]+$").match(parameters.last()).hasMatch())
        << parameters.last().toStdString();

    // No session left to end: closing still hands the images to an end-session command, which
    // frees them after the commands queued before it.
    results.clear();
    model()->closeImage();
    ASSERT_TRUE(drain());
    // The order matters: the session command comes first, then the status image, then the engine
    // itself. The 1 marks a command that completed with nothing to do, as for a finish without an
    // engine.
    EXPECT_EQ(results, (QStringList{"Ending Session... 1", "Deleting Status Image... 0", "Finishing... 0"}));
    EXPECT_TRUE(sourceDeleted);
}

TEST_F(SessionCommands, AFailedParameterSettingRunsNoAnalysisAndRestoresTheSavedValues)
{
    // Three values are in play: starting copies current to applied, and a failure puts saved back
    // into applied but leaves current alone. With a saved value of 50, current is 60, applied goes
    // 50, 60, 50, and the user's pending 60 survives.
    ASSERT_TRUE(openPixels(picture()));
    const int saved = options().sensitivity_.saved;
    options().sensitivity_.current = saved + 10;
    // A session handle the engine does not know: LmSetAnalysisParams answers 6.
    LmSession unknown{};
    // setResult returns the result it replaces. It is kept to show that no analysis touched it,
    // and to be put back at the end.
    LmSession* real = model()->segmentation()->setResult(&unknown);

    model()->segmentation()->startAnalysis();
    EXPECT_EQ(options().sensitivity_.applied, saved + 10) << "applied when started";
    ASSERT_TRUE(drain());
    EXPECT_EQ(results, QStringList{"Finding Edges in Image... 6"});
    EXPECT_EQ(options().sensitivity_.applied, saved);
    EXPECT_EQ(options().sensitivity_.current, saved + 10);
    EXPECT_EQ(real->analysed, 0);
    model()->segmentation()->setResult(real);
}

TEST_F(SessionCommands, ACancelledAnalysisRestoresTheSavedValues)
{
    ASSERT_TRUE(openFile(TW_DATA_DIR "/photos/LadyBird.jpg"));
    const int saved = options().width_.saved;
    options().width_.current = saved + 2;
    // Progress can come from other commands too, so the cast picks out the analysis. Cancelling
    // from inside the progress signal makes sure that the analysis has begun, which a cancel right
    // after startAnalysis would not.
    QObject::connect(thread.get(), &LorimatThread::commandProgress, thread.get(), [&] {
        if (auto* analysis = qobject_cast<LmCmdAnalyseImage*>(thread->current()))
            thread->cancelCommand(analysis);
    });
    model()->segmentation()->startAnalysis();
    ASSERT_TRUE(drain());
    // 2 is the answer of a cancelled analysis, unlike the 6 of refused parameters; the applied
    // width goes back to saved in both cases.
    EXPECT_EQ(results, QStringList{"Finding Edges in Image... 2"});
    EXPECT_EQ(options().width_.applied, saved);
    EXPECT_FALSE(model()->segmentation()->result()->analysed);
    EXPECT_FALSE(model()->hasSegmentationAndMasks());
}

TEST_F(SessionCommands, FinishWithoutAnEngineCompletesWithNothingDone)
{
    // No picture is opened in this test, so there is no engine handle to finish, and the command
    // must not create one.
    thread->submitCommand(new LmCmdFinish(model()));
    ASSERT_TRUE(drain());
    EXPECT_EQ(results, QStringList{"Finishing... 1"});
    EXPECT_EQ(model()->engineHandle(), nullptr);
}

TEST_F(SessionCommands, DeletingTheStatusImageDetachesItWhenTheCommandIsMade)
{
    ASSERT_TRUE(openPixels(picture()));
    QSignalSpy changed(model(), &GmModel::statusImageChanged);
    // The constructor alone clears the model's handle and image and sends the signal, before
    // anything is queued. Views therefore let go of the image before the command frees it.
    auto* command = new LmCmdDeleteStatusImage(model());
    EXPECT_EQ(model()->statusImageHandle(), nullptr);
    EXPECT_EQ(model()->statusImage(), nullptr);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<const QImage*>(), nullptr);
    thread->submitCommand(command);
    ASSERT_TRUE(drain());
    EXPECT_EQ(results, QStringList{"Deleting Status Image... 0"});
}

} // namespace
