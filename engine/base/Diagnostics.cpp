/*
 * Keeps one process-wide sink and its user data behind a mutex; each line goes to that sink or,
 * with none installed, to a standard stream.
 */
#include "engine/base/Diagnostics.h"

#include <iostream>
#include <mutex>

namespace {

struct InstalledSink {
    std::mutex mutex; // the sink may be set while an entry point on another thread writes
    DiagnosticSink sink = nullptr;
    void* userData = nullptr;
};

InstalledSink& installed()
{
    static InstalledSink instance;
    return instance;
}

} // namespace

void setDiagnosticSink(DiagnosticSink sink, void* userData)
{
    InstalledSink& s = installed();
    const std::lock_guard lock(s.mutex);
    s.sink = sink;
    s.userData = userData;
}

void writeDiagnosticLine(DiagnosticStream stream, const std::string& line)
{
    InstalledSink& s = installed();
    DiagnosticSink sink;
    void* userData;
    {
        // Copied as a pair, then called unlocked, so a sink may itself write or replace the sink;
        // a call under way can still use the old userData.
        const std::lock_guard lock(s.mutex);
        sink = s.sink;
        userData = s.userData;
    }
    if (sink != nullptr) {
        sink(line.c_str(), userData);
        return;
    }
    (stream == DiagnosticStream::Output ? std::cout : std::cerr) << line << '\n';
}
