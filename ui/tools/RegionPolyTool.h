#ifndef TW_UI_TOOLS_REGIONPOLYTOOL_H
#define TW_UI_TOOLS_REGIONPOLYTOOL_H

#include "model/PolyRegion.h"
#include "ui/tools/PolygonTool.h"

#include <QPointer>

// The "Polygon Patch" tool: clicks place the vertices of a polygon patch and a double click
// places the last. The patch is listed from the first click; at the finish one of fewer than
// three vertices is removed again and a good one begins its engine sub-session, becomes
// active and is announced with userCreatedRegion.
class RegionPolyTool : public PolygonTool {
    Q_OBJECT
public:
    RegionPolyTool(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                   QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    ~RegionPolyTool() override;

    // The one polygon patch tool, or null while there is none.
    static RegionPolyTool* instance();
    // The document removed `patch` (GmModel::regionRemoved, which the tool follows): when it
    // is the polygon being drawn, the drawing stops (the document disposes of the patch; the
    // tool only lets go of it at the next start).
    static void regionRemoved(QObject* patch);

    // Workspace and Cut-out.
    int viewTabs() const override;
    // With or without an image (without one nothing is made).
    bool isEnabled() const override;
    // The patch being drawn is drawn as it is created, the others plain.
    int targetDrawStyle(const ArrowTarget* target) const override;

    // The patch being drawn, or null.
    PolyRegion* creating() const { return creating_; }

protected:
    void startPolygon(const QPointF& first) override;
    tw::Polygon* polygon() override;
    void finishPolygon() override;
    void abortPolygon() override;

private:
    QPointer<PolyRegion> creating_;
    // Set by regionRemoved: the document has taken creating_ out and will delete it.
    bool creatingRemoved_ = false;
};

#endif
