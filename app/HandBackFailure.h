#ifndef TW_APP_HANDBACKFAILURE_H
#define TW_APP_HANDBACKFAILURE_H

#include <QString>

class TwSourceImage;

// What the user is told when the image editor cannot have the cut-out back, through the
// application's dialogs (UserDialogs): the work is never lost without a word.

// Shown as soon as the window is up when the hand-back can be seen to fail already: why, and
// that the cut-out can still be saved to a file.
void warnThatTheResultCannotGoBack(const QString& reason);

// When the hand-back failed at the end: why, then the cut-out's Save As dialog, starting at
// `proposal`, until the cut-out is saved or the user cancels (a failed save is said and the
// dialog asked again). True when it was saved.
bool offerToSaveTheResult(const TwSourceImage& cutout, const QString& reason, const QString& proposal);

#endif
