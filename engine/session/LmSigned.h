// The validity mark of every engine object that a handle can designate.
#pragma once

#include <cstdint>

// What a handle claims to designate; a handle of one kind never passes as another.
enum class HandleKind : std::uint8_t { Engine, Image, Session };

// Base of the engine, image and session objects. Besides the signature word, every object
// is entered in a process-wide registry under the address the caller holds as its handle,
// from the start of its construction to the end of its destruction. Handles are looked up
// there before anything is read through them, so a stale or foreign pointer is refused
// without touching the memory it points to.
class LmSigned {
public:
    static constexpr std::int32_t kLive = -5;

    std::int32_t signature = kLive;

    // `handle` is the address callers will hold: the object's public record. Only the
    // address is kept (the record may not be constructed yet). Throws std::bad_alloc when
    // the registry cannot grow; nothing is then registered.
    LmSigned(void* handle, HandleKind kind);
    ~LmSigned();
    LmSigned(const LmSigned&) = delete;
    LmSigned& operator=(const LmSigned&) = delete;

    // True when `handle` is the handle of a live object of that kind. Never reads through
    // a handle that is not registered.
    static bool designatesLive(const void* handle, HandleKind kind);

private:
    const void* handle_;
};
