#ifndef TW_UI_COLOURWORKSPACE_COLOURWORKSPACE_H
#define TW_UI_COLOURWORKSPACE_COLOURWORKSPACE_H

#include "ui_ColourWorkspace.h"

#include "model/GmModel.h"
#include "ui/common/GmSubWindow.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include <array>

class ColourWorkspaceSelectTool;
class CWSMouseEventFilter;
class GmRegion;
class GmTool;
class QMenu;
class QSlider;
class TwSourceImage;

// The floating "Color Workspace" panel: the colours of the working image (or of the active
// patch) as a histogram or a colour map in its ColourDisplay, the channel choosers, the
// resolution slider, the four view toggles that pick which mask statuses take part, and the
// four buckets that give the highlighted pixels a status in one undoable select command.
//
// It opens when the Color Sampler becomes current or a patch is activated, closes when both
// are gone, and leaves the sampler for the tool used before it when it is hidden. Nothing
// is kept between runs but its geometry. GUI thread only.
Q_MOC_INCLUDE("model/GmRegion.h")

class ColourWorkspace : public GmSubWindow, public Ui::ColourWorkspace {
    Q_OBJECT
public:
    enum ViewToggle { ViewUnassigned = 0, ViewKeep = 1, ViewDrop = 2, ViewBlend = 3 };

    // Shows the colours of `document`, which outlives the panel.
    ColourWorkspace(GmModel& document, QWidget* parent, QWidget* actionHolder, const QString& shortcut);
    ~ColourWorkspace() override;

    bool floatsByDefault() const override { return true; }
    int viewTabs() const override;
    bool restoresOpenState() const override { return false; }

    ColourDisplay* colourDisplay() const { return colourDisplay_; }
    ColourWorkspaceSelectTool* selectTool() const;
    CWSMouseEventFilter* mouseFilter() const { return mouseFilter_; }
    const QStringList& channelNames() const { return channelNames_; }
    // The working image the buckets size their stroke by; null without an image.
    const QImage& workingImage() const { return image_; }
    // A view toggle's icons: as the form loaded it, and crossed out.
    QIcon viewIcon(int toggle, bool on) const { return on ? viewIconsOn_[size_t(toggle)] : viewIconsOff_[size_t(toggle)]; }

    // Binds the Color Sampler: its picks go to the display, and a press on the display makes it
    // current. A tool bound before loses both connections.
    void setSelectTool(ColourWorkspaceSelectTool* tool);
    // Gives `other` the resolution slider's range and value and keeps the two in step.
    void linkResolutionSlider(QSlider* other);

    // The channel menu of an axis, with `current` checked; entries carry their channel as data.
    QMenu* createChannelMenu(int current, QWidget* parent) const;
    // Makes `chosen` the channel of one axis; the other axis keeps its channel when it is
    // another of the same family, else takes the family's default partner. A change clears
    // the selection; choosing the current channel changes nothing.
    void chooseChannel(Qt::Orientation axis, int chosen);
    // The partner kept or given to the other axis when `chosen` is picked for one.
    static int partnerChannel(int chosen, int partner);

public slots:
    void opacityChanged(int value);
    void imageChanged(const TwSourceImage* source);
    void statusImageChanged(const QImage* statusImage);
    void regionChanged(GmRegion* region, GmModel::Permanence permanence);
    void modeChanged();
    void selectModeChanged() {}
    void statusesViewedChanged(bool checked);
    // Opens or closes the panel by the current tool and the active patch.
    void updateVisibilitySlot();
    void updateVisibilitySlot(GmRegion* region, GmModel::Permanence permanence);
    void chooseHorizontalAxis();
    void chooseVerticalAxis();
    void colourBitsChanged(int bits);
    void toUnassigned();
    void toKeep();
    void toDrop();
    void toBlend();
    // Gives the highlighted pixels `status` (1 unassigned, 2 Keep, 4 Delete, 8 Blend) in one
    // select command, after the running highlight pass has finished, and clears the selection.
    // Nothing happens without an image or a highlight.
    void goTo(int status);
    // The buckets are enabled exactly while the display holds a highlight.
    void updateReassignmentButtons();
    void viewUnassignedChangedSlot(bool on);
    void viewKeepChangedSlot(bool on);
    void viewDropChangedSlot(bool on);
    void viewBlendChangedSlot(bool on);
    void setAutoBlend(bool on);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildViewIcons();
    void setHelpTexts();
    void connectSignals();
    void setUpAxes();
    void installMouseFilter();
    void setCursors();
    void chooseAxis(Qt::Orientation axis, QToolButton* chooser);
    void setViewIcon(int toggle, bool on);
    void repaintAll();

    GmModel& document_;
    QWidget* content_ = nullptr;
    QImage image_;
    QPointer<ColourWorkspaceSelectTool> selectTool_;
    QStringList channelNames_;
    std::array<QIcon, 4> viewIconsOn_;
    std::array<QIcon, 4> viewIconsOff_;
    CWSMouseEventFilter* mouseFilter_ = nullptr;
};

#endif
