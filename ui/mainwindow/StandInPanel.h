#ifndef TW_UI_MAINWINDOW_STANDINPANEL_H
#define TW_UI_MAINWINDOW_STANDINPANEL_H

#include "ui/views/GmSubWindow.h"

// An empty panel that holds the place of an option or colour panel in the main window
// while that panel is not built: it has the panel's name (so its settings key), title,
// shortcut, view tabs, docking or floating start and open-state rule, and no content.
class StandInPanel : public GmSubWindow {
    Q_OBJECT
public:
    enum Kind { EdgeFinding, EdgeBlending, PatchProperties, ColourWorkspace };

    StandInPanel(Kind kind, QWidget* parent, QWidget* actionHolder, const QString& shortcut);

    bool floatsByDefault() const override;
    int viewTabs() const override;
    bool restoresOpenState() const override;

    Kind kind() const { return kind_; }

private:
    const Kind kind_;
};

#endif
