#include "script/vm_cstringtable.h"

#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/strings.h"
#include "script/vm_cprogram.h"

#include <cstring>

void VM_CStringTable::m_fn_vLoad(Chk_CLoad& load)
{
    VM_CChunkWalker walker(load);
    m_fn_bLoad(walker);
    walker.vUnwind();
}

bool VM_CStringTable::m_fn_bLoad(VM_CChunkWalker& walker)
{
    std::vector<char> block;
    std::vector<uint32_t> offsets;
    Clear();
    while (!walker.bFailed() && !walker.Reader().bEndOfChunks())
    {
        if (!walker.bOpen(0))
            break;
        const uint32_t id = walker.Reader().uiGetCurrentChunkID();
        if (id == VM_CHUNK_StringBlock)
            walker.bReadBytes(block);
        else if (id == VM_CHUNK_StringOffsets)
            walker.bReadWords(offsets);
        walker.bClose();
    }
    m_bValid = !walker.bFailed() && m_fn_bSet(std::move(block), std::move(offsets));
    if (!m_bValid && !walker.bFailed())
        walker.bFail("a string offset lies outside the text block or its text has no end");
    return m_bValid;
}

void VM_CStringTable::m_fn_vSave(Chk_CSave& save) const
{
    VM_WriteByteArrayChunk(save, VM_CHUNK_StringBlock, m_acBlock.data(), static_cast<uint32_t>(m_acBlock.size()));
    VM_WriteWordArrayChunk(save, VM_CHUNK_StringOffsets, m_auiOffsets);
}

bool VM_CStringTable::m_fn_bSet(std::vector<char> block, std::vector<uint32_t> offsets)
{
    // A text at offset o is terminated when a NUL lies at o or behind it: every offset up to
    // the last NUL of the block qualifies.
    size_t lastNul = block.size();
    for (size_t i = block.size(); i-- > 0;)
        if (block[i] == 0)
        {
            lastNul = i;
            break;
        }
    for (uint32_t offset : offsets)
        if (lastNul == block.size() || offset > lastNul)
            return false;
    m_acBlock = std::move(block);
    m_auiOffsets = std::move(offsets);
    return true;
}

int32_t VM_CStringTable::m_fn_iAppendString(const std::string& text)
{
    m_auiOffsets.push_back(static_cast<uint32_t>(m_acBlock.size()));
    const char* chars = text.c_str();
    m_acBlock.insert(m_acBlock.end(), chars, chars + std::strlen(chars));
    m_acBlock.push_back(0);
    return static_cast<int32_t>(m_auiOffsets.size() - 1);
}

const char* VM_CStringTable::m_fn_szGetString(int32_t index) const
{
    const int32_t count = m_fn_iGetNumString();
    if (index < 0 || index >= count)
    {
        TWK_ASSERT_AS(2, false, "_iIndex < m_iNumStrings", String_Format("string %d out of range %d", index, count));
        return "";
    }
    const char* text = &m_acBlock[m_auiOffsets[static_cast<size_t>(index)]];
    TWK_ASSERT_AS(2, std::strlen(text) < 1024, "strlen(szString) < 1024", "string too long?");
    return text;
}

void VM_CStringTable::Clear()
{
    m_acBlock.clear();
    m_acBlock.shrink_to_fit();
    m_auiOffsets.clear();
    m_auiOffsets.shrink_to_fit();
    m_bValid = true;
}
