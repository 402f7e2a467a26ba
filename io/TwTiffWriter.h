#ifndef TW_IO_TWTIFFWRITER_H
#define TW_IO_TWTIFFWRITER_H

#include "io/TwPixelView.h"
#include "io/WriteProgress.h"

#include <QString>

class QIODevice;

// Writes an RGBA TIFF through libtiff to a device that can seek (a file, or bytes in
// memory): one image directory in the host's byte order, uncompressed, samples of a pixel
// together, 8 or 16 bits per sample, orientation top-left, no resolution unit, the fourth
// sample marked as unassociated alpha (the colours are not multiplied by it), libtiff's
// default strip height. The pixels are in the
// memory order B, G, R, A (16-bit samples in the host's byte order); the rows go out
// through one reused row buffer as R, G, B, A.
//
// `progress`, when given, follows the rows and may stop the write.
//
// False, with libtiff's or the device's reason in `error` (when given), when the pixels do
// not fit the depth, the writing fails or it was stopped; the device may then hold part of
// a file.
bool twWriteTiffRgba(QIODevice& device, const TwPixelView& pixels, int bitsPerSample, QString* error = nullptr,
                     const TwWriteProgress& progress = {});

#endif
