#ifndef TW_UI_TOOLS_SELECTTOOL_H
#define TW_UI_TOOLS_SELECTTOOL_H

#include "ui/tools/BrushingTool.h"

#include "app/PersistentWidget.h"

#include <QPointer>

class GmRegion;

// A mask brush: each finished stroke becomes one engine selection (LmCmdSelect) that gives
// the brush's status (Keep, Delete, Blend, or unassigned for Erase) to the pixels under it,
// exactly (Exact) or following the objects the analysis found near the stroke (Local) or
// anywhere (Global). Statuses whose Protect box is on are left as they are.
//
// A stroke that starts outside the active patch drops the patch for the stroke and makes it
// active again when the stroke ends, however it ends.
class SelectTool : public BrushingTool {
    Q_OBJECT
public:
    // The pixel statuses the brushes paint (LmPixelStatus values).
    enum Status { Erase = 1, Keep = 2, Delete = 4, Blend = 8 };
    enum BrushMode { Exact = 0, Local = 1, Global = 2 };

    // The brush's identity (its constants), then what GmTool takes. Builds the options page.
    SelectTool(const ToolContext& context, int status, int mode, const QString& name, const QString& title,
               const QIcon& icon, const QString& shortcut, const QString& description, QActionGroup* group,
               QWidget* menu, QWidget* button, ToolOptions* toolOptions);

    int status() const { return status_; }
    int mode() const { return mode_; }
    // A status may be changed when its Protect box is missing or off.
    bool keepChangeable() const;
    bool deleteChangeable() const;
    bool blendChangeable() const;
    bool needsAnalysis() const { return mode_ != Exact; }
    // The statuses a stroke may change: unassigned always, and each unprotected class.
    int changeMask() const;

    // The brush's colour setting at each call (a changed preference shows at once); gray for
    // the Erase brushes.
    QColor paintColour() const override;
    QColor outlineColour() const override;
    // An image is open and, for Local and Global, the analysis that applies (the active
    // patch's own, else the whole image's) is present or running.
    bool isEnabled() const override;
    // The active patch or forced edge shows its edges; the others plainly.
    int targetDrawStyle(const ArrowTarget* target) const override;
    bool usesStrength() const override;
    // Ends a stroke in progress as an empty one would: the patch it dropped is active again.
    void uninstall(GmTool* next) override;

    QWidget* createToolPage() override;
    Brushing* strokeStarted(const ImagePointF& point) override;
    void strokeFinished() override;

public slots:
    // Only receive the Protect boxes' changes (the boxes are read at each stroke).
    void protectKeepChangedSlot(int state);
    void protectDeleteChangedSlot(int state);
    void protectComplexChangedSlot(int state);

private:
    using ProtectBox = PersistentWidget<QCheckBox, bool>;

    ProtectBox* newProtectBox(const QString& key, const QString& word);
    // Makes the patch dropped at the stroke's start active again, unless it has left the
    // document meanwhile, and forgets it.
    void restoreSavedRegion();

    QPointer<ProtectBox> protectKeep_;
    QPointer<ProtectBox> protectDelete_;
    QPointer<ProtectBox> protectBlend_;
    const int status_;
    const int mode_;
    // The patch strokeStarted dropped; guarded, since the patch may be deleted mid-stroke.
    QPointer<GmRegion> savedRegion_;
};

#endif
