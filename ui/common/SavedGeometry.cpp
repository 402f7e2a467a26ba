#include "ui/common/SavedGeometry.h"

#include <QDataStream>
#include <QWidget>

namespace {

// Reads a rectangle as QRect streams it (left, top, right, bottom) and tests its edges.
bool readSaneRect(QDataStream& stream)
{
    qint32 edges[4] = {};
    for (qint32& edge : edges)
        stream >> edge;
    for (qint32 edge : edges)
        if (edge < -QWIDGETSIZE_MAX || edge > QWIDGETSIZE_MAX)
            return false;
    return stream.status() == QDataStream::Ok;
}

} // namespace

bool isSafeGeometryBlock(const QByteArray& block)
{
    // The layout QWidget::saveGeometry writes: magic number, major and minor version, frame
    // and normal geometry, screen number, maximized and full-screen flags; from version 2
    // the screen width, from version 3 the client geometry.
    QDataStream stream(block);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    stream >> magic >> major >> minor;
    if (!readSaneRect(stream) || !readSaneRect(stream))
        return false;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    stream >> screen >> maximized >> fullScreen;
    if (major >= 2) {
        qint32 screenWidth = 0;
        stream >> screenWidth;
    }
    if (major >= 3 && !readSaneRect(stream))
        return false;
    return stream.status() == QDataStream::Ok;
}
