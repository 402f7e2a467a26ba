#include "engine/session/LmSigned.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Entry {
    HandleKind kind;
    const LmSigned* object;
};

// Objects of different engines live on different threads (image scaling runs beside the
// command thread), so the registry has its own lock.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, Entry> entries;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

LmSigned::LmSigned(void* handle, HandleKind kind) : handle_(handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.insert_or_assign(handle, Entry{kind, this});
}

LmSigned::~LmSigned()
{
    signature = 0;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.erase(handle_);
}

bool LmSigned::designatesLive(const void* handle, HandleKind kind)
{
    if (!handle)
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.entries.find(handle);
    return found != r.entries.end() && found->second.kind == kind && found->second.object->signature == kLive;
}
