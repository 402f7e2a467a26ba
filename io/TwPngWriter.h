#ifndef TW_IO_TWPNGWRITER_H
#define TW_IO_TWPNGWRITER_H

#include "io/TwPixelView.h"
#include "io/WriteProgress.h"

#include <QString>

class QIODevice;

// How a PNG is compressed: zlib's level and strategy, and the row filters libpng may use
// (PNG_FILTER_* bits).
struct TwPngCompression {
    int level;
    int strategy;
    int filters;
};

// The compression of cut-outs and of the images inside projects, at both depths: the Paeth
// filter with zlib's quickest level and its run-length strategy. bench_cutout_compression
// measured every level, strategy and filter on 8-bit cut-outs: at 4 megapixels it writes a
// file no larger than Qt's writer at its default in a fifth of the time (Qt's strongest
// level took 40 s), and at 40 megapixels half the size of the Sub filter for the same time,
// in a few seconds; the adaptive filter search costs twice as long for a larger file.
// 16-bit photographs come out as small as with the Sub filter, a little faster.
extern const TwPngCompression kTwPngCompression;

// Writes an RGBA PNG (colour type 6, no interlace, only the required chunks) through
// libpng to any device: a file, or bytes in memory. The pixels are in the memory order
// B, G, R, A: four bytes each for bit depth 8, four 16-bit samples in the host's byte order
// for bit depth 16. The rows go out through one reused row buffer in the file's order
// R, G, B, A, 16-bit samples big-endian, compressed as `compression` says.
//
// `progress`, when given, follows the rows and may stop the write.
//
// False, with libpng's or the device's reason in `error` (when given), when the pixels do
// not fit the depth, the writing fails or it was stopped; the device may then hold part of
// a file.
bool twWritePngRgba(QIODevice& device, const TwPixelView& pixels, int bitDepth, QString* error = nullptr,
                    const TwWriteProgress& progress = {}, const TwPngCompression& compression = kTwPngCompression);

#endif
