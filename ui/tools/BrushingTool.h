#ifndef TW_UI_TOOLS_BRUSHINGTOOL_H
#define TW_UI_TOOLS_BRUSHINGTOOL_H

#include "ui/tools/GmTool.h"

#include <QPointer>

class BrushSettings;
class Brushing;
class GmBrushing;

// The base of the tools that paint with a round brush (the mask brushes, the brushed patch):
// a left press starts a stroke, moves paint it (with Shift held, a straight line from the
// last painted point that is painted at the release), the release finishes it. Subclasses
// say what a stroke is painted into and what it becomes.
//
// All brushing tools share one brush size, one Strength and the tablet pressure (the static
// members) and one options page: Size and Strength, then each tool's own options in a stack.
// The page is built by the first tool and goes with the last.
class BrushingTool : public GmTool {
    Q_OBJECT
public:
    // The slider's range is 0..sliderMaximum.
    static constexpr int sliderMaximum = 100;

    BrushingTool(const ToolContext& context, const QString& name, const QString& title, const QIcon& icon,
                 const QString& shortcut, const QString& description, QActionGroup* group = nullptr,
                 QWidget* menu = nullptr, QWidget* button = nullptr, ToolOptions* toolOptions = nullptr);
    ~BrushingTool() override;

    // Blank: the canvas draws the brush outline instead.
    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& point) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override;
    // As a press.
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override;
    // Mid-stroke: the stroke is erased and finished (so it makes nothing); else the base's.
    void escape() override;
    bool usesBrush() const override;
    int brushDiameter() const override;
    bool isBrushSliderHeld() const override;
    void setPenPressure(double pressure) override;
    QColor paintColour() const override = 0;
    // With or without an image.
    bool isEnabled() const override;
    // Shows this tool's own options; the Strength row is enabled only when usesStrength.
    void install(GmTool* previous) override;
    // Drops an unfinished stroke.
    void uninstall(GmTool* next) override;

    // This tool's own options, placed beside Size and Strength; called once, by createOptions.
    virtual QWidget* createToolPage() = 0;
    // A left press begins a stroke: leave a stroke in `stroke` ready for beginAt (a new one, or
    // the current one cleared) and return its Brushing.
    virtual Brushing* strokeStarted(const ImagePointF& point) = 0;
    // The stroke ended (release, or Escape after clearing it): hand `stroke` on or delete it,
    // and leave `stroke` null.
    virtual void strokeFinished() = 0;
    // Whether the Strength row applies to this tool.
    virtual bool usesStrength() const;

    // The Brushing of the current stroke, or null.
    Brushing* brushing() const;
    // The shared options page (built by the first call) after adding this tool's own page;
    // each brushing tool calls it once, from its constructor.
    QWidget* createOptions();

    // --- Shared by all brushing tools ---
    // The brush diameter in working-image pixels: the Size box's value, scaled by the pen
    // pressure while a tablet reports it (at least 1); 10 before any options page exists.
    static int brushSize();
    // Sets the Size box (held to 1..400) when it exists, and in every case asks the canvas
    // to redraw the brush outline (GmModel::cursorChanged with a null cursor).
    static void setBrushSize(int size);
    // The pen pressure (0..1) from the canvas's tablet events; a non-zero pressure makes the
    // size follow it until the end of the next stroke.
    static void setPressure(double pressure);
    // While the user holds the size slider (the canvas shows the outline meanwhile).
    static bool isSizeSliderDown();
    // The Strength row's value, 0..7; 0 without the page.
    static int strength();
    // The Clean tool's Strength, 1..20: its row, or the stored value (3 at first) while the
    // Clean tool has no options page. Defined with the Clean tool.
    static int cleanStrength();
    // Sets the Clean tool's row (held to its range), or stores the value held to 1..20.
    static void setCleanStrength(int strength);

    // These settings as the document reaches them (Size, and the Clean tool's Strength),
    // for the program to install.
    static BrushSettings& settings();

    // The size laws of the slider (fine control at small sizes): position s -> size, and size
    // n -> position, for a slider of range 0..maximum.
    static int sizeForSliderPosition(int position, int maximum = sliderMaximum);
    static int sliderPositionForSize(int size, int maximum = sliderMaximum);

signals:
    // The size slider moved the size.
    void brushSizeSliderMoved();

public slots:
    // "]" and "[": about 3 % larger or smaller, at least one pixel.
    void increaseBrushSizeSlot();
    void decreaseBrushSizeSlot();
    void syncBrushSizeFromSlider(int position);
    void syncBrushSizeToSlider(int size);
    // Only receives the Strength row's changes.
    void strengthChangedSlot(int strength);

protected:
    // The stroke being painted, owned by the tool until strokeFinished hands it on; or null.
    GmBrushing* stroke = nullptr;
    const QString sizeLabel;
    const QString strengthLabel;

private:
    // This tool's page in the shared page stack (a guarded pointer, so that tools may go in
    // any order).
    QPointer<QWidget> toolPage_;
};

#endif
