#ifndef TW_IO_ENGINEIMAGEDESCRIPTOR_H
#define TW_IO_ENGINEIMAGEDESCRIPTOR_H

#include "engine/api/LmEngine.h"

class QImage;

// The engine's pixel format code of a Qt image: 1 for RGB32 and ARGB32 (four 8-bit
// channels), 0 for Indexed8 (one byte per pixel) and for anything else, so that no caller
// can make the engine read more bytes than an image has.
int twEngineFormatCode(const QImage& image);

// The engine record of a Qt image positioned by its offset: x and y from QImage::offset,
// its size, bytes per line, format code and pixels. All zeros for a null image, which the
// engine refuses.
LmPlacedImage engineImageDescriptor(const QImage& image);

#endif
