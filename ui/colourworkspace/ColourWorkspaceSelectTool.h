#ifndef TW_UI_COLOURWORKSPACE_COLOURWORKSPACESELECTTOOL_H
#define TW_UI_COLOURWORKSPACE_COLOURWORKSPACESELECTTOOL_H

#include "ui/tools/GmTool.h"

#include <QColor>
#include <QCursor>
#include <QPointer>

class ColourWorkspace;
class QSlider;

// The "Color Sampler": a left click on the working image picks the colour under the pointer
// and sends it, with the click's modifiers, to the Colour Workspace's display, which selects
// that colour's cell (Shift adds, Alt removes, anything else replaces). Escape clears the
// colour selection first. The tool stays usable without an image, keeps the colour highlight
// when it is chosen, and remembers the tool it replaced for the panel to return to.
class ColourWorkspaceSelectTool : public GmTool {
    Q_OBJECT
public:
    // Binds itself to `panel` (may be null) and takes the panel's resolution slider onto its
    // options page.
    ColourWorkspaceSelectTool(const ToolContext& context, QActionGroup* group, QWidget* menu, QWidget* button,
                              ToolOptions* toolOptions, ColourWorkspace* panel);

    QCursor cursor() const override;
    // Presses beside the working image pick nothing: there is no colour there.
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void escape() override;
    bool isEnabled() const override { return true; }
    void install(GmTool* previous) override;
    void uninstall(GmTool* next) override;
    bool clearsColourHighlight() const override { return false; }

    // The tool that was current when this one was last installed.
    GmTool* previousTool() const { return previousTool_; }
    ColourWorkspace* panel() const { return panel_; }
    QSlider* resolutionSlider() const { return resolutionSlider_; }

signals:
    void colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers);

private:
    QWidget* createOptionsPage();

    QPointer<ColourWorkspace> panel_;
    QPointer<GmTool> previousTool_;
    QCursor pipetteCursor_;
    QSlider* resolutionSlider_ = nullptr;
};

#endif
