#ifndef TW_IO_CUTOUTWRITER_H
#define TW_IO_CUTOUTWRITER_H

#include "io/SafeFileWriting.h"
#include "io/WriteProgress.h"

class TwSourceImage;

// The file formats of a saved cut-out.
enum TwCutoutFormat : qint32 { CutoutPng = 0, CutoutTiff = 1 };

// What a cut-out of a pixel layout becomes in a format. Every 16-bit cut-out keeps its 16
// bits; one on the image-editor host's scale (layout 3) is first copied to the full scale.
enum class TwCutoutEncoding {
    Unsupported, // a layout or format without a writer
    Png8,
    Tiff8,
    Png16,
    Tiff16
};
TwCutoutEncoding twCutoutEncoding(int layout, TwCutoutFormat format);

// Writes the cut-out to `path` in `format` (replacing an existing file only once the new
// one is whole), all rows through one of the program's own writers, so `progress` (when
// given) follows every format and may stop the write. The outcome's reason says what failed.
//
// Only the pixels are read: a command thread's worker may write a cut-out while the holder
// stays alive and no other thread writes its pixels.
TwSaveOutcome twSaveCutout(const TwSourceImage& cutout, const QString& path, TwCutoutFormat format,
                           const TwWriteProgress& progress = {});

#endif
