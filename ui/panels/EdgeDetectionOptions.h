#ifndef TW_UI_PANELS_EDGEDETECTIONOPTIONS_H
#define TW_UI_PANELS_EDGEDETECTIONOPTIONS_H

#include "app/PersistentWidget.h"
#include "model/EDOs.h"
#include "model/SegmentationStuff.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class GmModel;
class GmRegion;
class QButtonGroup;
class QGroupBox;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class ToolPaletteButton;
class TwSourceImage;

// The edge-finding options of the whole image or of one patch: Number of Edges, Edge Width
// Threshold and, behind the advanced toggle, Edge Contrast and Filter-out Texture, with
// Defaults, Revert and Apply over the four states of the option record (EDOs).
//
// The panel edits the record of the analysis state it is attached to and starts that
// state's analysis on Apply; the document starts the first analysis of every session itself,
// and the panel only shows it. There are two kinds:
//  - the whole image's panel (the Edge Finding window's) follows the whole image: it attaches
//    to it again whenever a session begins, and is unavailable while the active patch is
//    analysed on its own;
//  - a patch's panel (Patch Properties) edits only the patch its window attaches it to, also
//    across new sessions.
//
// The whole image's panel is persistent: it keeps its control values in the settings group
// "EdgeDetectionOptions" from one run to the next while the PersistOptions preference is on;
// with it on at construction those values become the whole image's current ones. A patch's
// panel reads the same settings but never writes them.
class EdgeDetectionOptions : public QWidget {
    Q_OBJECT
public:
    enum Scope { WholeImage, Patch };

    // Attached to the whole image's analysis state of `document` at first.
    EdgeDetectionOptions(GmModel& document, Scope scope);
    // Sets the controls' persist flags from the preference as it is now: the controls, which
    // go after the panel, write their values only when set.
    ~EdgeDetectionOptions() override;

    // Attaches the panel to `state` (null detaches it) and shows its record.
    void setFromSegmentation(SegmentationStuff* state);
    // Attaches the panel to `state` and writes the controls' values into its record's
    // current states (a choice group with nothing checked leaves its value).
    void setSegmentationFromPanel(SegmentationStuff* state);
    // Whether object edges can be shown at the current Number of Edges: below the highest
    // setting, whose tolerance is 1. False without a record.
    bool canShowEdges() const;

    SegmentationStuff* segmentation() const { return state_; }
    EDOs* record() const { return record_; }
    Scope scope() const { return scope_; }
    bool isPersistent() const { return scope_ == WholeImage; }

    // The controls, for the window that holds the panel and for tests.
    QSlider* sensitivitySlider() const { return sensitivitySlider_; }
    QSlider* widthSlider() const { return widthSlider_; }
    QSpinBox* widthSpinBox() const { return widthSpinBox_; }
    QGroupBox* sensitivityBox() const { return sensitivityBox_; }
    QButtonGroup* contrastGroup() const { return contrastGroup_; }
    QButtonGroup* textureGroup() const { return textureGroup_; }
    QWidget* contrastRow() const { return contrastRow_; }
    QWidget* textureRow() const { return textureRow_; }
    QToolButton* defaultsButton() const { return defaultsButton_; }
    QToolButton* revertButton() const { return revertButton_; }
    QToolButton* applyButton() const { return applyButton_; }
    QToolButton* advancedButton() const;

signals:
    // Put record values into the panel's own controls.
    void setSensitivity(int value);
    void setWidth(int value);
    void setEdgeContrastHigh(bool checked);
    void setEdgeContrastMedium(bool checked);
    void setEdgeContrastLow(bool checked);
    void setTextureFilterFine(bool checked);
    void setTextureFilterMedium(bool checked);
    void setTextureFilterCoarse(bool checked);

public slots:
    // Defaults while a value differs from its default; Apply while a value was edited or
    // the state has no analysis finished or on the way; Revert while a value was edited and
    // the state has an analysis of its own. All three off without a record.
    void setEnablednessOfButtons();
    // Keeps the applied values as the fallback of a failing analysis and analyses the
    // current ones.
    void applyValuesSlot();
    // The working-resolution divisor changed: the width keeps its size in image pixels as
    // near as the range allows.
    void resolutionChangedSlot(int oldResolution, int newResolution);
    // Enabled with an image; without one the panel is also detached.
    void imageChangedSlot(const TwSourceImage* image);
    // The whole image's panel is unavailable while the active patch has an analysis of its
    // own; only that panel follows the active patch this way.
    void activeRegionChangedSlot(GmRegion* region);
    // The whole image's panel attaches itself to the whole image again and shows it.
    void sessionHasBegunSlot();
    void revertValuesSlot();
    // The image's defaults become the current values; nothing is analysed.
    void setDefaultsSlot();
    void contrastChanged(int id);
    void textureFilterChanged(int id);
    void widthChangedSlot(int value);
    void sensitivityChangedSlot(int value);
    // Shows or hides the Edge Contrast and Filter-out Texture rows.
    void toggleAdvanced();

private:
    void attach(SegmentationStuff* state);
    void showValues();
    void buildWidthRow(QVBoxLayout* layout);
    void buildSensitivityRow(QVBoxLayout* layout);
    void buildContrastRow(QVBoxLayout* layout);
    void buildTextureRow(QVBoxLayout* layout);
    void buildButtonRow(QVBoxLayout* layout);
    struct ChoiceRow;
    // An exclusive row of three persistent choices, added to `layout`.
    QWidget* buildChoiceRow(QVBoxLayout* layout, const ChoiceRow& row, QButtonGroup*& group,
                            PersistentWidget<QRadioButton, bool>* choices[3]);
    QToolButton* commandButton(const QString& text, const QString& tip, const QString& whatsThis);
    // The persist flag every persistent control gets: the persistent panel while the
    // preference is on.
    bool persistFlag() const;
    void setPersistFlags();

    GmModel& document_;
    QPointer<SegmentationStuff> state_;
    QPointer<EDOs> record_;
    PersistentWidget<QSlider, int>* widthSlider_ = nullptr;
    QSpinBox* widthSpinBox_ = nullptr;
    QGroupBox* sensitivityBox_ = nullptr;
    PersistentWidget<QSlider, int>* sensitivitySlider_ = nullptr;
    PersistentWidget<QRadioButton, bool>* contrastChoices_[3] = {}; // High, Medium, Low
    PersistentWidget<QRadioButton, bool>* textureChoices_[3] = {};  // Coarse, Medium, Fine
    QButtonGroup* contrastGroup_ = nullptr;
    QButtonGroup* textureGroup_ = nullptr;
    QToolButton* defaultsButton_ = nullptr;
    QToolButton* revertButton_ = nullptr;
    QToolButton* applyButton_ = nullptr;
    ToolPaletteButton* advancedButton_ = nullptr;
    Scope scope_;
    QWidget* contrastRow_ = nullptr;
    QWidget* textureRow_ = nullptr;
    QString sensitivityLabel_;
    QString widthLabel_;
    QString contrastLabel_;
    QString textureLabel_;
};

#endif
