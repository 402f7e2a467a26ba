// The engine's process-wide message buffer and the callback that receives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>

// Receives the buffered text: (word, 0, length in bytes, text).
using LmMessageCallback = void (*)(std::uint32_t word, std::uint32_t reserved, std::size_t length, const char* text);

// One record for the whole program. Nothing locks it: only reporters on the thread that
// runs an entry point flush it, and a flush without a callback touches nothing.
struct EngineMessages {
    std::ostringstream buffer;
    LmMessageCallback callback = nullptr;
    std::uint32_t word = 0;
};

EngineMessages& engineMessages();

// Hands the whole buffer to the callback, if one is installed, and empties it. The word
// beside the callback reads 0 during the call and gets its value back afterwards.
void flushEngineMessages();
