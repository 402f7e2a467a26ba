// Auto complex on a real photograph: after a Delete stroke in the background and a Keep
// stroke in the object, the Blend band lies on the object's true edge, and undo takes back
// one stroke with its band at a time.
#include "tests/engine/endtoend/AnalysedPhotoCrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class AutoComplexOnPhoto : public matting::AnalysedPhotoCrop {
protected:
    uint8_t classAt(const std::vector<uint8_t>& classes, int row, int column) const
    {
        return classes[std::size_t(row * width + column)];
    }

    // Pairs of 4-neighbours of which one is Keep and the other Delete: edges with no band.
    int keepDeleteContacts(const std::vector<uint8_t>& classes) const
    {
        int contacts = 0;
        const auto pair = [](uint8_t a, uint8_t b) { return (a | b) == (LmStatusKeep | LmStatusDelete) ? 1 : 0; };
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                if (column + 1 < width)
                    contacts += pair(classAt(classes, row, column), classAt(classes, row, column + 1));
                if (row + 1 < height)
                    contacts += pair(classAt(classes, row, column), classAt(classes, row + 1, column));
            }
        return contacts;
    }

    // On the true edge: the matte is partly covered there, or its 128 contour passes within
    // `reach` pixels.
    bool onTrueEdge(int row, int column, int reach) const
    {
        const int alpha = truth(row, column);
        if (alpha > 0 && alpha < 255)
            return true;
        bool object = false;
        bool background = false;
        for (int r = std::max(0, row - reach); r <= std::min(height - 1, row + reach); ++r)
            for (int c = std::max(0, column - reach); c <= std::min(width - 1, column + reach); ++c)
                (truth(r, c) >= 128 ? object : background) = true;
        return object && background;
    }
};

TEST_F(AutoComplexOnPhoto, PutsTheBandOnTheTrueEdgeAndUndoesOneStrokeAtATime)
{
    // The rabbit's ear against the sky; Local strokes at full strength.
    ASSERT_NO_FATAL_FAILURE(open("GT15.png", QRect(220, 10, 300, 250)));
    const std::vector<uint8_t> untouched = classes();

    ASSERT_EQ(LmNewUndoGroup(session), LmOk);
    ASSERT_EQ(select(260, 15, 3, LmStatusDelete, 1, 7.0f), LmOk);
    ASSERT_EQ(LmAutoComplex(session, status, 1.0f, nullptr, nullptr), LmOk);
    const std::vector<uint8_t> afterDelete = classes();
    ASSERT_GT(std::count(afterDelete.begin(), afterDelete.end(), LmStatusDelete), 10000);
    ASSERT_EQ(std::count(afterDelete.begin(), afterDelete.end(), LmStatusBlend), 0) << "no Keep yet, so no band";

    ASSERT_EQ(LmNewUndoGroup(session), LmOk);
    ASSERT_EQ(select(140, 100, 3, LmStatusKeep, 1, 7.0f), LmOk);
    ASSERT_GT(keepDeleteContacts(classes()), 0) << "the Keep stroke must meet the Delete area";
    ASSERT_EQ(LmAutoComplex(session, status, 1.0f, nullptr, nullptr), LmOk);
    const std::vector<uint8_t> afterKeep = classes();

    int band = 0;
    int onEdge = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (classAt(afterKeep, row, column) == LmStatusBlend) {
                ++band;
                onEdge += onTrueEdge(row, column, 3) ? 1 : 0;
            }
    // The band runs along the ear's outline against the sky (some 300 pixels long) ...
    EXPECT_GT(band, 600);
    EXPECT_GE(double(onEdge) / band, 0.95) << onEdge << " of " << band;
    // ... and parts Keep from Delete everywhere.
    EXPECT_EQ(keepDeleteContacts(afterKeep), 0);

    ASSERT_EQ(LmUndo(session, nullptr, nullptr), LmOk);
    EXPECT_EQ(classes(), afterDelete);
    ASSERT_EQ(LmUndo(session, nullptr, nullptr), LmOk);
    EXPECT_EQ(classes(), untouched);
}

} // namespace
