// The threads of the test process as the system lists them, for tests of what threads the
// engine keeps.
#pragma once

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

inline long threadsOfThisProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// Whether the count becomes `count` within a generous time: a joined thread may still be
// listed for a moment while the system clears it away.
inline bool threadsBecome(long count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (threadsOfThisProcess() != count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
