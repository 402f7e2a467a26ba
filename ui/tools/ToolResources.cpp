/*
 * Hands out cursors and icons after making sure that the pictures behind them are registered.
 */
#include "ui/tools/ToolResources.h"

#include "ui/common/CommonResources.h"

#include <QtGlobal>

void initToolResources()
{
    // The initialiser of a function-local static runs once, on the first call.
    static const bool registered = [] {
        Q_INIT_RESOURCE(tools);
        return true;
    }();
    Q_UNUSED(registered);
}

QCursor toolCursor(const QString& bitmapPath, const QString& maskPath, QPoint hotSpot, Qt::CursorShape fallback)
{
    initToolResources();
    return bitmapCursor(bitmapPath, maskPath, hotSpot, fallback);
}

QIcon toolIcon(const QString& path)
{
    initToolResources();
    return QIcon(path);
}
