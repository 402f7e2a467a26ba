#ifndef TW_UI_PANELS_REGIONBLENDOPTSWIDGET_H
#define TW_UI_PANELS_REGIONBLENDOPTSWIDGET_H

#include "ui/panels/BlendOptsWidget.h"

class QGroupBox;
class QLabel;
class QSlider;
class QToolButton;

// The blending a patch can use instead of the standard one: "Complex Edge Blending" (the
// Membrane method, with its Edge Smoothness) and "Complex Hair Blending" (the palette method,
// with a Keep and a Delete palette size), which exclude each other, and a Preview button
// that previews the cut-out in the active patch. It edits the active record and keeps
// nothing in the settings but the hair method's speed warning.
//
// A slider position p (0..99) stands for p x 0.01010101 (99 is exactly 1.0); a value v
// shows at position trunc(v x 99 + 0.5), held to 0..99.
class RegionBlendOptsWidget : public BlendOptsWidget {
    Q_OBJECT
public:
    // Not built yet: the creator calls init(). The speed warning shows over `boxParent`.
    explicit RegionBlendOptsWidget(GmModel& document, QWidget* boxParent = nullptr);

    void load(BlendOpts* record) override;
    void restore(BlendOpts* record) override;
    void build(QBoxLayout* layout) override;

    static float sliderValue(int position);
    // A value that is not a number shows as the record default 0.5.
    static int sliderPosition(float value);

    // The hair method's speed warning, unless the user asked not to be told again (the
    // setting "BlendingOptions/" + `title` + "SpeedWarning").
    void speedWarning(const QString& title);
    static QString speedWarningKey(const QString& title);

    QGroupBox* membraneGroup() const { return membraneGroup_; }
    QGroupBox* choicesGroup() const { return choicesGroup_; }
    QSlider* membrane1Slider() const { return membrane1Slider_; }
    QSlider* choices1Slider() const { return choices1Slider_; }
    QSlider* choices2Slider() const { return choices2Slider_; }
    QLabel* membrane1Label() const { return membrane1Label_; }
    QLabel* choices1Label() const { return choices1Label_; }
    QLabel* choices2Label() const { return choices2Label_; }
    QToolButton* previewButton() const { return previewButton_; }

signals:
    // Whether the standard blending applies: neither complex method is on.
    void enableStandardBlending(bool enabled);

public slots:
    void choicesClickedSlot(bool on);
    void choices1ChangedSlot(int position);
    void choices2ChangedSlot(int position);
    void membraneClickedSlot(bool on);
    void membrane1ChangedSlot(int position);

private:
    // The active patch's record, the whole image's without one.
    BlendOpts& activeRecord() const;
    // Both switches from the active record, then the standard blending's state.
    void showMethods(const BlendOpts& record);
    static void setSliderLabel(QLabel* label, const QString& title, int position);
    QGroupBox* methodGroup(const QString& title, const QString& whatsThis);
    QSlider* sliderRow(QBoxLayout* column, const QString& left, const QString& right, const QString& toolTip);
    QString membraneWhatsThis() const;
    QString choicesWhatsThis() const;

    QWidget* boxParent_;
    QGroupBox* choicesGroup_ = nullptr;
    QLabel* choices1Label_ = nullptr;
    QSlider* choices1Slider_ = nullptr;
    QLabel* choices2Label_ = nullptr;
    QSlider* choices2Slider_ = nullptr;
    QGroupBox* membraneGroup_ = nullptr;
    QLabel* membrane1Label_ = nullptr;
    QSlider* membrane1Slider_ = nullptr;
    QToolButton* previewButton_ = nullptr;
    QString choices1Text_;
    QString choices2Text_;
    QString membrane1Text_;
    QString choicesTitle_;
    QString membraneTitle_;
};

#endif
