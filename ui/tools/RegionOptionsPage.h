#ifndef TW_UI_TOOLS_REGIONOPTIONSPAGE_H
#define TW_UI_TOOLS_REGIONOPTIONSPAGE_H

class QWidget;

// The one empty options page that the tools without options (the patch tools) show: a
// vertical box holding only a stretch. Made on first use; made again should a tool that showed
// it have deleted it.
QWidget* regionOptionsPage();

#endif
