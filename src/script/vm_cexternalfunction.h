#pragma once
// A function the compiled program declares and native code binds: its name, the word the
// program file keeps with it, and, once bound, the handler with its user pointer.
#include <cstdint>
#include <string>

class Net_CArgument;
class VM_CMemory;

constexpr uint32_t VM_CHUNK_ExternalFunctions = 7;
constexpr uint32_t VM_CHUNK_ExternalFunction = 64;
constexpr uint32_t VM_CHUNK_ExternalFunctionData = 65;

// Signature of every native script handler: (user pointer, memory, parameter count, parameters,
// result). The result starts as an empty value; left untouched, the call yields an empty value.
typedef void (*VM_FnExternalCallback)(void* user, VM_CMemory* memory, uint32_t count, Net_CArgument* parameters,
                                      Net_CArgument* result);

class VM_CExternalFunction
{
public:
    VM_CExternalFunction(VM_CMemory* owner, std::string name) : m_poOwner(owner), m_sName(std::move(name)) {}

    const std::string& m_fn_sGetName() const { return m_sName; }
    VM_FnExternalCallback m_fn_GetCallback() const { return m_pfnCallback; }
    void* m_fn_pGetUserPointer() const { return m_pvUser; }
    void m_fn_vBind(void* user, VM_FnExternalCallback callback)
    {
        m_pvUser = user;
        m_pfnCallback = callback;
    }
    uint32_t m_fn_uiGetData() const { return m_uiData; }
    void m_fn_vSetData(uint32_t data) { m_uiData = data; }
    VM_CMemory* m_fn_poGetOwner() const { return m_poOwner; }
    void m_fn_vSetOwner(VM_CMemory* owner) { m_poOwner = owner; }

private:
    VM_CMemory* m_poOwner;
    std::string m_sName;
    VM_FnExternalCallback m_pfnCallback = nullptr;
    void* m_pvUser = nullptr;
    uint32_t m_uiData = 0; // sub-chunk 65, kept but never read by the machine
};
