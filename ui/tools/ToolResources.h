#ifndef TW_UI_TOOLS_TOOLRESOURCES_H
#define TW_UI_TOOLS_TOOLRESOURCES_H

#include <QCursor>
#include <QIcon>
#include <QPoint>
#include <QString>

// Registers the pictures of the tools (tools.qrc: cursors and icons) under ":/images/". The
// layer is a static library, whose resources are linked and registered only when something
// asks for them; every user calls this first. Repeated calls do nothing.
void initToolResources();

// A cursor from one of the tools' one-bit pictures and its mask (resource paths; black is
// set) with its hot spot, registered first; `fallback` when either picture is missing.
QCursor toolCursor(const QString& bitmapPath, const QString& maskPath, QPoint hotSpot, Qt::CursorShape fallback);

// An icon from one of the tools' pictures (a resource path), registered first.
QIcon toolIcon(const QString& path);

#endif
