#ifndef TW_IO_SAFEFILEWRITING_H
#define TW_IO_SAFEFILEWRITING_H

#include <QString>

#include <functional>

class QIODevice;

// How writing a file ended.
struct TwSaveOutcome {
    enum Status {
        Saved,
        NotOpened, // the file (or its temporary neighbour) could not be created
        NotWritten, // the content or the final replacement failed; the old file is as it was
        Stopped     // the write was cancelled, or never ran; the old file is as it was
    };
    Status status = Saved;
    QString reason; // the system's or the writer's words, for the session log

    bool saved() const { return status == Saved; }
};

// Writes the file at `path` through QSaveFile: `write` fills the device (answering false,
// with its reason, when it fails), and only when it succeeded and everything reached the
// disk does the new file replace the old one. On any failure the previous file, if any,
// stays as it was and no partial file is left behind.
//
// The device takes every write whole or refuses it; a refused write (a full disk) fails
// the save even when `write` answers true, and its reason is the system's ("No space left
// on device"), not the writer's.
using TwDeviceWriter = std::function<bool(QIODevice& device, QString& reason)>;
TwSaveOutcome twSaveFileSafely(const QString& path, const TwDeviceWriter& write);

#endif
