#ifndef TW_IO_SESSIONLOG_H
#define TW_IO_SESSIONLOG_H

#include <QString>

class QIODevice;

// The session log's line writer, shared by every layer.
//
// A line is the local time of day "hh:mm:ss.zzz ", the text with its control characters
// written out as escapes (a line feed as "\n"), so that no text, a file name read from
// outside included, can forge a line of its own, and a line feed; written and
// flushed under the one lock that guards every write to the log (these lines, the Qt
// messages the logger routes here, and its echo on standard error), so lines of different
// threads never interleave. Lines go to standard error until a log device is set.
void sessionLogLine(const QString& text);

// Writes `text` and a line feed to standard error under the same lock, without the time.
void sessionLogEcho(const QString& text);

// Directs later lines to `device` (not owned; it must stay open until it is replaced), or
// back to standard error for null. Returns once no thread is writing to the old device.
void setSessionLogDevice(QIODevice* device);

#endif
