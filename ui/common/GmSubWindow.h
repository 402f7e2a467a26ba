#ifndef TW_UI_COMMON_GMSUBWINDOW_H
#define TW_UI_COMMON_GMSUBWINDOW_H

#include <QByteArray>
#include <QWidget>

#include <memory>

class FakeDock;
class QAction;
class QKeyEvent;

// The base of every panel (Navigator, Edge Finding, Edge Blending, Patch Properties, Color
// Workspace, Tip): a widget that either sits in the dock column beside the image view, under
// a title bar of its own, or floats above the main window as a tool window.
//
// The panel is shown exactly while it is open (the user's wish, kept across runs), not
// temporarily hidden (the Tab hide-all key) and allowed on the current view tab (its toggle
// action is then enabled); every change of those runs that rule. userShow() overrides it.
//
// Subclasses supply their content with setWidget() and answer the virtual questions; the
// main window places the panels (setFakeDock, setFloating, setDefaultGeometry) and stores
// their state under "UI/SubWindows/" + objectName().
class GmSubWindow : public QWidget {
    Q_OBJECT
public:
    // The panel is a hidden, closed tool window named "DockWidget: " + name. With an action
    // holder (the main window) the toggle action, given `shortcut` unless it is empty, is
    // added to the holder's actions so that the shortcut works there.
    GmSubWindow(const QString& name, const QString& title, QWidget* actionHolder, const QString& shortcut,
                QWidget* parent);
    ~GmSubWindow() override;

    // True: the panel starts floating, so its default geometry applies at once.
    virtual bool floatsByDefault() const = 0;
    // Moves the panel between the dock column and a floating tool window. `initial` is set
    // while the main window first places its panels: the move then leaves the geometry and
    // the visibility to what follows. An override calls this one first.
    virtual void setFloating(bool floating, bool initial);
    // The view tabs (as flags: Source 1, Workspace 2, Cut-out 4) on which the panel may
    // show; 63 allows every tab.
    virtual int viewTabs() const;
    // Whether a saved open state reopens the panel at start.
    virtual bool restoresOpenState() const;

    QAction* toggleViewAction() const;
    QWidget* widget() const;
    // Installs the content below the title bar (a previous content is taken out, not
    // deleted) and gives it and its descendants, sliders excepted, the 11-point panel font.
    void setWidget(QWidget* content);
    // When set, restoring or floating the panel keeps its current width as the least width
    // its layout asks for.
    void setKeepWidth(bool keep);
    void setFakeDock(FakeDock* dock);
    // A floating panel that is not resizable has a fixed size. Docked, a resizable panel
    // shares the column's free height, another takes its size hint.
    void setResizable(bool resizable);
    // Used when the panel floats without a saved geometry; applied at once to a panel that
    // floats by default.
    void setDefaultGeometry(const QPoint& position, const QSize& size);
    bool hasSavedGeometry() const;

    // One byte, the open flag (0 or 1), then the last floating geometry as the toolkit
    // writes it (none when the panel never floated).
    QByteArray saveState();
    // Reads a saveState() block: applies its geometry (the default one when it has none)
    // and its open flag, shows and hides nothing. An empty block changes nothing; a
    // geometry the toolkit refuses leaves the panel where it is and is forgotten.
    void restoreState(const QByteArray& state);

    bool isOpen() const;
    void setOpen(bool open);
    bool isTemporarilyHidden() const;
    void setTemporarilyHidden(bool hidden);
    // Set when the user closed the floating window, cleared when the panel is shown again.
    bool closedByUser() const;

signals:
    // The panel was shown, hidden or closed, or is about to be shown by the visibility rule.
    void visibilityChanged();
    // Escape pressed while the panel or a child that ignores it has the focus.
    void escapeKeyPressed(QKeyEvent* event);

public slots:
    // Opens the panel and shows it, even while hidden by Tab or on a tab it does not allow.
    void userShow();
    // The toggle action: opening also ends the temporary hiding.
    void toggleViewSlot(bool open);
    void closeViewSlot();
    // The image view's current tab (one flag) changed.
    void viewTabChangedSlot(int viewTab);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateVisibility();
    void floatOut(bool initial);
    void dockIn(bool initial);
    // The geometry block, when not empty, else the default size and position.
    void applySavedOrDefaultGeometry();
    void keepCurrentWidth();

    struct Private;
    std::unique_ptr<Private> d;
};

#endif
