/*
 * Turns the drawing steps of PolygonTool into a ForcedEdge. startPolygon creates the edge with the
 * width read from the options row and hands it to the document, polygon gives access to its
 * vertices during the drawing, and finishPolygon or abortPolygon ends it. currentEdge_ marks the
 * edge being drawn, and its destroyed signal stays connected to abort until the edge is finished.
 */
#include "ui/tools/ForcedEdgeTool.h"

#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/common/ParameterStack.h"

#include <QHBoxLayout>
#include <QLayout>

const QString ForcedEdgeTool::featherWidthName = QStringLiteral("Feather Width");

namespace {

constexpr int kDefaultWidth = 3;

QString description()
{
    // The class name is needed because a free function has no tr of its own; the text is looked up
    // in ForcedEdgeTool's translation context.
    return ForcedEdgeTool::tr(
               "<p>Use the Forced Edge Tool to add edges to an image.</p><p>You may find this necessary in cases "
               "where there is too little contrast between the part of the image you are cutting out and the "
               "background.</p><p>Control the width of blend of the Forced Edge using the feather adjustment.</p>"
               "<p><b><i>Note:</i></b> This adjustment applies to <b><i>all</i></b> forced edges in the image.</p>"
               "<p><b><i>Consider:</i></b> Think of the Forced Edge as an edge of &lsquo;last resort&rsquo;. It "
               "works like edges shown on the edge overlay &mdash; preventing masks made with the Local Brush from "
               "flooding through it. You should ensure the Forced Edge touches other edges so the flooding is "
               "contained.</p>") +
           learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Force_Edge_Tool.htm"));
}

} // namespace

ForcedEdgeTool::ForcedEdgeTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                               ToolOptions* toolOptions)
    : PolygonTool(context, QStringLiteral("Forced Edge Tool"), tr("Forced Edge Tool"),
                  QIcon(QStringLiteral(":images/tool_mark_edge.png")), tr("G"), description(), group, menu, button,
                  toolOptions)
{
    // Set before optionsWidget runs, because the row takes its caption from this static member.
    featherWidthLabel = tr("Feather Width") + QStringLiteral(": ");
    const OptionPage options = optionsWidget();
    featherWidthStack = options.stack;
    setOptionsPage(options.page);
}

ForcedEdgeTool::~ForcedEdgeTool() = default;

QCursor ForcedEdgeTool::cursor() const
{
    return QCursor(Qt::CrossCursor);
}

void ForcedEdgeTool::install(GmTool*)
{
    clearDragState();
}

ForcedEdgeTool::OptionPage ForcedEdgeTool::optionsWidget()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack =
        new ParameterStack(Qt::Horizontal, ParameterStack::SliderBetween | ParameterStack::SunkenSeparators);
    stack->group = QStringLiteral("ToolOptions") + QStringLiteral("/ForcedEdgeTool");
    stack->addParameter(featherWidthName, featherWidthLabel, 2, 16, kDefaultWidth, tr("px"), nullptr, nullptr,
                        nullptr, true);
    stack->setParameterHelp(featherWidthName, tr("Width of feather blending across the forced edge"), QString());
    stack->layout()->setContentsMargins(0, 0, 0, 0);
    // The layout makes the stack a child of the page, so deleting the page deletes it too and
    // nulls featherWidthStack if that points to it.
    layout->addWidget(stack, 0);
    layout->addWidget(new QWidget, 1);
    return {page, stack};
}

void ForcedEdgeTool::startPolygon(const QPointF& first)
{
    int width = kDefaultWidth;
    if (featherWidthStack)
        featherWidthStack->value(featherWidthName, width);
    auto* edge = new ForcedEdge(first, width);
    document().addForcedEdge(edge);
    currentEdge_ = edge;
    // Deleting the edge any other way (Delete, closing the image) ends the drawing.
    connect(edge, &QObject::destroyed, this, &PolygonTool::abort);
}

tw::Polygon* ForcedEdgeTool::polygon()
{
    return currentEdge_ ? &currentEdge_->polygon() : nullptr;
}

void ForcedEdgeTool::finishPolygon()
{
    if (!currentEdge_)
        return;
    currentEdge_->polygon().removeClosingVertex();
    // Counted after removeClosingVertex, so an edge left with a single point is dropped; two
    // points, one segment, are the least that is kept.
    if (currentEdge_->polygon().qpoly().size() < 2) {
        abortPolygon();
        return;
    }
    // The local pointer carries the edge past the reset of currentEdge_. The connection is cut as
    // well, so that deleting this finished edge later cannot abort the drawing of another one.
    ForcedEdge* edge = currentEdge_;
    disconnect(edge, &QObject::destroyed, this, &PolygonTool::abort);
    currentEdge_ = nullptr;
    edge->beginInEngine();
    edge->activate();
}

void ForcedEdgeTool::abortPolygon()
{
    // currentEdge_ is not reset here: as a QPointer it becomes null when the edge is deleted, and
    // Qt does that before it emits destroyed.
    document().removeForcedEdge(currentEdge_);
}
