/*
 * Keeps one message record, built on first use, and drains its text to the installed callback.
 */
#include "engine/session/EngineMessages.h"

#include <string>

EngineMessages& engineMessages()
{
    static EngineMessages messages;
    return messages;
}

void flushEngineMessages()
{
    EngineMessages& m = engineMessages();
    // Without a callback the text stays buffered.
    if (!m.callback)
        return;
    const std::uint32_t saved = m.word;
    m.word = 0;
    const std::string text = m.buffer.str();
    m.callback(m.word, 0, text.size(), text.c_str());
    m.buffer.str(std::string());
    m.word = saved;
}
