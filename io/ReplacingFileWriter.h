#ifndef TW_IO_REPLACINGFILEWRITER_H
#define TW_IO_REPLACINGFILEWRITER_H

#include <QString>

#include <functional>

class QIODevice;

// Writes a file another program asked for, so that whatever stands at `path` is replaced
// rather than written through: `write` fills a new file (answering false, with its reason,
// when it fails) in the folder of `path`, which is then flushed to disk and renamed over
// `path`. A symbolic link at `path` is itself replaced, so the write never reaches the
// link's target; on any failure the new file is removed and `path` stays as it was. A
// regular file replaced keeps its permissions; a new file gets those of any new file (read
// and write for everyone, less the user's umask).
//
// False with the reason in `error` (when given).
bool twWriteFileReplacing(const QString& path, const std::function<bool(QIODevice& device, QString& reason)>& write,
                          QString* error = nullptr);

#endif
