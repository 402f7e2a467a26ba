#ifndef TW_IO_EXIFORIENTATION_H
#define TW_IO_EXIFORIENTATION_H

class QIODevice;
class QImage;
class QString;

// Turns or mirrors an image just decoded from `file` (open for reading; `name` names it in
// the reader's messages) upright by the EXIF orientation of the file. A file whose EXIF
// block has no Orientation tag, that has no EXIF block or that is no JPEG leaves the image as
// it is, whatever an earlier file held. Orientations 5 to 8 swap the width and the height.
// Uses the process-wide JPEG reader: GUI thread only.
void applyExifOrientation(QIODevice& file, const QString& name, QImage& image);

#endif
