#include "script/vm_cinterface.h"

#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/chk_format.h"
#include "foundation/strings.h"
#include "script/vm_cprogram.h"

#include <cstring>

bool VM_CMessage::m_fn_bLoad(VM_CChunkWalker& walker)
{
    while (!walker.bFailed() && !walker.Reader().bEndOfChunks())
    {
        if (!walker.bOpen(0))
            return false;
        const uint32_t id = walker.Reader().uiGetCurrentChunkID();
        if (id == VM_CHUNK_MessageParameters && !m_bHasParameterTypes)
        {
            if (!walker.bReadWords(m_auiParameterTypes))
                return false;
            m_bHasParameterTypes = true;
        }
        else if (id == VM_CHUNK_MessageEntry)
        {
            if (!walker.bReadWord(m_uiEntry))
                return false;
        }
        if (!walker.bClose())
            return false;
    }
    return !walker.bFailed();
}

void VM_CMessage::m_fn_vSave(Chk_CSave& save) const
{
    save.vOpenChunk(VM_CHUNK_Message, m_sName.empty() ? nullptr : m_sName.c_str());
    VM_WriteWordArrayChunk(save, VM_CHUNK_MessageParameters, m_auiParameterTypes);
    save.vOpenChunk(VM_CHUNK_MessageEntry, nullptr);
    VM_WriteWord(save, m_uiEntry);
    save.vCloseChunk(VM_CHUNK_MessageEntry);
    save.vCloseChunk(VM_CHUNK_Message);
}

uint32_t VM_CMessage::m_fn_iGetParameterType(uint32_t parameter) const
{
    const uint32_t count = m_fn_iGetFunctionNumParameters();
    if (parameter >= count)
    {
        TWK_ASSERT_AS(2, false, "_uiParameter<(ui32x)m_uiFunctionNumParameter",
                      String_Format("parameter %d out of range %d", static_cast<int32_t>(parameter), static_cast<int32_t>(count)));
        return 0;
    }
    return m_auiParameterTypes[parameter];
}

bool VM_CInterface::m_fn_bLoad(VM_CChunkWalker& walker)
{
    uint32_t count = 0;
    if (!walker.bOpenArray(count, CHK_MIN_CHUNK_SIZE))
        return false;
    if (!m_bHasMessageTable)
    {
        m_apoMessages.resize(count);
        m_bHasMessageTable = true;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!walker.bOpen(VM_CHUNK_Message))
            return false;
        if (i < m_apoMessages.size())
        {
            std::unique_ptr<VM_CMessage>& entry = m_apoMessages[i];
            if (!entry)
            {
                const char* name = walker.Reader().szGetCurrentChunkDesc();
                entry = std::make_unique<VM_CMessage>(this, name ? name : "");
            }
            if (!entry->m_fn_bLoad(walker))
                return false;
        }
        if (!walker.bClose())
            return false;
    }
    return walker.bCloseArray();
}

void VM_CInterface::m_fn_vSave(Chk_CSave& save) const
{
    save.vOpenChunk(VM_CHUNK_Interface, m_sName.empty() ? nullptr : m_sName.c_str());
    save.vOpenArray(static_cast<uint32_t>(m_apoMessages.size()));
    for (const auto& message : m_apoMessages)
        if (message)
            message->m_fn_vSave(save);
        else
            VM_CMessage(nullptr, std::string()).m_fn_vSave(save);
    save.vCloseArray();
    save.vCloseChunk(VM_CHUNK_Interface);
}

VM_CMessage* VM_CInterface::m_fn_poFindMessage(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& message : m_apoMessages)
        if (message && message->m_fn_sGetName() == name)
            return message.get();
    return nullptr;
}

VM_CMessage& VM_CInterface::m_fn_roAddMessage(std::string name)
{
    m_bHasMessageTable = true;
    m_apoMessages.push_back(std::make_unique<VM_CMessage>(this, std::move(name)));
    return *m_apoMessages.back();
}
