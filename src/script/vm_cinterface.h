#pragma once
// Entry points of a compiled script program, grouped in interfaces of named messages.
// Interface 0 lists the exported functions that native code calls by name; the others are the
// script classes GUI components attach to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chk_CLoad;
class Chk_CSave;
class VM_CChunkWalker;
class VM_CInterface;
class VM_CParser;

constexpr uint32_t VM_CHUNK_Interfaces = 5;
constexpr uint32_t VM_CHUNK_Interface = 32;
constexpr uint32_t VM_CHUNK_Message = 48;
constexpr uint32_t VM_CHUNK_MessageParameters = 49;
constexpr uint32_t VM_CHUNK_MessageEntry = 50;

class VM_CMessage
{
public:
    VM_CMessage(VM_CInterface* owner, std::string name) : m_poOwner(owner), m_sName(std::move(name)) {}

    // Reads the sub-chunks of the open message chunk: 49 the parameter type codes (only when the
    // message has none yet), 50 the entry address. False when they cannot be read.
    bool m_fn_bLoad(VM_CChunkWalker& walker);
    void m_fn_vSave(Chk_CSave& save) const;

    const std::string& m_fn_sGetName() const { return m_sName; }
    uint32_t m_fn_uiGetEntry() const { return m_uiEntry; }
    void m_fn_vSetEntry(uint32_t entry) { m_uiEntry = entry; }
    uint32_t m_fn_iGetFunctionNumParameters() const { return static_cast<uint32_t>(m_auiParameterTypes.size()); }
    // The stored type code of a parameter; 0 (after a report) beyond the count.
    uint32_t m_fn_iGetParameterType(uint32_t parameter) const;
    void m_fn_vSetParameterTypes(std::vector<uint32_t> types) { m_auiParameterTypes = std::move(types); }
    const std::vector<uint32_t>& m_fn_roGetParameterTypes() const { return m_auiParameterTypes; }
    VM_CInterface* m_fn_poGetOwner() const { return m_poOwner; }
    void m_fn_vSetOwner(VM_CInterface* owner) { m_poOwner = owner; }

private:
    VM_CInterface* m_poOwner;
    std::string m_sName;
    uint32_t m_uiEntry = 0;
    bool m_bHasParameterTypes = false;
    std::vector<uint32_t> m_auiParameterTypes;
};

class VM_CInterface
{
public:
    VM_CInterface(VM_CParser* owner, std::string name) : m_poOwner(owner), m_sName(std::move(name)) {}

    // Reads the message array of the open interface chunk. False when it cannot be read.
    bool m_fn_bLoad(VM_CChunkWalker& walker);
    void m_fn_vSave(Chk_CSave& save) const;

    // The first message of that name (byte for byte); null when none.
    VM_CMessage* m_fn_poFindMessage(const char* name) const;
    const std::string& m_fn_sGetName() const { return m_sName; }
    int32_t m_fn_iGetNumMessages() const { return static_cast<int32_t>(m_apoMessages.size()); }
    VM_CMessage* m_fn_poGetMessage(int32_t index) const
    {
        return index >= 0 && index < m_fn_iGetNumMessages() ? m_apoMessages[static_cast<size_t>(index)].get() : nullptr;
    }
    VM_CMessage& m_fn_roAddMessage(std::string name);
    VM_CParser* m_fn_poGetOwner() const { return m_poOwner; }
    void m_fn_vSetOwner(VM_CParser* owner) { m_poOwner = owner; }

private:
    VM_CParser* m_poOwner;
    std::string m_sName;
    bool m_bHasMessageTable = false;
    std::vector<std::unique_ptr<VM_CMessage>> m_apoMessages;
};
