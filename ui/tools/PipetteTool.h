#ifndef TW_UI_TOOLS_PIPETTETOOL_H
#define TW_UI_TOOLS_PIPETTETOOL_H

#include "ui/tools/GmTool.h"

#include <QColor>
#include <QCursor>
#include <QPointer>

// A colour picker: one left click reports the colour of the working image under the pointer
// and returns to the tool that was current before it (Escape returns without a colour).
// Switching from one picker to another keeps the earlier tool to return to.
class PipetteTool : public GmTool {
    Q_OBJECT
public:
    PipetteTool(const QString& name, const QString& title, QActionGroup* group = nullptr, QWidget* menu = nullptr,
                QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void escape() override;
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;

    // The tool a click or Escape returns to.
    GmTool* previousTool() const { return previous_; }

signals:
    void pipetteToolColourSelected(QColor colour);
    // True when the picker becomes current, false when it stops being current.
    void pipetteToolSelected(bool selected);

private:
    QPointer<GmTool> previous_;
    QCursor pipetteCursor_;
};

#endif
