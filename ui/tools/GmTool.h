#ifndef TW_UI_TOOLS_GMTOOL_H
#define TW_UI_TOOLS_GMTOOL_H

#include "model/ImageCoordinates.h"
#include "ui/common/GmAction.h"
#include "ui/tools/ToolHost.h"
#include "ui/tools/ToolOptions.h"
#include "ui/views/CanvasTool.h"
#include "ui/views/ImageView.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class ArrowTarget;
class GmRegion;
class QActionGroup;
class QKeyEvent;
class QMouseEvent;

// The base of every canvas tool. Exactly one tool is current (currentTool); the canvas hands
// it every mouse event in source-image pixels while it is enabled and allowed on the view
// tab (through CanvasTool, the canvas's side of a tool), and the main window hands it the
// keys. Each tool owns a checkable action in one exclusive group (what menus, palette and
// tool bar show) and an options page that the tool options panel shows while it is current.
//
// Every change of the current tool goes through selectToolSlot, reached by triggering the
// tool's action (installSlot does that for code). Tools live as long as the main window.
Q_MOC_INCLUDE("model/GmRegion.h")

class GmTool : public QObject, public CanvasTool {
    Q_OBJECT
public:
    enum MouseState {
        Released = 0,
        Pressed = 1,
        Dragging = 2,
    };

    // `shortcut` is the portable text ("Shift+K"); without one the action gets no shortcut
    // and no tool tip. A null group or options panel means the shared one; the action is
    // added to `menu` when given and to `button` when that is a tool bar or push button.
    GmTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
           const QString& shortcut, const QString& description, QActionGroup* group = nullptr, QWidget* menu = nullptr,
           QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    // Deletes the options page if nothing else has, and the action; a current tool leaves
    // no tool current.
    ~GmTool() override;

    // Null until the first selection.
    static GmTool* currentTool();
    // The one options panel, made without parent on first use.
    static ToolOptions* sharedToolOptions();
    // The one exclusive group of the tool actions, made on first use.
    static QActionGroup* toolActionGroup();

    // The untranslated name ("Keep Exact Brush"); brushes keep their options under it.
    const QString& name() const { return name_; }
    // The translated title: action text, help heading, options panel title.
    const QString& title() const { return title_; }
    GmAction* action() const { return action_; }
    ToolOptions* toolOptions() const { return toolOptions_; }
    QWidget* optionsPage() const { return optionsPage_; }
    MouseState mouseState() const { return mouseState_; }
    MouseState previousMouseState() const { return previousMouseState_; }
    // The document, command thread and host the tool was made with.
    const ToolContext& context() const { return context_; }
    GmModel& document() const { return context_.document; }

    // --- What a tool decides (overridden by the tools) ---
    QCursor cursor() const override;
    // The point is in full-resolution source-image pixels; outside the image it is passed
    // as it is.
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    // Escape or Ctrl+. in the main window, before the key reaches keyEvent. By default the
    // gesture is forgotten and the first of these goes: the preview rectangle, the active
    // patch, the active forced edge; with none of them the Select Tool becomes current.
    virtual void escape();
    // Key presses and releases alike.
    virtual void keyEvent(QKeyEvent* event);
    // The view tabs the tool works on (an OR of ImageView::ViewTab values; 63 for all), and
    // the one shown when the tool is selected on a tab it does not allow.
    int viewTabs() const override;
    virtual ImageView::ViewTab preferredViewTab() const;
    // Whether the canvas drops its cut-out preview before it delivers a press.
    bool pressClearsPreview() const override;
    // Whether the canvas draws the brush outline and hands on the pen pressure. Without a
    // brush the diameter is 0, the slider is never held and the pressure is ignored.
    bool usesBrush() const override;
    int brushDiameter() const override;
    bool isBrushSliderHeld() const override;
    void setPenPressure(double pressure) override;
    QColor outlineColour() const override;
    // The colour of a new stroke.
    virtual QColor paintColour() const;
    // Whether the tool can be used now; by default while an image is open.
    bool isEnabled() const override;
    // The style the canvas draws a patch or forced edge in while this tool is current.
    int targetDrawStyle(const ArrowTarget* target) const override;
    // The tool a temporary viewing tool (Hand, Zoom) was installed over.
    virtual GmTool* underlyingTool() const;
    // The tool becomes current, or stops being current; the argument is the other tool of
    // the switch (null only for the very first selection). Overrides call the base body.
    virtual void install(GmTool* previous) = 0;
    virtual void uninstall(GmTool* next) = 0;
    // Whether selecting the tool clears the colour workspace's highlight.
    virtual bool clearsColourHighlight() const;

    // Sets the action's what's-this help from the title and `description` (empty help for
    // an empty description), for tools whose description needs more than the constructor has.
    void richTip(const QString& description);
    // Follows the left button through press, drag and release.
    void trackMouseState(const QMouseEvent* event) override;
    // Forgets any gesture in progress: both mouse states Released.
    void clearDragState();
    // Whether the image view's current tab is one the tool works on (true without a view).
    bool isAllowedOnViewTab() const override;

signals:
    // A patch tool made a new patch.
    void userCreatedRegion(GmRegion* region);

public slots:
    // Enables or disables the action by isEnabled; a current tool that can no longer be used
    // lets the main window pick another.
    void setEnabledSlot();
    // Makes the tool current through its action when it is enabled; when it is not, the
    // main window keeps or picks a usable tool and the answer is false. True without doing
    // anything for the current tool.
    bool installSlot();
    // Makes this the current tool: clear the colour highlight (unless the tool keeps it),
    // uninstall the previous one, announce the change, show the options, install this one,
    // show a tab it allows (the main window decides, keeping the tab while Space is held).
    void selectToolSlot();

protected:
    // The options page the panel shows; the tool deletes it unless the panel's stack has
    // gone first.
    void setOptionsPage(QWidget* page) { optionsPage_ = page; }

private:
    void setMouseState(MouseState state);

    ToolContext context_;

    MouseState mouseState_ = Released;
    MouseState previousMouseState_ = Released;
    QString name_;
    QString title_;
    QPointer<GmAction> action_;
    QPointer<ToolOptions> toolOptions_;
    QPointer<QWidget> optionsPage_;
};

#endif
