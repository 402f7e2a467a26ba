#ifndef TW_UI_TOOLS_MASKBRUSHES_H
#define TW_UI_TOOLS_MASKBRUSHES_H

#include "ui/tools/SelectTool.h"

// The twelve brushes of the Brush menu: Keep, Delete, Blend and Erase, each Exact, Local and
// Global. Each is a SelectTool with its constants (maskBrushIdentity): status, mode, name,
// title, shortcut, icon and help.
enum class MaskBrush {
    KeepExact,
    KeepLocal,
    KeepGlobal,
    DeleteExact,
    DeleteLocal,
    DeleteGlobal,
    BlendExact,
    BlendLocal,
    BlendGlobal,
    EraseExact,
    EraseLocal,
    EraseGlobal,
};

// A brush's constants, texts translated.
struct MaskBrushIdentity {
    int status;
    int mode;
    QString name;
    QString title;
    QString shortcut;
    QString icon;
    QString description;
};
MaskBrushIdentity maskBrushIdentity(MaskBrush brush);

// A SelectTool made from a brush's constants.
class MaskBrushTool : public SelectTool {
    Q_OBJECT
public:
    MaskBrushTool(const ToolContext& context, MaskBrush brush, QActionGroup* group, QWidget* menu, QWidget* button,
                  ToolOptions* toolOptions);

private:
    MaskBrushTool(const ToolContext& context, const MaskBrushIdentity& identity, QActionGroup* group, QWidget* menu,
                  QWidget* button, ToolOptions* toolOptions);
};

// Each brush class takes (tool context, action group, menu, button, tool options), as the tool set
// makes it.
#define TW_MASK_BRUSH_CLASS(Class, brush)                                                                              \
    class Class : public MaskBrushTool {                                                                               \
    public:                                                                                                            \
        explicit Class(const ToolContext& context, QActionGroup* group = nullptr, QWidget* menu = nullptr,             \
                       QWidget* button = nullptr, ToolOptions* toolOptions = nullptr)                                  \
            : MaskBrushTool(context, brush, group, menu, button, toolOptions)                                          \
        {                                                                                                              \
        }                                                                                                              \
    };

TW_MASK_BRUSH_CLASS(KeepExactTool, MaskBrush::KeepExact)
TW_MASK_BRUSH_CLASS(KeepLocalTool, MaskBrush::KeepLocal)
TW_MASK_BRUSH_CLASS(KeepGlobalTool, MaskBrush::KeepGlobal)
TW_MASK_BRUSH_CLASS(DeleteExactTool, MaskBrush::DeleteExact)
TW_MASK_BRUSH_CLASS(DeleteLocalTool, MaskBrush::DeleteLocal)
TW_MASK_BRUSH_CLASS(DeleteGlobalTool, MaskBrush::DeleteGlobal)
TW_MASK_BRUSH_CLASS(ComplexExactTool, MaskBrush::BlendExact)
TW_MASK_BRUSH_CLASS(ComplexLocalTool, MaskBrush::BlendLocal)
TW_MASK_BRUSH_CLASS(ComplexGlobalTool, MaskBrush::BlendGlobal)
TW_MASK_BRUSH_CLASS(EraseExactTool, MaskBrush::EraseExact)
TW_MASK_BRUSH_CLASS(EraseLocalTool, MaskBrush::EraseLocal)
TW_MASK_BRUSH_CLASS(EraseGlobalTool, MaskBrush::EraseGlobal)

#undef TW_MASK_BRUSH_CLASS

#endif
