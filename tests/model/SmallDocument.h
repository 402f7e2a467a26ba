// A small picture opened through the model at the divisor a parameterised test names.
#pragma once

#include "support/DocumentFixture.h"

#include "model/Shape.h"

#include <QBrush>
#include <QPen>

// A 48 x 32 picture of one colour: a 48 x 32 working image at divisor 1, 24 x 16 at 2. Every
// status is Unassigned after opening.
class SmallDocument : public DocumentFixture, public ::testing::WithParamInterface<int> {
protected:
    SmallDocument()
    {
        EXPECT_TRUE(openFilled({48, 32}, qRgb(90, 130, 200)));
        if (divisor() != 1) {
            model()->setResolution(divisor());
            EXPECT_TRUE(drain());
        }
        EXPECT_EQ(model()->sourceImage()->workspaceImage().size(), QSize(48, 32) / divisor());
    }
    static int divisor() { return GetParam(); }
    // The divisor's column of a table: 1 or 2.
    template<typename T> static const T& at(const T (&byDivisor)[2]) { return byDivisor[divisor() == 1 ? 0 : 1]; }
    // A patch's mask: no pen, a solid brush of index 1.
    static QImage* rasterise(Shape& shape) { return shape.rasterise(Qt::NoPen, QBrush(Qt::color1, Qt::SolidPattern)); }
};
