#ifndef TW_IO_TWPNGWRITER_H
#define TW_IO_TWPNGWRITER_H

#include "io/TwPixelView.h"

#include <QString>

class QIODevice;

// Writes an RGBA PNG (colour type 6, no interlace, only the required chunks) through
// libpng to any device: a file, or bytes in memory. The pixels are in the memory order
// B, G, R, A: four bytes each for bit depth 8, four 16-bit samples in the host's byte order
// for bit depth 16. The rows go out through one reused row buffer in the file's order
// R, G, B, A, 16-bit samples big-endian. The compression favours speed: a 16-bit photograph
// of four megapixels is written in a fraction of a second.
//
// False, with libpng's or the device's reason in `error` (when given), when the pixels do
// not fit the depth or the writing fails; the device may then hold part of a file.
bool twWritePngRgba(QIODevice& device, const TwPixelView& pixels, int bitDepth, QString* error = nullptr);

#endif
