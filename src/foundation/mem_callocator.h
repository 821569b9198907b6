#pragma once
// The named allocator a component embeds and takes its working memory from. In
// MEM_eBlockMode_NoBlock (the mode every allocator starts in) each request goes to the general
// heap; in MEM_eBlockMode_WithoutFree allocations are carved out of one block reserved up front
// and released together when the allocator goes away.
#include <cstdint>

enum MEM_tdeBlockMode : uint32_t
{
    MEM_eBlockMode_NoBlock = 0x7EEEEEEE,
    MEM_eBlockMode_WithoutFree = 0x7BBBBBBB,
};

constexpr int MEM_DEF_BLOCK_NAME_SIZE = 256; // the name field, terminator included

// One allocation record (read by the memory reports).
struct Mem_SAllocationRecord
{
    Mem_SAllocationRecord* m_p_oNext = nullptr;
    int32_t m_iSize = 0;
};

class Mem_CAllocator
{
public:
    // Checks the name (null and 256 characters or more are reported) and starts in
    // MEM_eBlockMode_NoBlock. The name field keeps at most its first 255 characters.
    explicit Mem_CAllocator(const char* _szName);
    ~Mem_CAllocator();
    Mem_CAllocator(const Mem_CAllocator&) = delete;
    Mem_CAllocator& operator=(const Mem_CAllocator&) = delete;

    // A negative size is reported and gives null. A block without free hands out the next
    // bytes of its block, or null (after a report) when the block cannot hold the request.
    void* Alloc(int32_t _iSize);
    // Null old pointer: Alloc. In a block without free it is reported, and a non-null old pointer
    // gives null (the old bytes stay valid where they are).
    // Otherwise the general heap's reallocation (a size of 0 keeps a one-byte allocation, so the
    // old pointer is never freed behind the caller's back).
    void* Realloc(void* _p_vOld, int32_t _iSize);
    // Heap mode: frees the pointer (null is ignored). A block without free does nothing.
    void Free(void* _p_vPointer);

    // Switches a fresh allocator to MEM_eBlockMode_WithoutFree with a block of the given size
    // (taken from the general heap). Refused (reported, false) when the allocator already has a
    // block, or when the size is not positive or the block cannot be had.
    bool InitBlockWithoutFree(int32_t _iSize);

    const char* GetName() const { return m_szName; }
    MEM_tdeBlockMode m_fn_eGetBlockMode() const { return m_eBlockMode; }
    int32_t GetBlockSize() const { return m_isize; }
    void* GetFirstFreeByte() const { return m_p_oFirstFreeBlock; }
    void* GetLastAllocation() const { return m_p_vLastAllocation; }
    void* GetBlockAddress() const { return m_p_vDataBlockAddress; }
    const Mem_SAllocationRecord* GetAllocationRecords() const { return m_p_oFirstRecord; }
    // Bytes still free in the block (0 in heap mode).
    int32_t GetFreeBytes() const;

private:
    MEM_tdeBlockMode m_eBlockMode = MEM_eBlockMode_NoBlock;
    void* m_p_vDataBlockAddress = nullptr;
    int32_t m_isize = 0;
    Mem_SAllocationRecord* m_p_oFirstRecord = nullptr;
    void* m_p_oFirstFreeBlock = nullptr;
    void* m_p_vLastAllocation = nullptr;
    char m_szName[MEM_DEF_BLOCK_NAME_SIZE] = {};
};
