#ifndef TW_UI_PANELS_REGIONALPROPERTIES_H
#define TW_UI_PANELS_REGIONALPROPERTIES_H

#include "model/GmModel.h"
#include "ui/common/GmSubWindow.h"

class CommonBlendOptsWidget;
class EdgeDetectionOptions;
class GmRegion;
class QCheckBox;
class QGroupBox;
class QStackedWidget;
class RegionBlendOptsWidget;

// The floating "Patch Properties" panel: the active patch's protection, whether it is
// analysed with edge-finding settings of its own (and those settings), and its blending.
// Without an active patch it shows "No Active Patch".
//
// It opens when a patch becomes active and closes when none is, unless the user closed its
// window, in which case it stays closed until shown again (its action, F9, or a new patch).
// It exists only on the Workspace view tab and never reopens at start-up. Showing a patch
// submits no engine work; only the protect switch and the own-analysis switch do.
class RegionalProperties : public GmSubWindow {
    Q_OBJECT
public:
    // The panel of `document`'s active patch; its boxes show over `parent`.
    RegionalProperties(GmModel& document, QWidget* parent, QWidget* actionContainer, const QString& shortcut);
    ~RegionalProperties() override;

    bool floatsByDefault() const override;
    int viewTabs() const override;
    bool restoresOpenState() const override;

    // Whether object edges can be shown at the patch panel's Number of Edges; false without
    // the panel.
    bool canShowEdges() const;

    EdgeDetectionOptions* edgeDetectionOptions() const { return edgeDetectionOptions_; }
    CommonBlendOptsWidget* commonBlendOpts() const { return commonBlendOpts_; }
    RegionBlendOptsWidget* regionBlendOpts() const { return regionBlendOpts_; }
    QGroupBox* regSmegCheckBox() const { return regSmegCheckBox_; }
    QCheckBox* protectionCheckBox() const { return protectionCheckBox_; }
    QStackedWidget* stack() const { return stack_; }

public slots:
    void protectionCheckBoxClickedSlot(bool on);
    // "Analyze Patch Separately" clicked.
    void regSmegCheckBoxStateChangedSlot();
    void protectionChangedSlot(GmRegion* region);
    void activeRegionChangedSlot(GmRegion* region);
    // Opens or closes the panel on a lasting change of the active patch only.
    void updateVisibilitySlot(GmRegion* region, GmModel::Permanence permanence);
    void updateVisibilitySlot();
    void resolutionChangedSlot(int oldResolution, int newResolution);

private:
    QWidget* makePatchPage();
    QWidget* makeEdgeFindingTab();
    QWidget* makeEdgeBlendingTab();
    QWidget* makePlaceholderPage();
    // Shows the patch's settings; submits nothing.
    void loadPatch(GmRegion* region);

    GmModel& document_;
    EdgeDetectionOptions* edgeDetectionOptions_ = nullptr;
    CommonBlendOptsWidget* commonBlendOpts_ = nullptr;
    RegionBlendOptsWidget* regionBlendOpts_ = nullptr;
    QGroupBox* regSmegCheckBox_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QCheckBox* protectionCheckBox_ = nullptr;
};

#endif
