#include "ui/tools/ToolResources.h"

#include <QBitmap>
#include <QtGlobal>

void initToolResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tools);
        return true;
    }();
    Q_UNUSED(registered);
}

QCursor bitmapCursor(const QString& bitmapPath, const QString& maskPath, QPoint hotSpot, Qt::CursorShape fallback)
{
    initToolResources();
    const QBitmap bitmap(bitmapPath);
    const QBitmap mask(maskPath);
    if (bitmap.isNull() || mask.isNull())
        return QCursor(fallback);
    return QCursor(bitmap, mask, hotSpot.x(), hotSpot.y());
}

QIcon toolIcon(const QString& path)
{
    initToolResources();
    return QIcon(path);
}
