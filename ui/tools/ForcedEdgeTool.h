#ifndef TW_UI_TOOLS_FORCEDEDGETOOL_H
#define TW_UI_TOOLS_FORCEDEDGETOOL_H

#include "ui/tools/PolygonTool.h"

#include <QPointer>
#include <QString>

class ForcedEdge;
class ParameterStack;

// Draws forced edges: an open polyline placed click by click, listed in the document from the
// first press (so the canvas shows it), marked in the engine and made active when finished,
// removed when the drawing is abandoned. Its option page holds the "Feather Width" row, which
// the select tool's page shares through the stored value.
class ForcedEdgeTool : public PolygonTool {
    Q_OBJECT
public:
    // The row's name, also the last part of its settings key.
    static const QString featherWidthName;

    ForcedEdgeTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                   QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    // The edge being drawn, if any, stays with the document.
    ~ForcedEdgeTool() override;

    QCursor cursor() const override;
    void install(GmTool* previous) override;

    // An option page: the "Feather Width" row (2 to 16 px, 3 by default, kept from run to run
    // under "ToolOptions/ForcedEdgeTool/FeatherWidth") captioned with featherWidthLabel, then a
    // stretch.
    struct OptionPage {
        QWidget* page;
        ParameterStack* stack;
    };
    static OptionPage optionsWidget();

    // The stack of the tool's own page while it exists; a new edge takes its row's value.
    static inline QPointer<ParameterStack> featherWidthStack;
    // The caption of every "Feather Width" row: empty until the first tool is made.
    static inline QString featherWidthLabel;

protected:
    void startPolygon(const QPointF& first) override;
    tw::Polygon* polygon() override;
    void finishPolygon() override;
    void abortPolygon() override;

private:
    QPointer<ForcedEdge> currentEdge_;
};

#endif
