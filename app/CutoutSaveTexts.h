#ifndef TW_APP_CUTOUTSAVETEXTS_H
#define TW_APP_CUTOUTSAVETEXTS_H

#include <QString>

// The application object's texts for the cut-out's Save As dialog, translated in its
// context ("TwApp"); the application object answers its cutoutSaveFilter with the first.

// "Portable Network Graphics (*.png);;Tagged Image File Format (*.tiff)": every entry ends
// in the extension the dialog gives a name typed without one.
QString twCutoutSaveFilter();
// What is added to the source image's base name for the proposed cut-out name ("Cutout").
QString twCutoutNameSuffix();

#endif
