/*
 * Strokes a document whose segmentation has no analysis of its own, and checks that the
 * explanation reaches the docked tip panel as text.
 */
#include "tests/ui/mainwindow/TipWindowFixture.h"

#include "support/DocumentFixture.h"
#include "support/SessionAnalysisDropper.h"
#include "tests/model/Strokes.h"

#include "model/commands/LmCmdSelect.h"

#include <gtest/gtest.h>

namespace {

class TipWindowDocumentTest : public DocumentFixture, public TipWindowHost {
protected:
    SessionAnalysisDropper withoutAnalysis;
};

} // namespace

TEST_F(TipWindowDocumentTest, ALocalStrokeWithoutAnAnalysisExplainsItselfInThePanel)
{
    ASSERT_TRUE(openFilled({48, 32}, qRgb(120, 160, 40)));
    model()->segmentation()->setOwnAnalysis(false);
    // The stroke covers the corner where x and y run from 0 to 7. The command goes through the
    // thread, so the panel is read only after drain().
    thread->submitCommand(new LmCmdSelect(model(), strokeWhere([](int x, int y) { return x < 8 && y < 8; }),
                                          LmStatusUnassigned, LmStatusKeep, 1, 0, 0));
    ASSERT_TRUE(drain());
    EXPECT_EQ(shown(), "Brushing failed because no segmentation was available. Apply some Edge Detection options to "
                       "create a segmentation");
}
