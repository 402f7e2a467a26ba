#ifndef TW_UI_PANELS_COMMONBLENDOPTSWIDGET_H
#define TW_UI_PANELS_COMMONBLENDOPTSWIDGET_H

#include "app/PersistentWidget.h"
#include "ui/panels/BlendOptsWidget.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class TwSourceImage;

// The standard blending of the whole image (inside the Edge Blending window) or of the
// active patch (inside Patch Properties): "Blend Mask Width", the width of the Blend band a
// stroke lays where Keep meets Delete, chosen among four widths; "Intelligent Blending", the
// Feather to Smart ratio on a slider of nine positions (ratio 1 - position / 8); and, for a
// patch, "Use setting from entire image", which makes the patch follow the whole image's
// ratio.
//
// The whole-image panel announces every ratio it writes through
// GmModel::imageBlendRatioChanged; the patch panel, hearing it, rewrites the following
// patches. A move of the patch's own slider ends the patch's following; a move that the
// whole-image slider drives keeps it.
//
// The whole-image panel keeps its controls in the settings ("BlendingOptions/BlendMaskWidth"
// holds the untranslated width name, "BlendingOptions/IntelligentBlending" the slider
// position) while "PersistOptions" is on.
class CommonBlendOptsWidget : public BlendOptsWidget {
    Q_OBJECT
public:
    // The whole-image panel is (true, true, true), the patch panel (false, false, true).
    CommonBlendOptsWidget(GmModel& document, bool persistent, bool wholeImage, bool withWidthRow);
    ~CommonBlendOptsWidget() override;

    void load(BlendOpts* record) override;
    void restore(BlendOpts* record) override;
    void build(QBoxLayout* layout) override;

    bool editsWholeImage() const { return wholeImage_; }
    QWidget* widthRow() const { return widthRow_; }
    QComboBox* widthCombo() const { return widthCombo_; }
    QSlider* ratioSlider() const { return ratioSlider_; }
    QGroupBox* ratioGroup() const { return ratioGroup_; }
    QCheckBox* trackImageBox() const { return trackImageBox_; }

    // The four widths and their untranslated names ("None", "Thin", "Medium", "Thick").
    static const QList<float>& widths();
    static const QStringList& widthNames();
    // The entry whose width is nearest `width` (a tie keeps the earlier entry); Medium, the
    // record default, for a width that is not a number.
    static int nearestWidthIndex(float width);
    // The slider position showing `ratio`, within 0..8; a ratio that is not a number shows
    // as the record default 0.2.
    static int ratioPosition(float ratio);
    static float ratioAt(int position);

public slots:
    // A width chosen by the user.
    void autoBlueWidthChangedSlot(int index);
    void blendRatioChangedBySliderSlot(int position);
    // "Use setting from entire image" clicked (patch panel).
    void useBlendRatioFromImageSlot(bool on);
    // The whole image's ratio changed: following patches take it.
    void imageBlendRatioChangedSlot(float ratio);
    // Greys the Intelligent Blending box while a complex method is on.
    void enableStandardBlendingSlot(bool enabled);
    void imageChangedSlot(const TwSourceImage* image);

private:
    // The record this panel writes: the whole image's, or the active one.
    BlendOpts* editedRecord() const;
    // The entry a stored width text names: an untranslated name or the current language's
    // label; Thin for anything else.
    int storedWidthIndex(const QString& stored) const;
    void setBoxTitle(int position);
    QString widthWhatsThis() const;
    QString ratioWhatsThis() const;

    bool wholeImage_;
    bool withWidthRow_;
    QString widthName_;
    QString widthTitle_;
    QString ratioName_;
    QString ratioTitle_;
    QWidget* widthRow_ = nullptr;
    PersistentWidget<QComboBox, QString>* widthCombo_ = nullptr;
    QStringList widthLabels_;
    PersistentWidget<QSlider, int>* ratioSlider_ = nullptr;
    QStringList ratioLabels_;
    QGroupBox* ratioGroup_ = nullptr;
    QCheckBox* trackImageBox_ = nullptr;
    QHBoxLayout* trackRow_ = nullptr;
    // Set while the panel shows a record, so slider moves it makes are not the user's.
    bool loading_ = false;

    // Set while the whole-image slider drives the patch panels (shared by all panels).
    static bool imageSliderMoving_;
};

#endif
