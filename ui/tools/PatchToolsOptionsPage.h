#ifndef TW_UI_TOOLS_PATCHTOOLSOPTIONSPAGE_H
#define TW_UI_TOOLS_PATCHTOOLSOPTIONSPAGE_H

class QWidget;

// The options page the rectangle and polygon patch tools and the cut-out preview tool share:
// an empty page (a patch's settings live in the patch panels). Made on the first call; the
// first of those tools to be destroyed deletes it, and a later call makes another.
QWidget* patchToolsOptionsPage();

#endif
