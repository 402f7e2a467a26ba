#ifndef TW_IO_SESSIONLOG_H
#define TW_IO_SESSIONLOG_H

#include <QString>

class QIODevice;

// The session log's line writer, shared by every layer. Each call writes one whole line
// under one lock, so lines of different threads never interleave. Lines go to standard
// error until a log device is set.
void sessionLogLine(const QString& line);

// Directs later lines to `device` (not owned; it must outlive its use), or back to
// standard error for null.
void setSessionLogDevice(QIODevice* device);

#endif
