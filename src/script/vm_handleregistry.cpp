#include "script/vm_handleregistry.h"

#include <mutex>
#include <unordered_map>

namespace
{
struct SRegistry
{
    std::mutex oLock;
    std::unordered_map<const void*, uint32_t> oObjects;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}
}  // namespace

namespace VM_HandleRegistry
{
void Register(const void* object, uint32_t kind)
{
    if (object == nullptr)
        return;
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.oLock);
    registry.oObjects[object] = kind;
}

bool Unregister(const void* object)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.oLock);
    return registry.oObjects.erase(object) != 0;
}

uint32_t KindOf(const void* object)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.oLock);
    auto it = registry.oObjects.find(object);
    return it == registry.oObjects.end() ? VM_EHANDLE_None : it->second;
}

bool IsLive(const void* object, uint32_t kind)
{
    return object != nullptr && kind != VM_EHANDLE_None && KindOf(object) == kind;
}

void* Get(const Net_CArgument& handle, uint32_t kind)
{
    if (handle.arg.m_eType != dynamict)
        return nullptr;
    void* object = handle.arg.m_pvObject;
    return IsLive(object, kind) ? object : nullptr;
}

uint32_t Count()
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.oLock);
    return static_cast<uint32_t>(registry.oObjects.size());
}

void ResetForTests()
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.oLock);
    registry.oObjects.clear();
}
}  // namespace VM_HandleRegistry
