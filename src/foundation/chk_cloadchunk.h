#pragma once
// One open chunk of a chunk-file reader (Chk_CLoad). Building one reads the chunk header at
// the reader's position; every size and length it reads is checked against what the parent
// chunk and the file can hold before it is used.
#include <cstdint>
#include <string>

class Chk_CLoad;

class Chk_CLoadChunk
{
public:
    // Reads the header at the reader's position. A peek chunk reads only the first word.
    Chk_CLoadChunk(Chk_CLoad& reader, Chk_CLoadChunk* parent, bool peek);
    Chk_CLoadChunk(const Chk_CLoadChunk&) = delete;
    Chk_CLoadChunk& operator=(const Chk_CLoadChunk&) = delete;

    // Reads count payload bytes; bytes the file cannot supply read as 0.
    void vRead(void* destination, uint32_t count);
    // Reads an array header; a count that cannot fit in the rest of the chunk counts a reader
    // error and gives 0.
    void vOpenArray(uint32_t& elementCount);
    void vCloseArray();
    // Skips what is left, reads the end marker from the chunk's last word and adds the chunk to
    // its parent. A peek chunk goes back to where it started. Returns false when the end marker
    // was wrong.
    bool vClose();

    uint32_t uiGetChunkSize() const { return muiChunkSize; }
    uint32_t uiGetDataId() const { return muiDataId; }
    uint32_t uiGetVersion() const { return m_uiVersion; }
    // The description, or null when the chunk has none.
    const char* szGetDescription() const { return m_bHasDescription ? m_sDescription.c_str() : nullptr; }
    uint32_t uiGetPosition() const { return muiPosition; }
    bool bIsValid() const { return m_bValid; }
    bool bExists() const { return m_bExists; }
    uint32_t uiGetStart() const { return m_uiStart; }
    Chk_CLoadChunk* poGetParent() const { return m_poParent; }
    // Bytes of the chunk left before its end marker (padding included); 0 after over-reading.
    uint32_t uiGetRemaining() const;

private:
    uint32_t uiReadWord();

    Chk_CLoad& m_oReader;
    Chk_CLoadChunk* m_poParent;
    uint32_t m_uiStart;          // file offset of the begin marker
    uint32_t muiChunkSize = 0;
    uint32_t muiDataId = 0;
    uint32_t m_uiVersion = 0;
    uint32_t muiPosition = 0;    // bytes of this chunk consumed, header included
    std::string m_sDescription;
    bool m_bHasDescription = false;
    bool m_bPeek;
    bool m_bValid = false;
    bool m_bExists = true;
};
