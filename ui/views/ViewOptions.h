#ifndef TW_UI_VIEWS_VIEWOPTIONS_H
#define TW_UI_VIEWS_VIEWOPTIONS_H

#include "app/PersistentWidget.h"

#include <QMap>
#include <QString>
#include <QWidget>

class GmModel;
class QHBoxLayout;
class QLabel;

// The strip of view controls the main window shows in its status bar: Show Object Edges,
// Mask Opacity with its percentage, and the Workspace Resolution ratio. One per program; the
// canvas reads the opacity and the edge switch through it, and the main window hands them
// down to the document. The three controls keep their values across runs in the settings
// group "ViewOptions" (Show Object Edges as the user chose it, whether or not edges could be
// shown at the end); the resolution only while the PersistOptions preference is on.
class ViewOptions : public QWidget {
    Q_OBJECT
public:
    // Reads and sets the working resolution of `document`, which outlives the strip.
    explicit ViewOptions(GmModel& document, QWidget* parent = nullptr);
    ~ViewOptions() override;

    // The one panel, once its construction has finished; null before.
    static ViewOptions* instance();

    // The mask opacity, 0 at the slider's minimum to 1 at its maximum; 0.5 while there is no
    // panel.
    static double maskOpacity();
    // Whether Show Object Edges is checked; false while there is no panel.
    static bool showVectorEdgesChecked();

    QSlider* opacitySlider() const { return opacitySlider_; }
    QCheckBox* edgesBox() const { return edgesBox_; }
    QComboBox* resolutionBox() const { return resolutionBox_; }
    QLabel* opacityLabel() const { return opacityLabel_; }

    // Enables or disables the opacity slider and its label.
    void setControlsEnabled(bool enabled);

signals:
    // A view option changed: the image is to be repainted.
    void modified();
    // The user toggled Show Object Edges.
    void showVectorEdges(bool show);
    // The opacity slider moved.
    void opacityChanged(int value);

public slots:
    // The user's choice of Show Object Edges made elsewhere (the menu entry, F2, Revert
    // Mask): the box shows it while it is enabled; no signal reports it as a click.
    void setShowVectorEdges(bool show);
    // Disabled, Show Object Edges is unchecked; enabled, it shows the user's choice, which
    // being disabled never changes.
    void setShowVectorEdgesEnabled(bool enable);
    // The document's working resolution changed: the box shows the new ratio.
    void syncResolutionSlot(int oldResolution, int newResolution);
    // The box's ratio was chosen: the document takes its divisor. Texts that are no ratio
    // are ignored.
    void changeResolutionSlot(const QString& text);
    // The user clicked the box: this is the choice from now on.
    void showVectorEdgesSlot(bool show);
    void updateMaskLabel(int value);

private:
    void buildEdgesGroup();
    void buildOpacityGroup();
    void buildResolutionGroup();
    void addSeparator();
    QString maskLabelText(int value) const;
    // Selects the ratio of the document's current divisor.
    void showDocumentResolution();

    GmModel& document_;
    QHBoxLayout* layout_;
    PersistentWidget<QSlider, int>* opacitySlider_ = nullptr;
    PersistentWidget<QCheckBox, bool>* edgesBox_ = nullptr;
    PersistentWidget<QComboBox, QString>* resolutionBox_ = nullptr;
    QMap<QString, int> resolutionMap_;
    QLabel* opacityLabel_ = nullptr;
    // Whether the user wants the object edges shown: what the box shows while enabled, and
    // what is stored for the next run.
    bool edgesChoice_ = true;
};

#endif
