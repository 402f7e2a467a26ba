#ifndef TW_IO_REGULARFILE_H
#define TW_IO_REGULARFILE_H

#include <QString>

class QFile;

// Why a file named from outside (an image, a project, a control file, the plug-in's PNG)
// could not be opened for reading.
struct TwFileRefusal {
    enum Kind {
        None,
        NotFound,     // nothing of that name, or a folder on the way is missing
        NoPermission, // the user may not read it
        NotAFile,     // a folder, a device, a named pipe or a socket
        CannotOpen    // any other failure of the system; `reason` says which
    };
    Kind kind = None;
    QString reason; // the system's words, for the session log

    explicit operator bool() const { return kind != None; }
};

// Opens `path` read-only into `file` only when it is a regular file, so that reading it
// ends at the end of its bytes: a named pipe could block the program for good, and a
// device such as /dev/zero could be read for ever.
//
// Nothing but a regular file is ever opened: the kind is looked up first (a device is not
// even opened), then the file is opened without blocking, so a named pipe swapped in
// meanwhile cannot hold the open up, and checked again through the open descriptor, which
// is what is read afterwards; only then do reads block again. The file's size is fixed by
// what the descriptor says at that moment.
//
// `file` must be closed; it is left closed when the refusal says why.
TwFileRefusal twOpenRegularFile(QFile& file, const QString& path);

#endif
