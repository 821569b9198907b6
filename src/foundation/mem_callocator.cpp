#include "foundation/mem_callocator.h"

#include "foundation/cassert.h"
#include "foundation/mem_check.h"

#include <cstdlib>
#include <cstring>

Mem_CAllocator::Mem_CAllocator(const char* _szName)
{
    MEM_CHECK(_szName != nullptr, "_szName!=0", "Memory Error: Trying to allocate a block with a null name.");
    MEM_CHECK(_szName == nullptr || std::strlen(_szName) < MEM_DEF_BLOCK_NAME_SIZE, "strlen(_szName)<256",
              "Memory Error: Memory block name is too long.");
    if (_szName != nullptr)
    {
        const size_t uiLength = strnlen(_szName, MEM_DEF_BLOCK_NAME_SIZE - 1);
        std::memcpy(m_szName, _szName, uiLength);
        m_szName[uiLength] = '\0';
    }
}

Mem_CAllocator::~Mem_CAllocator()
{
    if (m_eBlockMode == MEM_eBlockMode_WithoutFree)
        std::free(m_p_vDataBlockAddress);
}

bool Mem_CAllocator::InitBlockWithoutFree(int32_t _iSize)
{
    MEM_CHECK(m_p_vDataBlockAddress == nullptr && m_eBlockMode == MEM_eBlockMode_NoBlock, "m_p_vDataBlockAddress==NULL",
              String_Printf("Memory Error: Block %s already has its memory.", m_szName));
    MEM_CHECK(_iSize > 0, "_iSize>0", "Memory Error: Trying to allocate in a block with a negative size.");
    if (m_p_vDataBlockAddress != nullptr || m_eBlockMode != MEM_eBlockMode_NoBlock || _iSize <= 0)
        return false;
    void* p_vBlock = std::malloc(static_cast<size_t>(_iSize));
    MEM_CHECK(p_vBlock != nullptr, "m_p_vDataBlockAddress!=NULL",
              String_Printf("Memory Error: Cannot reserve %d bytes for block %s.", _iSize, m_szName));
    if (p_vBlock == nullptr)
        return false;
    m_p_vDataBlockAddress = p_vBlock;
    m_p_oFirstFreeBlock = p_vBlock;
    m_p_vLastAllocation = nullptr;
    m_isize = _iSize;
    m_eBlockMode = MEM_eBlockMode_WithoutFree;
    return true;
}

void* Mem_CAllocator::Alloc(int32_t _iSize)
{
    MEM_CHECK(_iSize >= 0, "_iSize>=0", "Memory Error: Trying to allocate in a block with a negative size.");
    if (_iSize < 0)
        return nullptr;
    if (m_eBlockMode != MEM_eBlockMode_WithoutFree)
        return std::malloc(static_cast<size_t>(_iSize));

    // The request must end strictly before the block's end: its last byte is never handed out.
    const int64_t iUsed = static_cast<uint8_t*>(m_p_oFirstFreeBlock) - static_cast<uint8_t*>(m_p_vDataBlockAddress);
    const bool bFits = iUsed + _iSize < m_isize;
    MEM_CHECK(bFits, "((ui8x*)m_p_oFirstFreeBlock)+_iSize<((ui8x*)m_p_vDataBlockAddress)+m_isize", "Cannot allocate more");
    if (!bFits)
        return nullptr;
    m_p_vLastAllocation = m_p_oFirstFreeBlock;
    m_p_oFirstFreeBlock = static_cast<uint8_t*>(m_p_oFirstFreeBlock) + _iSize;
    return m_p_vLastAllocation;
}

void* Mem_CAllocator::Realloc(void* _p_vOld, int32_t _iSize)
{
    MEM_CHECK(m_eBlockMode != MEM_eBlockMode_WithoutFree, "m_eBlockMode!=MEM_eBlockMode_WithoutFree",
              "No realloc with blocks without free.");
    if (_p_vOld == nullptr)
        return Alloc(_iSize);
    if (m_eBlockMode == MEM_eBlockMode_WithoutFree)
        return nullptr; // block memory never reaches the heap's reallocation; the old bytes stay
    MEM_CHECK(_iSize >= 0, "_iSize>=0", "Memory Error: Trying to allocate in a block with a negative size.");
    if (_iSize < 0)
        return nullptr;
    return std::realloc(_p_vOld, _iSize == 0 ? 1 : static_cast<size_t>(_iSize));
}

void Mem_CAllocator::Free(void* _p_vPointer)
{
    if (_p_vPointer == nullptr || m_eBlockMode == MEM_eBlockMode_WithoutFree)
        return;
    std::free(_p_vPointer);
}

int32_t Mem_CAllocator::GetFreeBytes() const
{
    if (m_eBlockMode != MEM_eBlockMode_WithoutFree)
        return 0;
    return m_isize -
           static_cast<int32_t>(static_cast<uint8_t*>(m_p_oFirstFreeBlock) - static_cast<uint8_t*>(m_p_vDataBlockAddress));
}
