#ifndef TW_MODEL_SHAPEHANDLE_H
#define TW_MODEL_SHAPEHANDLE_H

#include <QPointF>

class ArrowTarget;

// What `Shape::handleAt` finds under a point, carried through a handle drag.
struct ShapeHandle {
    enum Kind {
        None = 0,
        Vertex = 1, // a polygon vertex or a rectangle corner
        Edge = 2,   // the outline
        Inside = 3, // the interior
    };
    int kind = None;
    int index = 0;       // the vertex or corner for Vertex
    QPointF point;       // where the handle was found; a polygon drag keeps its last point here
    QPointF offset;      // set by beginHandle: the press point minus what was grabbed
    Qt::CursorShape cursor = Qt::ArrowCursor;
    ArrowTarget* target = nullptr; // filled by the caller
};

#endif
