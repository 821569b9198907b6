#include "foundation/chk_cloadchunk.h"

#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_format.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cstring>

Chk_CLoadChunk::Chk_CLoadChunk(Chk_CLoad& reader, Chk_CLoadChunk* parent, bool peek)
    : m_oReader(reader), m_poParent(parent), m_uiStart(reader.uiGetFilePosition()), m_bPeek(peek)
{
    m_bValid = uiReadWord() == Chk_Begin;
    if (peek)
        return;
    TWK_CHECK(m_bValid, "Read error in Chk_CLoadChunk::Chk_CLoadChunk");
    if (!m_bValid)
    {
        m_bExists = false;
        return;
    }

    // The chunk must lie inside its parent (before the parent's end marker) and inside the file.
    const uint64_t fileRoom = uint64_t(reader.uiGetFileSize()) - m_uiStart;
    const uint64_t room = parent ? std::min<uint64_t>(parent->uiGetRemaining(), fileRoom) : fileRoom;
    muiChunkSize = uiReadWord();
    const bool sizeFits = muiChunkSize >= CHK_MIN_CHUNK_SIZE && (muiChunkSize & 3u) == 0 && muiChunkSize <= room;
    TWK_CHECK(sizeFits, String_Format("Bad chunk size %u in Chk_CLoadChunk::Chk_CLoadChunk", muiChunkSize));
    if (!sizeFits)
    {
        m_bExists = false;
        return;
    }

    muiDataId = uiReadWord();
    m_uiVersion = uiReadWord();
    m_bHasDescription = uiReadWord() != 0;
    if (m_bHasDescription)
    {
        const uint32_t length = uiReadWord();
        // Room for the text between here and the separator and end marker.
        const bool lengthFits = uint64_t(length) + muiPosition + 8 <= muiChunkSize;
        TWK_CHECK(lengthFits, String_Format("Bad description length %u in Chk_CLoadChunk::Chk_CLoadChunk", length));
        if (!lengthFits)
        {
            m_bExists = false;
            return;
        }
        if (length != 0)
        {
            m_sDescription.resize(length);
            vRead(m_sDescription.data(), length);
            m_sDescription.resize(std::strlen(m_sDescription.c_str())); // up to the first zero byte
        }
    }
    vRead(nullptr, Chk_PaddingFor(muiPosition));
    const uint32_t separator = uiReadWord();
    TWK_CHECK(separator == Chk_Separator, "Incorrect header in Chk_CLoadChunk::Chk_CLoadChunk");
}

uint32_t Chk_CLoadChunk::uiReadWord()
{
    uint8_t bytes[4] = {};
    muiPosition += m_oReader.uiReadBytes(bytes, 4);
    return Chk_LoadWord(bytes);
}

uint32_t Chk_CLoadChunk::uiGetRemaining() const
{
    const uint64_t used = uint64_t(muiPosition) + 4;
    return used >= muiChunkSize ? 0 : static_cast<uint32_t>(muiChunkSize - used);
}

void Chk_CLoadChunk::vRead(void* destination, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t got = m_oReader.uiReadBytes(destination, count);
    if (destination && got < count)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, count - got);
    muiPosition = uint64_t(muiPosition) + got > UINT32_MAX ? UINT32_MAX : muiPosition + got;
    TWK_CHECK(muiPosition < muiChunkSize || m_bPeek,
              String_Format("Read out of chunk %X in Chk_CLoadChunk::vRead", muiDataId));
}

void Chk_CLoadChunk::vOpenArray(uint32_t& elementCount)
{
    const uint32_t marker = uiReadWord();
    TWK_CHECK(marker == Chk_Array_Begin,
              String_Format("Not an array in Chk_CLoadChunk::vOpenArray (%s)", m_oReader.szGetPath()));
    const uint32_t count = uiReadWord();
    TWK_CHECK(muiPosition < muiChunkSize, String_Format("Read out of chunk %X in Chk_CLoadChunk::vOpenArray", muiDataId));
    // Every element takes at least one byte of the chunk.
    const bool fits = count <= uiGetRemaining();
    TWK_CHECK(fits, String_Format("Array count %u does not fit chunk %X in Chk_CLoadChunk::vOpenArray", count, muiDataId));
    if (!fits)
        m_oReader.vCountError();
    elementCount = fits ? count : 0;
}

void Chk_CLoadChunk::vCloseArray()
{
    const uint32_t marker = uiReadWord();
    TWK_CHECK(marker == Chk_Array_End, "Not an array end in Chk_CLoadChunk::vCloseArray");
    TWK_CHECK(muiPosition < muiChunkSize, "Read out of chunk in Chk_CLoadChunk::vCloseArray");
}

bool Chk_CLoadChunk::vClose()
{
    if (m_bPeek)
    {
        m_oReader.vSeekTo(m_uiStart);
        muiPosition = 0;
        return true;
    }
    // Sizes are multiples of 4, so the end marker is always the chunk's last word, whatever
    // was read before.
    m_oReader.vSeekTo(m_uiStart + muiChunkSize - 4);
    muiPosition = muiChunkSize - 4;
    const bool endOk = uiReadWord() == Chk_End;
    muiPosition = muiChunkSize;
    if (m_poParent)
        m_poParent->muiPosition += muiChunkSize;
    m_sDescription.clear();
    m_sDescription.shrink_to_fit();
    return endOk;
}
