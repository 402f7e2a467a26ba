#ifndef TW_UI_COMMON_COMMONRESOURCES_H
#define TW_UI_COMMON_COMMONRESOURCES_H

#include <QCursor>
#include <QPoint>
#include <QString>

// Registers the pictures that several parts of the window share (common.qrc: the hand
// cursors of the navigator and the Hand Tool) under ":/images/". The layer is a static
// library, whose resources are linked and registered only when something asks for them;
// repeated calls do nothing.
void initCommonResources();

// A cursor from a one-bit picture and its mask (resource paths, registered by the caller;
// black is set) with its hot spot; `fallback` when either picture is missing.
QCursor bitmapCursor(const QString& bitmapPath, const QString& maskPath, QPoint hotSpot, Qt::CursorShape fallback);

// One of the hands ("handpoint", "handopen", "handgrab") with its hot spot.
QCursor handCursor(const char* name, QPoint hotSpot, Qt::CursorShape fallback);

#endif
