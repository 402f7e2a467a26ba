/*
 * Builds an options page with one row, 2 to 16 px starting at 3, followed by an empty widget whose
 * stretch factor of 1 takes the spare width, and defines the caption shown beside that row.
 */
#include "ui/tools/ForcedEdgeTool.h"

#include "ui/panels/ParameterStack.h"

#include <QHBoxLayout>

QString ForcedEdgeTool::featherWidthLabel;

ForcedEdgeTool::OptionsPage ForcedEdgeTool::optionsWidget()
{
    // Identifies the row in both addParameter and setParameterHelp, so it stays untranslated; the
    // visible caption is featherWidthLabel.
    const QString row = QStringLiteral("Feather Width");
    OptionsPage made;
    made.page = new QWidget;
    auto* layout = new QHBoxLayout(made.page);
    layout->setContentsMargins(0, 0, 0, 0);
    made.stack = new ParameterStack(Qt::Horizontal, ParameterStack::SliderBetween | ParameterStack::SunkenSeparators);
    made.stack->group = QStringLiteral("ToolOptions/ForcedEdgeTool");
    made.stack->addParameter(row, featherWidthLabel, 2, 16, 3, tr("px"), nullptr, nullptr, nullptr, true);
    made.stack->setParameterHelp(row, tr("Width of feather blending across the forced edge"), QString());
    if (made.stack->layout())
        made.stack->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(made.stack, 0);
    layout->addWidget(new QWidget, 1);
    return made;
}
