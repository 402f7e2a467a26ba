// A Local brush stroke on a real photograph selects whole analysis areas, and those areas
// stop at the object's visible outline.
#include "tests/engine/endtoend/AnalysedPhotoCrop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class LocalStrokeOnPhoto : public matting::AnalysedPhotoCrop {};

// The rabbit's ear against the sky and the canyon: a 3 x 3 dab in the middle of the ear.
// Every strength must keep the selection inside the rabbit; stronger ones take more of it.
TEST_F(LocalStrokeOnPhoto, SelectsAreasThatStayInsideTheObject)
{
    ASSERT_NO_FATAL_FAILURE(open("GT15.png", QRect(220, 10, 300, 250)));
    constexpr int dab = 3;
    int objectPixels = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            objectPixels += truth(row, column) > 128 ? 1 : 0;

    struct Case {
        float strength;
        double minimumShareOfObject;
    };
    for (const Case& c : {Case{1, 0.4}, Case{4, 0.6}, Case{7, 0.9}}) {
        SCOPED_TRACE(c.strength);
        ASSERT_EQ(LmNewUndoGroup(session), LmOk);
        ASSERT_EQ(select(140, 100, dab, LmStatusKeep, 1, c.strength), LmOk);
        const std::vector<uint8_t> classes = this->classes();
        int selected = 0;
        int inside = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (classes[std::size_t(row * width + column)] == LmStatusKeep) {
                    ++selected;
                    inside += truth(row, column) > 128 ? 1 : 0;
                }
        // Far more than the dab: the stroke took the areas under it, not its own pixels.
        EXPECT_GT(selected, 1000 * dab * dab);
        EXPECT_GE(double(inside) / selected, 0.97) << inside << " of " << selected;
        EXPECT_GE(double(inside) / objectPixels, c.minimumShareOfObject) << inside << " of " << objectPixels;
        ASSERT_EQ(LmUndo(session, nullptr, nullptr), LmOk);
    }
}

} // namespace
