/*
 * Builds cursors from a one-bit picture and its mask: handCursor() forms both resource paths from
 * a name, and bitmapCursor() loads them or falls back to a standard shape.
 */
#include "ui/common/CommonResources.h"

#include <QBitmap>
#include <QtGlobal>

void initCommonResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(common);
        return true;
    }();
    Q_UNUSED(registered);
}

QCursor bitmapCursor(const QString& bitmapPath, const QString& maskPath, QPoint hotSpot, Qt::CursorShape fallback)
{
    const QBitmap bitmap(bitmapPath);
    const QBitmap mask(maskPath);
    if (bitmap.isNull() || mask.isNull())
        return QCursor(fallback);
    return QCursor(bitmap, mask, hotSpot.x(), hotSpot.y());
}

QCursor handCursor(const char* name, QPoint hotSpot, Qt::CursorShape fallback)
{
    // Must come before the loading: unregistered paths give null bitmaps and so the fallback.
    initCommonResources();
    return bitmapCursor(QStringLiteral(":/images/curs_data_%1.png").arg(QLatin1String(name)),
                        QStringLiteral(":/images/curs_mask_%1.png").arg(QLatin1String(name)), hotSpot, fallback);
}
