/*
 * Puts the help of a patch tool together from translated HTML paragraphs. An opening and a
 * handling paragraph are chosen by kind, and the shared paragraphs and the link go around them in
 * a fixed order.
 */
#include "ui/tools/PatchToolTexts.h"

#include "ui/common/LearnMoreLink.h"

#include <QCoreApplication>

namespace {

// Stands in for QObject::tr(), which free functions do not have, and looks texts up in the
// PatchTools context.
QString tr(const char* text)
{
    return QCoreApplication::translate("PatchTools", text);
}

QString firstParagraph(PatchToolKind kind)
{
    switch (kind) {
    case PatchToolKind::Rectangle:
        return tr("<p>Use Patches where difficult mask selection and complex blending requirements are needed. "
                  "Rectangle Patch creates a rectangular patch in the image.</p>");
    case PatchToolKind::Polygon:
        return tr("<p>Use Patches where difficult mask selection and complex blending requirements are needed. "
                  "Polygon Patch creates a polygonal patch in the image.</p>");
    // Brush leaves the switch for the return below it, so all paths return a text. With no default
    // label, a compiler can warn when a new kind has no case.
    case PatchToolKind::Brush:
        break;
    }
    return tr("<p>Use Patches where difficult mask selection and complex blending requirements are needed. "
              "Patch Brush creates an unconstrained Patch by &lsquo;painting&rsquo; an area in the image.</p>");
}

// Tells how a patch is made and what can be done with it afterwards. The painted kind differs in
// more than the first step: it can be deleted but not moved or reshaped.
QString handling(PatchToolKind kind)
{
    switch (kind) {
    case PatchToolKind::Rectangle:
        return tr("<p>Click and drag to create a Patch. Activate a Patch by clicking on it with the <b>Select "
                  "Tool</b> and deactivate it with Esc. An active Patch can be moved, reshaped by dragging its "
                  "corners and edges, or deleted.</p>");
    case PatchToolKind::Polygon:
        return tr("<p>Click to place each corner of the Patch and double-click to place the last one. Activate "
                  "a Patch by clicking on it with the <b>Select Tool</b> and deactivate it with Esc. An active "
                  "Patch can be moved, reshaped by dragging its corners and edges, or deleted.</p>");
    // As in firstParagraph(), a kind without its own case would get the brush's text.
    case PatchToolKind::Brush:
        break;
    }
    return tr("<p>Paint over an area to create a Patch. Activate a Patch by clicking on it with the <b>Select "
              "Tool</b> and deactivate it with Esc. An active Patch can be deleted; a painted Patch cannot be "
              "reshaped or moved.</p>");
}

} // namespace

// The kind affects only the first and third paragraphs, so a change to the shared ones shows in
// the help of all three tools.
QString patchToolDescription(PatchToolKind kind)
{
    return firstParagraph(kind) +
           tr("<p>Use Patches to:</p><ul><li>apply another set of Edge Finding and Edge Blending options to "
              "part of the image</li><li>analyze and mask part of the image with the Color Workspace</li>"
              "<li>constrain the masking brushes to an area</li><li>protect mask selections from further "
              "changes</li></ul>") +
           handling(kind) +
           tr("<p>Patches work best after a first pass over the image with the masking brushes.</p>") +
           learnMoreLink(QStringLiteral("4-Tarnwick_Tools/Working_with_Regions.htm"));
}
