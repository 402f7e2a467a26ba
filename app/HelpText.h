#ifndef TW_APP_HELPTEXT_H
#define TW_APP_HELPTEXT_H

#include <QString>

class QKeySequence;

// Help texts (what's-this texts, rich text) as the Tip window, the main window and the view
// tabs show them.

// Adds the shortcut, in portable text, in brackets at the end of the first paragraph:
// " (Ctrl+T)" just before the first "</p>" (found in this exact case). False, leaving the
// text as it is, when the shortcut is empty or the text has no "</p>".
bool appendShortcutToTip(QString& text, const QKeySequence& shortcut);

// The text as the Tip window shows it: lists flattened into bullet lines inside the
// surrounding paragraph, and a space after every italic run. Tags are matched in any case.
QString rewriteHelpText(QString text);

#endif
