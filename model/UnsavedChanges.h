#ifndef TW_MODEL_UNSAVEDCHANGES_H
#define TW_MODEL_UNSAVEDCHANGES_H

#include "model/InstalledRole.h"

class QString;

// The unsaved-changes question the main window and the file handling ask before the work
// is dropped (opening, loading, reverting, closing an image; leaving the program). Its
// answer also records how the program is being left (the application's exit disposition).
class UnsavedChanges : public InstalledRole<UnsavedChanges> {
public:
    virtual ~UnsavedChanges() = default;

    // Asks under `title` when something would be lost: true when the action may go ahead
    // (nothing would be lost, the work is kept elsewhere, or the user chose to discard it),
    // false when the user cancelled.
    virtual bool confirmDiscard(const QString& title) = 0;
    // Whether confirmDiscard may ask at all: on until Save and Apply hands the work back, on
    // again when that fails.
    virtual bool confirmOnClose() const = 0;
    virtual void setConfirmOnClose(bool confirm) = 0;

    // Without a window: confirmDiscard answers false, the box's default (Cancel); the flag
    // is kept.
    static UnsavedChanges& headless();
};

#endif
