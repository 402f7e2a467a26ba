// The Strength rows of the brushes and of the Clean tool start every run at their defaults:
// they are not stored when the tools go.
#include "support/IsolatedUserFolders.h"
#include "support/TestToolContext.h"

#include "ui/tools/BrushingTool.h"
#include "ui/tools/CleanTool.h"
#include "ui/tools/MaskBrushes.h"

#include <QSettings>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString brushKey = QStringLiteral("ToolOptions/Common/Strength");
const QString cleanKey = QStringLiteral("ToolOptions/CleanTool/Strength");

QSpinBox* row(const GmTool& tool, const QString& key)
{
    return tool.optionsPage()->findChild<QSpinBox*>(key);
}

} // namespace

TEST(StrengthRows, StartAtTheirDefaultsInEveryRunAndAreNotStored)
{
    clearUserSettings();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto brush = std::make_unique<KeepLocalTool>(testToolContext());
        auto clean = std::make_unique<CleanTool>(testToolContext());
        ASSERT_TRUE(row(*brush, brushKey));
        ASSERT_TRUE(row(*clean, cleanKey));
        EXPECT_EQ(row(*brush, brushKey)->value(), 0);
        EXPECT_EQ(row(*clean, cleanKey)->value(), 3);
        row(*brush, brushKey)->setValue(6);
        row(*clean, cleanKey)->setValue(14);
        clean.reset();
        brush.reset(); // the last brushing tool: its page goes
        const QSettings settings;
        EXPECT_FALSE(settings.contains(brushKey));
        EXPECT_FALSE(settings.contains(cleanKey));
    }
}
