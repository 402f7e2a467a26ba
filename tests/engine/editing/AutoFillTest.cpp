/*
 * Runs automatic filling on small character pictures and compares the resulting statuses, undo
 * history and progress reports with hand-worked ones. FillSession turns a picture into a status
 * array, an image over the same domain and a session; the statuses stay with the fixture and are
 * handed to the session for each fill, then read back as a picture. Edge widths must be set before
 * fill() where a test wants a blend band, since a session without them lays none.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/state/ClassificationState.h"
#include "tests/engine/ProgressRecorder.h"
#include "tests/engine/state/StateFixtures.h"
#include "tests/engine/state/StatusPictures.h"

namespace {

using WidthArray = blitz::Array<std::uint8_t, 2>;

// A session over the picture's image, with every edge width of the analysis given per side of
// column `split`: `leftWidth` before it, `rightWidth` from it on.
class FillSession {
public:
    explicit FillSession(const StatusPicture& picture)
        : status(statusFromPicture(picture)), image(makeImage(domainOf(status))), state(image, nullptr, true)
    {
    }

    void setEdgeWidths(int split, int leftWidth, int rightWidth)
    {
        // Sized from the statuses, so the widths cover the whole picture, as a band needs. The
        // loops start at 0 because the pictures do.
        state.widthView.resize(status.shape());
        for (int row = 0; row <= status.ubound(0); ++row)
            for (int column = 0; column <= status.ubound(1); ++column)
                state.widthView(row, column) = std::uint8_t(column < split ? leftWidth : rightWidth);
    }

    StatusPicture fill(StatusByte reference, float blendWidth, std::optional<IndexRect> rect = std::nullopt,
                       ProgressSpan span = ProgressSpan())
    {
        state.autoFill(status, rect, reference, blendWidth, state.history, span);
        return pictureOf(status);
    }

    // Members are built in this order whatever the initialiser list says: the image takes its
    // domain from the statuses and the session takes the image, so reordering them would read
    // unbuilt objects.
    StatusArray status;
    blitz::Array<ImagePixel8, 2> image;
    ClassificationState state;
};

// The Keep border lies between columns 2 and 3, so the border pixels are column 2 on the Keep side
// and column 3 on the unassigned side.
const StatusPicture kKeepBeside = {"KKK.....", "KKK.....", "KKK.....", "KKK.....", "KKK....."};

TEST(AutoFillTest, UnassignedPixelsWithoutFlagsTakeTheOppositeClassAsOneUndoStep)
{
    // Only the two '.' pixels, columns 1 and 6, may change; the flagged, Blend, Delete and zero
    // pixels must come through either reference as they are.
    const StatusPicture before = {"K.ufBD.0"};
    struct Case {
        StatusByte reference;
        const char* expected;
    };
    for (const Case& c : {Case{LmStatusKeep, "KDufBDD0"}, Case{LmStatusDelete, "KKufBDK0"}}) {
        SCOPED_TRACE(int(c.reference));
        FillSession session(before);
        session.state.history.beginGroup();
        EXPECT_EQ(session.fill(c.reference, 0.0f), StatusPicture{c.expected});
        // The report covers the whole filled area, bounds inclusive, and not just the two changed
        // columns.
        EXPECT_EQ(session.state.reportedRect, IndexRect(0, 0, 0, 7));
        EXPECT_EQ(session.state.history.undoCount(), 1);
        session.state.undo();
        EXPECT_EQ(pictureOf(session.status), before);
    }
}

// Each border pixel on either side gets a disc of radius width x 0.5 x blend width + 0.49,
// with the width read at that pixel.
TEST(AutoFillTest, BlendDiscsAlongTheBorderAreSizedByTheEdgeWidthAtTheirCentres)
{
    struct Case {
        int keepWidth;
        int otherWidth;
        float blendWidth;
        const char* row;
    };
    // Worked for {4, 4, 0.5}: 4 x 0.5 x 0.5 + 0.49 = 1.49, so the discs around columns 2 and 3
    // reach one column further and Blend covers columns 1 to 4. For {0, 4, 1.0} the disc at column
    // 3 alone reaches columns 1 to 5.
    const Case cases[] = {
        {0, 0, 1.5f, "KKBBDDDD"}, // radius 0.49: the border pixels alone
        {4, 4, 0.5f, "KBBBBDDD"}, // radius 1.49
        {4, 4, 1.0f, "BBBBBBDD"}, // radius 2.49
        {0, 4, 1.0f, "KBBBBBDD"}, // 0.49 on the Keep side, 2.49 on the other
        {4, 4, 0.0f, "KKKDDDDD"}, // no band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        FillSession session(kKeepBeside);
        // The split equals the first column beside Keep, so each side's border pixels read their
        // own width. The border is straight, which makes the five rows come out alike.
        session.setEdgeWidths(3, c.keepWidth, c.otherWidth);
        EXPECT_EQ(session.fill(LmStatusKeep, c.blendWidth), StatusPicture(5, c.row));
    }
}

TEST(AutoFillTest, AFlagWithinReachOfABorderPixelKeepsItsDiscAwayAndFlaggedPixelsKeepTheirStatus)
{
    // The P at (2, 1) lies within one pixel of the Keep border pixels in rows 1 to 3, so those lay
    // no disc. Column 3 is two columns away from it and still turns to Blend, as does column 2 in
    // rows 0 and 4.
    FillSession session({"KKK....f", //
                         "KKK.....", //
                         "KPK.....", //
                         "KKK.....", //
                         "KKK....B"});
    session.setEdgeWidths(0, 0, 0); // radius 0.49: each disc is its centre, the flag test looks at 3 x 3
    EXPECT_EQ(session.fill(LmStatusKeep, 1.0f), (StatusPicture{"KKBBDDDf", //
                                                          "KKKBDDDD", //
                                                          "KPKBDDDD", //
                                                          "KKKBDDDD", //
                                                          "KKBBDDDB"}));
}

// Nothing outside the area changes, and a border lying on the area's edge is not seen.
TEST(AutoFillTest, TheAreaBoundsTheFillAndTheBorderSearch)
{
    struct Case {
        IndexRect rect;
        StatusPicture expected;
    };
    // The first area starts at column 3, so its Keep neighbours are outside and it fills with
    // Delete without a band. The second holds both sides of the border. The third runs past the
    // image and is cut to rows 3 to 4, columns 6 to 7.
    const Case cases[] = {
        {IndexRect(1, 3, 3, 5), {"KKK.....", "KKKDDD..", "KKKDDD..", "KKKDDD..", "KKK....."}},
        {IndexRect(1, 1, 3, 4), {"KKK.....", "KKBBD...", "KKBBD...", "KKBBD...", "KKK....."}},
        {IndexRect(3, 6, 9, 20), {"KKK.....", "KKK.....", "KKK.....", "KKK...DD", "KKK...DD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected[1] + "/" + c.expected[3]);
        FillSession session(kKeepBeside);
        session.setEdgeWidths(0, 0, 0);
        EXPECT_EQ(session.fill(LmStatusKeep, 1.0f, c.rect), c.expected);
        EXPECT_EQ(session.state.reportedRect, intersectRect(c.rect, domainOf(session.status)));
    }
}

TEST(AutoFillTest, WithoutAReferenceClassOrAnAreaNothingIsStagedOrRecorded)
{
    struct Case {
        StatusByte reference;
        std::optional<IndexRect> rect;
    };
    // The first three references are neither Keep nor Delete, so there is no opposite class to
    // fill with. The last two areas hold no pixel: one starts below the five rows, the other ends
    // a column before it starts.
    const Case cases[] = {{0x00, std::nullopt}, {LmStatusForcedEdge, std::nullopt}, {LmStatusBlend, std::nullopt},
                          {LmStatusKeep, IndexRect(6, 0, 9, 7)}, {LmStatusKeep, IndexRect(2, 5, 3, 4)}};
    for (const Case& c : cases) {
        FillSession session(kKeepBeside);
        const IndexRect earlier(1, 1, 2, 2);
        // Marks left in the pending state beforehand, so that a fill which stages something and
        // then gives up would show, even with the statuses unchanged.
        session.state.pending.changedRect = earlier;
        session.state.pendingArray = 0x04;
        EXPECT_EQ(session.fill(c.reference, 0.0f, c.rect), kKeepBeside);
        EXPECT_EQ(session.state.pending.changedRect, earlier);
        EXPECT_TRUE(blitz::all(0x04 == session.state.pendingArray));
        EXPECT_EQ(session.state.history.undoCount(), 0);
        EXPECT_FALSE(session.state.reportedRect.has_value());
    }
}

// A session without edge widths over the whole area (never analysed, or analysed over less)
// fills as with blend width 0 and reads no width.
TEST(AutoFillTest, WithoutEdgeWidthsOverTheAreaNoBandIsLaid)
{
    // The empty domain leaves the widths unsized; the other lacks columns 6 and 7. It does cover
    // the border, so the missing band shows that the whole area must have widths, not just the
    // border pixels.
    for (const IndexRect widthDomain : {IndexRect(0, 0, -1, -1), IndexRect(0, 0, 4, 5)}) {
        FillSession session(kKeepBeside);
        if (!widthDomain.empty()) {
            session.state.widthView.resize(int(widthDomain.rows()), int(widthDomain.columns()));
            // If these widths were read, the radius would be 255 x 0.5 x 1.5 + 0.49 = 191.74 and
            // Blend would swamp the picture.
            session.state.widthView = 255;
        }
        EXPECT_EQ(session.fill(LmStatusKeep, 1.5f), StatusPicture(5, "KKKDDDDD"));
    }
}

TEST(AutoFillTest, ReportsBeforeAndAfterTheCommitAndACancelBeforeItChangesNothing)
{
    FillSession session(kKeepBeside);
    ProgressRecorder recorder;
    session.fill(LmStatusKeep, 0.0f, std::nullopt, spanOver(recorder, 0.0f, 0.5f));
    // The span covers half of the full range, so these are 0.8 and 1.0 of the fill's own progress.
    EXPECT_EQ(recorder.fractions, (std::vector<float>{0.4f, 0.5f}));
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"", ""}));

    FillSession cancelled(kKeepBeside);
    ProgressRecorder cancel;
    // This span runs over the full range, so the cancel hits the first of the two reports, the one
    // that precedes the commit.
    cancel.cancelAtFraction = 0.8f;
    EXPECT_THROW(cancelled.fill(LmStatusKeep, 0.0f, std::nullopt, ProgressSpan(&cancel, 0.0f)), LmExCancel);
    EXPECT_EQ(pictureOf(cancelled.status), kKeepBeside);
    EXPECT_EQ(cancelled.state.history.undoCount(), 0);
}

} // namespace
