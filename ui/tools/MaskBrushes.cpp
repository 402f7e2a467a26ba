/*
 * Keeps the constants of the mask brushes in one table and turns a row into a ready SelectTool.
 * Control runs from a MaskBrushTool constructor to maskBrushIdentity(), which picks the row by the
 * enum value, translates its texts and joins the help from paragraphs, and then on to the
 * SelectTool base with the result. The table holds untranslated literals, so the lookup happens
 * when a brush is made and follows the translators installed at that time. Rows and enumerators
 * must keep the same order, since only the position links them.
 */
#include "ui/tools/MaskBrushes.h"

#include "model/ProductInfo.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/tools/ToolResources.h"

#include <QCoreApplication>

namespace {

// Looks a literal up in the SelectTool context, the one named in the QT_TRANSLATE_NOOP marks
// below. The two must agree: under another context the lookup would find no entry and return the
// English source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("SelectTool", text);
}

// One brush's constants as plain pointers to literals, so that no text is translated until a brush
// is asked for. The rows are filled by position, so a field added or moved here has to be added or
// moved in each row too.
struct BrushRow {
    // One of SelectTool's Keep, Delete, Blend or Erase. The mode after it runs Exact, Local,
    // Global within each status.
    int status;
    int mode;
    // Serves twice: unchanged as the tool's name, and as the lookup key of its translated title.
    const char* name;
    // Goes through translation as well, so a language can assign other keys.
    const char* shortcut;
    const char* icon;
    const char* firstParagraph;
    const char* middleParagraph; // null: none
};

// Shared by the Keep Exact and Delete Exact rows and recognised by its address in
// maskBrushIdentity(), so a row that wants it must point at this constant and not repeat the text.
// A translation has to keep the %1, which is where the product name goes.
const char* const exactBlendNote = QT_TRANSLATE_NOOP(
    "SelectTool",
    "<p>Where <b>Keep</b> and <b>Delete Masks</b> are close to each other, %1 assumes the presence of an edge and "
    "automatically inserts a <b>Blend Mask</b>. The width of the blend mask is determined by the <b>Blend Mask "
    "Width</b> setting in the <b>Edge Blending</b> panel.</p>");
// Shared by the Keep, Delete and Blend Local rows. Erase Local and the Global rows carry their own
// wording on strength.
const char* const localStrengthNote = QT_TRANSLATE_NOOP(
    "SelectTool",
    "<p>The <b>Brush Strength</b> determines how similar neighboring objects need to be before they too will be "
    "covered. Increase the strength to cover more objects.</p>");

using S = SelectTool;

// In the order of MaskBrush.
const BrushRow rows[] = {
    {S::Keep, S::Exact, QT_TRANSLATE_NOOP("SelectTool", "Keep Exact Brush"), QT_TRANSLATE_NOOP("SelectTool", "K"),
     ":images/tool_keep_exact.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paints a <b>Keep Mask</b> over a precise area that will then remain in the "
                                     "final cut-out.</p>"),
     exactBlendNote},
    {S::Keep, S::Local, QT_TRANSLATE_NOOP("SelectTool", "Keep Local Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Shift+K"), ":images/tool_keep_local.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Flood-fills a <b>Keep Mask</b> over objects that will then remain in the "
                                     "final cut-out.</p>"),
     localStrengthNote},
    {S::Keep, S::Global, QT_TRANSLATE_NOOP("SelectTool", "Keep Global Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Ctrl+K"), ":images/tool_keep_global.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Applies a <b>Keep Mask</b> to objects that will then remain in the final "
                                     "cut-out.</p>"),
     QT_TRANSLATE_NOOP("SelectTool",
                       "<p>Paint over objects you want to be kept. Any other objects with similar color and texture "
                       "<b><i>anywhere in the image</i></b> will also be covered by keep mask. The <b>Brush "
                       "Strength</b> determines how similar objects need to be before they too will be covered. "
                       "Increase the strength to cover more objects.</p>")},
    {S::Delete, S::Exact, QT_TRANSLATE_NOOP("SelectTool", "Delete Exact Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "D"), ":images/tool_delete_exact.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paints a <b>Delete Mask</b> over a precise area that will then be removed "
                                     "from the final cut-out.</p>"),
     exactBlendNote},
    {S::Delete, S::Local, QT_TRANSLATE_NOOP("SelectTool", "Delete Local Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Shift+D"), ":images/tool_delete_local.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Flood-fills a <b>Delete Mask</b> over objects that will then be removed "
                                     "from the final cut-out.</p>"),
     localStrengthNote},
    {S::Delete, S::Global, QT_TRANSLATE_NOOP("SelectTool", "Delete Global Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Ctrl+D"), ":images/tool_delete_global.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Applies a <b>Delete Mask</b> to objects that will then be removed from the "
                                     "final cut-out.</p>"),
     QT_TRANSLATE_NOOP("SelectTool",
                       "<p>Paint over objects you want to be deleted. Any other objects with similar color and "
                       "texture <b><i>anywhere in the image</i></b> will also be covered by delete mask. The "
                       "<b>Brush Strength</b> determines how similar objects need to be before they too will be "
                       "covered. Increase the strength to cover more objects.</p>")},
    {S::Blend, S::Exact, QT_TRANSLATE_NOOP("SelectTool", "Blend Exact Brush"), QT_TRANSLATE_NOOP("SelectTool", "B"),
     ":images/tool_complex_exact.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paints a <b>Blend Mask</b> over a precise area that will then be blended in "
                                     "the final cut-out. Blend Mask lies between those areas you want to keep and "
                                     "those you wish to delete.</p>"),
     nullptr},
    {S::Blend, S::Local, QT_TRANSLATE_NOOP("SelectTool", "Blend Local Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Shift+B"), ":images/tool_complex_local.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Flood-fills a <b>Blend Mask</b> over objects that will then be blended in "
                                     "the final cut-out. Blend Mask lies between those areas you want to keep and "
                                     "those you wish to delete.</p>"),
     localStrengthNote},
    {S::Blend, S::Global, QT_TRANSLATE_NOOP("SelectTool", "Blend Global Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Ctrl+B"), ":images/tool_complex_global.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Applies a <b>Blend Mask</b> to objects that will then be blended in the "
                                     "final cut-out. Blend Mask lies between those areas you want to keep and those "
                                     "you wish to delete.</p>"),
     QT_TRANSLATE_NOOP("SelectTool",
                       "<p>Paint over objects you want to be blended. Any other objects with similar color and "
                       "texture <b><i>anywhere in the image</i></b> will also be covered by blend mask. The "
                       "<b>Brush Strength</b> determines how similar objects need to be before they too will be "
                       "covered. Increase the strength to cover more objects.</p>")},
    {S::Erase, S::Exact, QT_TRANSLATE_NOOP("SelectTool", "Erase Exact Brush"), QT_TRANSLATE_NOOP("SelectTool", "E"),
     ":images/tool_erase_exact.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paint over an area of mask you want to erase (i.e., unmask).</p>"), nullptr},
    {S::Erase, S::Local, QT_TRANSLATE_NOOP("SelectTool", "Erase Local Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Shift+E"), ":images/tool_erase_local.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paint over objects already masked that you want to erase.</p>"),
     QT_TRANSLATE_NOOP("SelectTool", "<p>Increase <b>Brush Strength</b> to select neighboring objects of similar "
                                     "color and texture. The greater the <b>Strength</b> the more a selection "
                                     "spreads.</p>")},
    {S::Erase, S::Global, QT_TRANSLATE_NOOP("SelectTool", "Erase Global Brush"),
     QT_TRANSLATE_NOOP("SelectTool", "Ctrl+E"), ":images/tool_erase_global.png",
     QT_TRANSLATE_NOOP("SelectTool", "<p>Paint over objects already masked that you want to erase.</p>"),
     QT_TRANSLATE_NOOP("SelectTool",
                       "<p>Any other objects with similar color and texture <b><i>anywhere in the image</i></b> will "
                       "also have their masks erased. The <b>Brush Strength</b> determines how similar objects in "
                       "the image need to be before they will be selected. The greater the <b>Strength</b> the "
                       "more a selection spreads.</p>")},
};

// Added to the help of all twelve brushes, the erasing ones included.
const char* const considerNote = QT_TRANSLATE_NOOP(
    "SelectTool", "<p><b><i>Consider:</i></b> Protecting your existing masks by checking <b>Protect Masks</b>.</p>");

} // namespace

// Builds the help in a fixed order: first paragraph, middle one if there is one, the note on
// protecting masks, the link. DeleteLocal, for example, has the value 4 and so takes the fifth
// row: Delete, Local, Shift+D, the strength note.
MaskBrushIdentity maskBrushIdentity(MaskBrush brush)
{
    initToolResources(); // the icons
    // The enum value is a bare index with no range check, so the argument has to be one of the
    // declared enumerators. With three modes to a status, BlendGlobal is 2 * 3 + 2 = 8, the ninth
    // row.
    const BrushRow& row = rows[int(brush)];
    QString description = translated(row.firstParagraph);
    // Blend Exact and Erase Exact have none; their first paragraph is followed directly by the
    // closing note.
    if (row.middleParagraph) {
        QString middle = translated(row.middleParagraph);
        // Compares pointers, not characters. The name is filled in after translation because the
        // lookup key contains the %1. The other middle paragraphs have no placeholder, and arg()
        // on them would log a warning.
        if (row.middleParagraph == exactBlendNote)
            middle = middle.arg(ProductInfo::instance().displayName);
        description += middle;
    }
    description += translated(considerNote) + learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Brush_Tools.htm"));
    // The values follow the field order of MaskBrushIdentity. Name and title are both strings, so
    // swapping them would still compile: the name stays the same in all languages, the title is
    // translated.
    return {row.status,          row.mode, QString::fromLatin1(row.name), translated(row.name),
            translated(row.shortcut), QString::fromLatin1(row.icon), description};
}

// Delegates so that the row is looked up and translated once, although the base constructor needs
// several of its fields. The temporary identity lives until the delegated constructor has
// finished, so the reference stays valid there.
MaskBrushTool::MaskBrushTool(const ToolContext& context, MaskBrush brush, QActionGroup* group, QWidget* menu,
                             QWidget* button, ToolOptions* toolOptions)
    : MaskBrushTool(context, maskBrushIdentity(brush), group, menu, button, toolOptions)
{
}

// The icon is loaded here from its path, which is why maskBrushIdentity() has to call
// initToolResources() before it returns.
MaskBrushTool::MaskBrushTool(const ToolContext& context, const MaskBrushIdentity& identity, QActionGroup* group,
                             QWidget* menu, QWidget* button, ToolOptions* toolOptions)
    : SelectTool(context, identity.status, identity.mode, identity.name, identity.title, QIcon(identity.icon),
                 identity.shortcut, identity.description, group, menu, button, toolOptions)
{
}
