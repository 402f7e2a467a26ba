#ifndef TW_UI_COMMON_SAVEDGEOMETRY_H
#define TW_UI_COMMON_SAVEDGEOMETRY_H

#include <QByteArray>

// Whether a window geometry block read from the settings may be handed to
// QWidget::restoreGeometry. Qt's reader takes whatever a truncated block leaves unread as
// zeros and applies rectangles whose edges are anywhere in the int range, beyond which a
// widget's width and height overflow. A block passes when it holds every field its format
// version names and every rectangle in it lies within the widget size limit.
bool isSafeGeometryBlock(const QByteArray& block);

#endif
