// The engine's diagnostic lines: the bounds of a sub-session's status array, the blending
// methods a mask generation runs, and the undo groups a partial mask generation takes back.
// Every one is written through writeDiagnosticLine, so that the application can route them
// all to its own log with one sink.
#pragma once

#include <string>

// Where a line goes while no sink is installed.
enum class DiagnosticStream { Output, Error };

// Receives one line, without its line end, on the thread that wrote it.
using DiagnosticSink = void (*)(const char* line, void* userData);

// Sends every later line to `sink` with `userData`; a null sink restores the standard streams.
void setDiagnosticSink(DiagnosticSink sink, void* userData);

// Hands `line` to the sink, or else writes it and a line end to the standard output or
// error stream.
void writeDiagnosticLine(DiagnosticStream stream, const std::string& line);
