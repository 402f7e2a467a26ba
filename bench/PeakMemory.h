// The process's highest resident memory, measurable stage by stage.
#pragma once

#include <fstream>
#include <string>

// Starts the process's peak resident memory afresh from what is resident now.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's peak resident memory so far, in megabytes (-1 when it cannot be read).
inline long peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}
