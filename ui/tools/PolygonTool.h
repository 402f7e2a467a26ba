#ifndef TW_UI_TOOLS_POLYGONTOOL_H
#define TW_UI_TOOLS_POLYGONTOOL_H

#include "ui/tools/GmTool.h"

#include <QPointF>

namespace tw {
class Polygon;
}

// The base of the tools that draw a polygon click by click (polygon patches, forced edges).
// The first left press starts it; every press places the rubber-band vertex and adds a new
// one that follows the mouse; a double click places the last vertex and finishes; Escape
// undoes the last click, or aborts once no more than two vertices are left; leaving the tool
// aborts. The subclass decides what the polygon is and what finishing and aborting mean.
class PolygonTool : public GmTool {
    Q_OBJECT
public:
    PolygonTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
                const QString& shortcut, const QString& description, QActionGroup* group = nullptr,
                QWidget* menu = nullptr, QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    void escape() override;
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;

    bool drawing() const { return drawing_; }

public slots:
    // Stops drawing without asking the subclass: its polygon is already gone (a forced edge
    // deleted while it was being drawn).
    void abort();

protected:
    // Creates the polygon with its first vertex at `first` and makes it known to the model.
    virtual void startPolygon(const QPointF& first) = 0;
    // The polygon being drawn.
    virtual tw::Polygon* polygon() = 0;
    // The user finished: keep or drop the polygon (it may end in a repeated vertex).
    virtual void finishPolygon() = 0;
    // Drops the polygon being drawn.
    virtual void abortPolygon() = 0;

private:
    // The polygon while drawing; a subclass that lost it stops the drawing.
    tw::Polygon* drawnPolygon();
    void abortDrawing();

    bool drawing_ = false;
    QCursor polygonCursor_;
};

#endif
