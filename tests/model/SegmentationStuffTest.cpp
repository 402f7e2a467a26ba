// The analysis state of the whole image and of a patch.
#include "support/DocumentFixture.h"

#include "model/GmRegion.h"
#include "model/commands/LmCmdAnalyseImage.h"

namespace {

// A patch with no shape: enough to own an analysis state.
class ShapelessPatch : public GmRegion {
public:
    Shape* shape() override { return nullptr; }
    void activate() override {}
    void shapeEdited() override {}
    void beginInEngine() override {}
    QVariant toVariant() const override { return {}; }
};

class SegmentationStuffTest : public DocumentFixture {
protected:
    // The model holds this state and hands it out by reference, so an edit made through it changes
    // the document itself.
    SegmentationStuff& image() const { return *model()->segmentation(); }
};

// A patch copies the applied, default and saved values and sets its own current value from the
// applied one. Sensitivity 70 is only pending in the image, whose applied value is still 50, so
// the patch reads 50 for both; its width reads 3 for the same reason, not the pending 9.
TEST_F(SegmentationStuffTest, APatchStartsFromTheAppliedValuesOfTheImage)
{
    EDOs& options = image().options();
    options.sensitivity_.current = 70;
    options.sensitivity_.defaultValue = 40;
    options.sensitivity_.saved = 45;
    options.width_.current = 9;
    options.widthInImageCoords_ = 12;

    ShapelessPatch patch;
    const EDOs& own = patch.segmentation().options();
    EXPECT_EQ(patch.segmentation().owner(), &patch);
    EXPECT_EQ(own.sensitivity_.current, 50) << "the pending edit is not taken";
    EXPECT_EQ(own.sensitivity_.applied, 50);
    EXPECT_EQ(own.sensitivity_.defaultValue, 40);
    EXPECT_EQ(own.sensitivity_.saved, 45);
    EXPECT_EQ(own.width_.current, 3);
    EXPECT_EQ(own.widthInImageCoords_, 12);
}

TEST_F(SegmentationStuffTest, ProjectFormRoundTrips)
{
    const QVariantMap stored = image().toVariant().toMap();
    // QVariantMap returns its keys sorted, so this list must be in sorted order; it also shows
    // that nothing else is stored.
    EXPECT_EQ(stored.keys(), (QStringList{"edos_", "isChecked_"}));
    EXPECT_EQ(stored["isChecked_"], QVariant(false));
    EXPECT_EQ(stored["edos_"], EDOs().toVariant());

    ShapelessPatch patch;
    // The owner comes from the constructor's argument, not from the stored value. Session, result
    // and edges are not stored either, so they start out empty.
    SegmentationStuff read(stored, &patch);
    EXPECT_EQ(read.toVariant(), QVariant(stored));
    EXPECT_EQ(read.owner(), &patch);
    EXPECT_EQ(read.session(), nullptr);
    EXPECT_EQ(read.result(), nullptr);
    EXPECT_TRUE(read.vectorEdges().list.isEmpty());

    image().setOwnAnalysis(true);
    EXPECT_TRUE(SegmentationStuff(image().toVariant(), nullptr).ownAnalysis());
    EXPECT_FALSE(SegmentationStuff(QVariant(), nullptr).ownAnalysis()) << "missing keys read as defaults";
}

TEST_F(SegmentationStuffTest, OwnAnalysisIsAnnouncedEveryTime)
{
    // The second call sets the value already held, yet two signals are expected: a setter that
    // skips unchanged values would fail here.
    QSignalSpy smeg(model(), &GmModel::smegChanged);
    image().setOwnAnalysis(true);
    image().setOwnAnalysis(true);
    EXPECT_EQ(smeg.count(), 2);
}

TEST_F(SegmentationStuffTest, ASecondAnalysisCancelsTheFirst)
{
    ASSERT_TRUE(openFile(TW_DATA_DIR "/photos/LadyBird.jpg"));
    QSignalSpy smeg(model(), &GmModel::smegChanged);
    QSignalSpy begun(model(), &GmModel::imageAnalysisHasBegun);
    // The first analysis may be told to cancel or be discarded, depending on how far it got, so
    // both signals are watched and either one is accepted.
    QSignalSpy cancelling(thread.get(), &LorimatThread::commandCancelling);
    QSignalSpy discarded(thread.get(), &LorimatThread::commandDiscarded);

    image().startAnalysis();
    LmCmdAnalyseImage* first = image().runningAnalysis();
    ASSERT_NE(first, nullptr);
    image().startAnalysis();
    LmCmdAnalyseImage* second = image().runningAnalysis();
    EXPECT_NE(second, first);
    EXPECT_EQ(smeg.count(), 2);
    EXPECT_EQ(begun.count(), 2);
    // Each count is tested before the spy is indexed, because reading entry 0 of an empty spy is
    // out of range. Only the address of the first command is compared.
    const bool stopped = (cancelling.count() == 1 && cancelling[0][0].value<LorimatCommand*>() == first) ||
                         (discarded.count() == 1 && discarded[0][0].value<LorimatCommand*>() == first);
    EXPECT_TRUE(stopped);

    ASSERT_TRUE(drain());
    EXPECT_EQ(image().runningAnalysis(), nullptr) << "the guard empties when the command is deleted";
    EXPECT_TRUE(image().result()->analysed) << "the second ran to its end";
}

TEST_F(SegmentationStuffTest, ThePatchSessionLeavesTheResultAloneTheImageSessionReplacesIt)
{
    ShapelessPatch patch;
    LmSession fake{};
    patch.segmentation().setResult(&fake);
    // setSession returns the session it replaces: null at first, then the fake one. For a patch
    // the result stays as setResult left it through both calls.
    EXPECT_EQ(patch.segmentation().setSession(&fake), nullptr);
    EXPECT_EQ(patch.segmentation().result(), &fake);
    EXPECT_EQ(patch.segmentation().setSession(nullptr), &fake);
    EXPECT_EQ(patch.segmentation().result(), &fake);

    image().setSession(&fake);
    EXPECT_EQ(image().result(), &fake);
    // This also takes the local session out of the document before it goes out of scope.
    EXPECT_EQ(image().setSession(nullptr), &fake);
    EXPECT_EQ(image().result(), nullptr);
    EXPECT_EQ(image().vectorEdges().bounds, QRectF(0, 0, -1, -1));
}

} // namespace
