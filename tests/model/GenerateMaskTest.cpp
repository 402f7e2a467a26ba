// The cut-out command: what it gathers for the engine, the change mark, and the cut-out it
// makes of a matting photograph.
#include "AnalysedPhotograph.h"
#include "support/BoxPatch.h"
#include "support/ModelTestSupport.h"
#include "Strokes.h"

#include "io/EngineImageDescriptor.h"
#include "model/BlendOpts.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "model/commands/LmCmdSelect.h"

#include <algorithm>
#include <cstring>

namespace {

// Only the two extremes are certain: 255 is Keep and 0 is Delete, and a value between them, such
// as 128, becomes Blend.
uchar trimapStatus(int value)
{
    return value == 255 ? LmStatusKeep : value == 0 ? LmStatusDelete : LmStatusBlend;
}

// Collects the result code of each finished cut-out in order. Other commands pass through the same
// signal and are left out by the cast.
class CutOutResults {
public:
    CutOutResults()
    {
        QObject::connect(LorimatThread::instance(), &LorimatThread::commandFinished, &context_,
                         [this](LorimatCommand* command) {
                             if (auto* cut = qobject_cast<LmCmdGenerateMask*>(command))
                                 codes << cut->result();
                         });
    }
    QList<int> codes;

private:
    // The connection hangs on this object. It is declared after codes and so destroyed before it,
    // which ends the connection while the list it writes to still exists.
    QObject context_;
};

TEST_F(AnalysedPhotograph, CutOutRecordsOneEntryPerPatchFromItsOptionsAndACopyOfItsMask)
{
    setStatuses(statusesWhere(trimapStatus));
    BoxPatch membrane(QRectF(10, 10, 20, 20));
    // Both the membrane and the choices flag are set on purpose: the expected method 3 with param1
    // 0.3 shows that the membrane wins.
    membrane.blending().bos_.isMembrane_ = true;
    membrane.blending().bos_.isChoices_ = true;
    membrane.blending().bos_.membrane1F_ = 0.3f;
    BoxPatch palette(QRectF(100.5, 40, 30, 10));
    palette.blending().bos_.isChoices_ = true;
    palette.blending().bos_.choices2F_ = 0.9f;
    palette.blending().bos_.isUniformBg_ = true;
    BoxPatch standard(QRectF(300, 200, 5, 5));
    standard.blending().bos_.isUniformBg_ = true;
    standard.blending().bos_.blendRatioF_ = 0.4f;
    standard.blending().bos_.fgChecked_ = true;
    standard.blending().bos_.fgOverride_.current = QColor(10, 20, 30);
    // The list holds plain pointers to patches on this test's stack, so it must be emptied before
    // they go out of scope.
    GmModelTestAccess::regions() = {&membrane, &palette, &standard};

    // Naming a patch makes this a preview of it. That patch alone gets isTarget, and the cut-out
    // is limited to its area, though the records of the other patches are still gathered.
    LmCmdGenerateMask preview(model(), &palette);
    ASSERT_TRUE(preview.prepare());
    // The records were filled by prepare(), so they can be checked after the list is emptied.
    GmModelTestAccess::regions().clear();

    const std::vector<LmRegionOptions>& records = preview.regions();
    ASSERT_EQ(records.size(), 3u);
    // The rows follow the order of the region list. The palette patch takes param2 from
    // choices2F_, 0.9, and the blend ratio is filled in only for the standard patch, 0.4.
    const struct {
        int method;
        float param1, param2, ratio;
        bool target;
    } expected[] = {{3, 0.3f, 0.0f, 0.0f, false}, {1, 0.5f, 0.9f, 0.0f, true}, {0, 0.0f, 1.0f, 0.4f, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].method, expected[i].method);
        EXPECT_FLOAT_EQ(records[i].param1, expected[i].param1);
        EXPECT_FLOAT_EQ(records[i].param2, expected[i].param2);
        EXPECT_FLOAT_EQ(records[i].blendRatio, expected[i].ratio);
        EXPECT_EQ(records[i].isTarget, expected[i].target);
    }
    EXPECT_EQ(records[2].fgOverrideCount, 1);
    // QColor(10, 20, 30) has red 10 and blue 30, so index 0 holds 30 and index 2 holds 10.
    EXPECT_EQ(records[2].fgOverride[0], 30) << "blue first";
    EXPECT_EQ(records[2].fgOverride[2], 10);
    EXPECT_EQ(records[1].bgOverrideCount, 0);

    // Each record's mask is the command's own copy, at the patch's place.
    const QImage* mask = palette.maskImage();
    EXPECT_EQ(records[1].area.x, mask->offset().x());
    EXPECT_EQ(records[1].area.width, mask->width());
    // A different address with equal bytes proves a copy, so a later change to the patch's mask
    // cannot reach the command.
    EXPECT_NE(records[1].area.data, mask->constBits());
    EXPECT_EQ(0, std::memcmp(records[1].area.data, mask->constBits(), size_t(mask->sizeInBytes())));
    EXPECT_EQ(preview.area().x, mask->offset().x()) << "a preview cuts out within its patch";
    EXPECT_NE(preview.area().data, mask->constBits());
}

TEST_F(AnalysedPhotograph, AWholeImageCutOutWithoutTargetsPassesNoAreaAndNoRecords)
{
    setStatuses(statusesWhere(trimapStatus));
    LmCmdGenerateMask whole(model());
    ASSERT_TRUE(whole.prepare());
    EXPECT_TRUE(whole.regions().empty());
    EXPECT_TRUE(whole.edges().empty());
    // An area of 0 x 0 is how the command tells the engine that no limit applies.
    EXPECT_EQ(whole.area().width, 0);
    EXPECT_EQ(whole.area().height, 0);

    // With every pixel unassigned there is neither foreground nor background to work from, so
    // prepare() refuses.
    setStatuses(statusesWhere([](int) { return LmStatusUnassigned; }));
    LmCmdGenerateMask nothingToCut(model());
    EXPECT_FALSE(nothingToCut.prepare()) << "no Keep and no Delete";
}

TEST_F(AnalysedPhotograph, TheChangeMarkFollowsWholeImageCutOutsOnly)
{
    setStatuses(statusesWhere(trimapStatus));
    CutOutResults results;
    // Runs one cut-out to its end and returns its code. The queue must be drained before last() is
    // read, as the code is added only when the command finishes. The check inside is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    const auto cutOut = [&](std::optional<QRectF> rectangle) {
        thread().submitCommand(new LmCmdGenerateMask(model(), rectangle));
        EXPECT_TRUE(drain());
        return results.codes.last();
    };
    // The mark is shared beyond this test, so it is set to a known value first. The rectangle
    // cut-out then moves it from 0 to 1, and the one that finds nothing leaves it at 1.
    cutoutChangeMark = 0;
    EXPECT_EQ(cutOut(QRectF(0, 0, 0, 0)), LmOk) << "a 0 x 0 rectangle cuts out the whole image";
    EXPECT_EQ(cutoutChangeMark, 1) << "but is no whole-image cut-out";
    // The rectangle lies wholly outside the 800 x 497 picture, so no pixel is left to cut out.
    EXPECT_EQ(cutOut(QRectF(5000, 5000, 10, 10)), LmNothingDone);
    EXPECT_EQ(cutoutChangeMark, 1);

    EXPECT_EQ(cutOut(std::nullopt), LmOk);
    // A whole-image cut-out takes over the thread's change count as its mark; as long as the two
    // are equal, the cut-out is up to date.
    EXPECT_EQ(cutoutChangeMark, thread().changeCount()) << "Save and Apply has nothing to do";

    // A stroke on the 5 x 5 corner is enough, since it is the command and not its size that moves
    // the change count on.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([](int x, int y) { return x < 5 && y < 5; }),
                                           LmStatusUnassigned | LmStatusDelete, LmStatusKeep, 0, 0, 1));
    ASSERT_TRUE(drain());
    EXPECT_NE(cutoutChangeMark, thread().changeCount()) << "one more stroke makes the cut-out stale";

    // Cancelled as soon as it runs: the engine's first report stops it. The colour-palette
    // blending over the whole image makes sure there is a report before the end.
    BoxPatch everywhere(QRectF(0, 0, 800, 497));
    everywhere.blending().bos_.isChoices_ = true;
    GmModelTestAccess::regions() = {&everywhere};
    // The patch needs to be listed only while the command is submitted, and the list is emptied
    // before the local patch goes away.
    thread().submitCommand(new LmCmdGenerateMask(model()));
    GmModelTestAccess::regions().clear();
    // Makes sure the cut-out is still the current command; had it already ended, the cancel below
    // would test nothing.
    ASSERT_TRUE(qobject_cast<LmCmdGenerateMask*>(thread().current()));
    thread().cancelCommand(thread().current());
    ASSERT_TRUE(drain());
    EXPECT_EQ(results.codes.last(), LmCancelled);
    EXPECT_EQ(cutoutChangeMark, 1);
}

TEST_F(AnalysedPhotograph, TheCutOutOfTrimapStatusesIsTheEnginesOwn)
{
    const QImage statuses = statusesWhere(trimapStatus);
    setStatuses(statuses);
    CutOutResults results;
    thread().submitCommand(new LmCmdGenerateMask(model()));
    ASSERT_TRUE(drain());
    ASSERT_EQ(results.codes, QList<int>{LmOk});
    // A deep copy keeps the model's result apart from whatever happens to its output image later.
    const QImage ours = model()->outputQImage().copy();

    // The same road through the engine's entry points, with the same pixels, analysis
    // parameters, statuses and blending values.
    const QImage source = model()->sourceImage()->displayImage();
    const int32_t w = source.width(), h = source.height(), stride = int32_t(source.bytesPerLine());
    // The calls below build on each other: the engine first, then the status image and the
    // session, then parameters and analysis, then the statuses, and the cut-out last, because it
    // uses all of them.
    LmEngine* engine = LmInit();
    LmImage* statusImage = LmNewStatusImage(engine, w, h, stride, LmFormatRgba8, source.constBits());
    LmSession* session = LmBeginSession(engine, w, h, stride, LmFormatRgba8, const_cast<uchar*>(source.constBits()),
                                        nullptr, nullptr, nullptr);
    ASSERT_EQ(LmSetAnalysisParams(session, model()->segmentation()->session()->params), LmOk);
    ASSERT_EQ(LmAnalyseImage(session, nullptr, nullptr), LmOk);
    const LmPlacedImage statusBlock = engineImageDescriptor(statuses);
    ASSERT_EQ(LmSetStatus(session, statusImage, &statusBlock, nullptr, nullptr), LmOk);
    // The engine writes its result into this copy, while source stays untouched as the input it
    // reads from.
    QImage direct = source.copy();
    const BlendOpts& blending = model()->blending()->bos_;
    // No area, no region records and no forced edges are passed, which matches what the command
    // hands over for a whole image without patches.
    ASSERT_EQ(LmGenerateMask(session, nullptr, w, h, int32_t(direct.bytesPerLine()), LmFormatRgba8, direct.bits(), w,
                             h, stride, LmFormatRgba8, source.constBits(), statusImage, nullptr, 0,
                             blending.autoBlueWidthF_, blending.blendRatioF_, nullptr, 0, nullptr, nullptr),
              LmOk);
    LmFinish(engine);
    EXPECT_TRUE(ours == direct);
}

TEST_F(AnalysedPhotograph, StrokesFromTheTrimapGiveASoftEdge)
{
    const QImage grey = trimap();
    const auto value = [&](int x, int y) { return grey.constScanLine(y)[x]; };
    // The two strokes split the picture between them: whatever is not 255 becomes Delete, the rest
    // Keep. The second still finds its pixels unassigned. No pixel is set to Blend, so the soft
    // edge has to come from the cut-out itself.
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) { return value(x, y) != 255; }),
                                           LmStatusUnassigned, LmStatusDelete, 0, 0, 0));
    thread().submitCommand(new LmCmdSelect(model(), strokeWhere([&](int x, int y) { return value(x, y) == 255; }),
                                           LmStatusUnassigned, LmStatusKeep, 0, 0, 0));
    thread().submitCommand(new LmCmdGenerateMask(model()));
    ASSERT_TRUE(drain());

    // Whether the foreground's border lies within `radius` pixels.
    const auto nearTheEdge = [&](int x, int y, int radius) {
        const bool inside = value(x, y) == 255;
        // Looks through a square of 2 * radius + 1 pixels a side, 25 x 25 for radius 12, for a
        // pixel on the other side of the border.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Clamping repeats the outermost pixels, so the rim of the picture is not taken
                // for the object's edge.
                const int nx = std::clamp(x + dx, 0, grey.width() - 1);
                const int ny = std::clamp(y + dy, 0, grey.height() - 1);
                if ((value(nx, ny) == 255) != inside)
                    return true;
            }
        return false;
    };
    const QImage cut = model()->outputQImage();
    // Fully hard pixels near the edge are counted nowhere, as either value is acceptable there.
    // Despite its name, inside counts hard pixels away from the edge on both sides, in the object
    // and in the background.
    int soft = 0, softNearTheEdge = 0, hardInside = 0, inside = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) {
            const int alpha = qAlpha(cut.pixel(x, y));
            const bool near = nearTheEdge(x, y, 12);
            if (alpha != 0 && alpha != 255) {
                ++soft;
                softNearTheEdge += near;
            } else if (!near) {
                ++inside;
                hardInside += alpha == (value(x, y) == 255 ? 255 : 0);
            }
        }
    EXPECT_GT(soft, 1000);
    // The bound is in whole numbers: with 1001 soft pixels, 1001 * 9 / 10 is 900, so at least 901
    // must be near the edge.
    EXPECT_GT(softNearTheEdge, soft * 9 / 10) << "the soft alpha lies along the object's edge";
    EXPECT_EQ(hardInside, inside) << "away from it, the object is opaque and the background clear";
}

} // namespace
