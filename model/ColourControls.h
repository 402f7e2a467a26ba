#ifndef TW_MODEL_COLOURCONTROLS_H
#define TW_MODEL_COLOURCONTROLS_H

#include "model/InstalledRole.h"

#include <QColor>

class QAction;
class QObject;
class QString;
class QToolButton;

// The widgets behind a colour setting (GmColor): its swatch button, the colour dialog and
// the dialog's custom colours.
class ColourControls : public InstalledRole<ColourControls> {
public:
    virtual ~ColourControls() = default;

    // A new swatch button for a colour setting: no parent, no focus, `changeAction` as its
    // default action (so it shows the action's icon), `toolTip` as its tool tip. A
    // container may show it but must take it back out (no parent) before the container
    // is destroyed; the button is deleted with `owner` when it has no parent then.
    virtual QToolButton* newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner) = 0;
    // The modal colour dialog over the main window, opened on `initial`: the colour the
    // user accepted, or an invalid colour when cancelled.
    virtual QColor getColor(const QColor& initial) = 0;
    // The colour dialog's custom colours, shared by every dialog of the run: how many there
    // are, and each by index.
    virtual int customColorCount() const = 0;
    virtual QColor customColor(int index) const = 0;
    virtual void setCustomColor(int index, const QColor& color) = 0;

    // Without widgets: no button (null), the dialog cancelled (an invalid colour), no custom
    // colours (0, an invalid colour, nothing kept).
    static ColourControls& headless();
};

#endif
