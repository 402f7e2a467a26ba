/*
 * Turns a cut-out's pixel layout and the requested file format into one encoding, then writes the
 * file with it. Cut-outs that are invalid or have no encoding are turned away before the save
 * starts. Host-scale 16-bit pixels are first copied to full scale, and the chosen PNG or TIFF
 * writer runs inside the callback given to twSaveFileSafely.
 */
#include "io/CutoutWriter.h"

#include "engine/api/LmEngine.h"
#include "io/TwPngWriter.h"
#include "io/TwSourceImage.h"
#include "io/TwTiffWriter.h"

#include <memory>

TwCutoutEncoding twCutoutEncoding(int layout, TwCutoutFormat format)
{
    // Needed because the choices below take every format other than TIFF as PNG.
    if (format != CutoutPng && format != CutoutTiff)
        return TwCutoutEncoding::Unsupported;
    switch (layout) {
    case LmFormatRgba8:
        return format == CutoutTiff ? TwCutoutEncoding::Tiff8 : TwCutoutEncoding::Png8;
    case LmFormatRgba16:
    case LmFormatRgba16Half:
        return format == CutoutTiff ? TwCutoutEncoding::Tiff16 : TwCutoutEncoding::Png16;
    default:
        return TwCutoutEncoding::Unsupported;
    }
}

TwSaveOutcome twSaveCutout(const TwSourceImage& cutout, const QString& path, TwCutoutFormat format,
                           const TwWriteProgress& progress)
{
    const TwCutoutEncoding encoding = twCutoutEncoding(cutout.layout(), format);
    if (!cutout.isValid() || encoding == TwCutoutEncoding::Unsupported)
        return {TwSaveOutcome::NotWritten, QStringLiteral("no cut-out of a layout that can be written")};

    // The full-scale copy of a host-scale cut-out lives until the file is written.
    std::unique_ptr<TwSourceImage> fullScale;
    const TwSourceImage* written = &cutout;
    // The encoding chosen from the original layout still holds for the copy, since both 16-bit
    // layouts map to the same one.
    if (cutout.layout() == LmFormatRgba16Half) {
        fullScale = std::make_unique<TwSourceImage>(cutout, LmFormatRgba16);
        // Returns before twSaveFileSafely is called, so a failed copy never reaches the target
        // path.
        if (!fullScale->isValid())
            return {TwSaveOutcome::NotWritten, QStringLiteral("out of memory for the full-scale copy")};
        written = fullScale.get();
    }
    return twSaveFileSafely(path, [&](QIODevice& device, QString& reason) {
        switch (encoding) {
        case TwCutoutEncoding::Png8:
            return twWritePngRgba(device, written->view8(), 8, &reason, progress);
        case TwCutoutEncoding::Tiff8:
            return twWriteTiffRgba(device, written->view8(), 8, &reason, progress);
        case TwCutoutEncoding::Png16:
            return twWritePngRgba(device, written->view16(), 16, &reason, progress);
        case TwCutoutEncoding::Tiff16:
            return twWriteTiffRgba(device, written->view16(), 16, &reason, progress);
        // Already refused above; listed so that the switch covers each encoding.
        case TwCutoutEncoding::Unsupported:
            break;
        }
        return false;
    });
}
