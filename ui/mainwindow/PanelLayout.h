#ifndef TW_UI_MAINWINDOW_PANELLAYOUT_H
#define TW_UI_MAINWINDOW_PANELLAYOUT_H

#include <QList>
#include <QObject>
#include <QRect>

class FakeDock;
class GmSubWindow;
class QMainWindow;
class QToolBar;
class ToolPalette;

// Where the window's panels and bars are: docked in the dock column or floating in their
// default places, hidden all at once by Tab and Shift+Tab, and the whole layout written to
// the settings and restored at the next start. The window makes the panels and hands them
// over; it owns this.
class PanelLayout : public QObject {
    Q_OBJECT
public:
    PanelLayout(QMainWindow& window, FakeDock* dock);

    // Color Workspace and Patch Properties float always; the others stand in the dock column.
    void setPanels(const QList<GmSubWindow*>& floating, const QList<GmSubWindow*>& dockable);
    void setBars(ToolPalette* palette, QToolBar* optionsBar);

    // Every panel, the floating ones first.
    const QList<GmSubWindow*>& panels() const { return panels_; }
    // Tab hide-all: 0 everything shown, 1 everything hidden, 2 the panels hidden.
    int hideState() const { return hideState_; }

    // Tab (false) toggles hiding everything, Shift+Tab (true) hiding only the panels.
    void tabPressed(bool backward);
    // The stored layout when its version matches, else the first-run layout; shows the window.
    void restore();
    // Writes the layout the next window restores: geometry, tool bars, every panel's state and
    // the palette's, with the palette and the Options bar shown first.
    void save();

public slots:
    // Gives the panels and the palette their default floating places, from the screen.
    void setDefaultPlacesSlot();

private:
    void applyNormalLayout();
    void applyFirstRunLayout();
    // The available area of the screen the window is on.
    QRect availableArea() const;

    QMainWindow& window_;
    FakeDock* dock_;
    QList<GmSubWindow*> floating_;
    QList<GmSubWindow*> dockable_;
    QList<GmSubWindow*> panels_;
    ToolPalette* palette_ = nullptr;
    QToolBar* optionsBar_ = nullptr;
    int hideState_ = 0;
    int screenMode_ = 0;
    bool savedMaximized_ = true;
    // The normal geometry the run started with, until the window is closed.
    QRect savedNormalGeometry_;
};

#endif
