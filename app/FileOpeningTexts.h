#ifndef TW_APP_FILEOPENINGTEXTS_H
#define TW_APP_FILEOPENINGTEXTS_H

#include "io/RegularFile.h"

#include <QString>

class TwSourceImage;

// What the user is told when a file cannot be opened, an image file gives no picture, or
// only part of one.

// Why a file could not be opened, in plain words.
QString twFileRefusalText(const TwFileRefusal& refusal);

// "Sorry - could not open file %1", the reason in plain words, and for a file of no
// readable kind or a damaged one, the advice to try the image editor's filter, which
// `productName` completes.
QString twUnreadableImageText(const TwSourceImage& image, const QString& productName);

// The file was damaged and the picture opened holds only what could be read of it.
QString twPartlyReadImageText(const QString& path);

#endif
