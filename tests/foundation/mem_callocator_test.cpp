#include "foundation/mem_callocator.h"
#include "file_test_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using MemAllocatorTest = FileTestBase;
} // namespace

TEST_F(MemAllocatorTest, NameChecks)
{
    struct Case
    {
        std::string name;
        bool reported;
        size_t storedLength;
    };
    const Case cases[] = {{"Chunks", false, 6}, {std::string(255, 'n'), false, 255}, {std::string(256, 'n'), true, 255},
                          {std::string(600, 'n'), true, 255}, {"", false, 0}};
    for (const Case& oCase : cases)
    {
        const size_t uiBefore = m_poLog->Text().size();
        Mem_CAllocator oAllocator(oCase.name.c_str());
        const std::string sNew = m_poLog->Text().substr(uiBefore);
        EXPECT_EQ(sNew.find("ASSERT ! Memory Error: Memory block name is too long. (strlen(_szName)<256)") != std::string::npos,
                  oCase.reported)
            << oCase.name.size();
        EXPECT_EQ(std::strlen(oAllocator.GetName()), oCase.storedLength);
        EXPECT_EQ(std::string(oAllocator.GetName()), oCase.name.substr(0, oCase.storedLength));
        EXPECT_EQ(oAllocator.m_fn_eGetBlockMode(), MEM_eBlockMode_NoBlock);
    }
    Mem_CAllocator oNull(nullptr);
    EXPECT_TRUE(Logged("ASSERT ! Memory Error: Trying to allocate a block with a null name. (_szName!=0)"));
    EXPECT_STREQ(oNull.GetName(), "");
}

TEST_F(MemAllocatorTest, HeapModeUsesTheGeneralHeap)
{
    Mem_CAllocator oAllocator("Heap");
    void* p_vZero = oAllocator.Alloc(0);
    oAllocator.Free(p_vZero);
    oAllocator.Free(nullptr);

    char* p_cText = static_cast<char*>(oAllocator.Realloc(nullptr, 4)); // null old pointer: allocates
    ASSERT_NE(p_cText, nullptr);
    std::memcpy(p_cText, "abc", 4);
    p_cText = static_cast<char*>(oAllocator.Realloc(p_cText, 4096));
    ASSERT_NE(p_cText, nullptr);
    EXPECT_STREQ(p_cText, "abc");
    // A size of 0 keeps an allocation the caller still frees.
    p_cText = static_cast<char*>(oAllocator.Realloc(p_cText, 0));
    ASSERT_NE(p_cText, nullptr);
    oAllocator.Free(p_cText);

    EXPECT_EQ(oAllocator.Alloc(-1), nullptr);
    EXPECT_TRUE(Logged("ASSERT ! Memory Error: Trying to allocate in a block with a negative size. (_iSize>=0)"));
    EXPECT_EQ(oAllocator.GetFreeBytes(), 0);
    EXPECT_EQ(oAllocator.GetAllocationRecords(), nullptr);
    EXPECT_TRUE(m_oNotifier.calls.empty());
}

TEST_F(MemAllocatorTest, BlockWithoutFreeCarvesAndNeverOverruns)
{
    Mem_CAllocator oAllocator("Carved");
    ASSERT_TRUE(oAllocator.InitBlockWithoutFree(16));
    EXPECT_EQ(oAllocator.m_fn_eGetBlockMode(), MEM_eBlockMode_WithoutFree);
    EXPECT_EQ(oAllocator.GetBlockSize(), 16);
    uint8_t* p_ucBlock = static_cast<uint8_t*>(oAllocator.GetBlockAddress());

    struct Step
    {
        int size;
        int offset; // -1: refused
    };
    // Requests are packed without alignment; the block's last byte is never handed out.
    const Step steps[] = {{5, 0}, {0, 5}, {3, 5}, {8, -1}, {7, 8}, {1, -1}, {0, 15}};
    for (const Step& oStep : steps)
    {
        void* p_vResult = oAllocator.Alloc(oStep.size);
        if (oStep.offset < 0)
        {
            EXPECT_EQ(p_vResult, nullptr) << oStep.size;
        }
        else
        {
            EXPECT_EQ(p_vResult, p_ucBlock + oStep.offset) << oStep.size;
            EXPECT_EQ(oAllocator.GetLastAllocation(), p_vResult);
        }
    }
    EXPECT_TRUE(Logged("ASSERT ! Cannot allocate more (((ui8x*)m_p_oFirstFreeBlock)+_iSize<((ui8x*)m_p_vDataBlockAddress)+m_isize)"));
    EXPECT_EQ(oAllocator.GetFirstFreeByte(), p_ucBlock + 15);
    EXPECT_EQ(oAllocator.GetFreeBytes(), 1);

    // No reallocation of block memory: reported, null, the old bytes stay where they were.
    uint8_t* p_ucFirst = p_ucBlock;
    std::memcpy(p_ucFirst, "hello", 5);
    EXPECT_EQ(oAllocator.Realloc(p_ucFirst, 64), nullptr);
    EXPECT_TRUE(Logged("ASSERT ! No realloc with blocks without free. (m_eBlockMode!=MEM_eBlockMode_WithoutFree)"));
    EXPECT_EQ(std::memcmp(p_ucFirst, "hello", 5), 0);
    oAllocator.Free(p_ucFirst); // nothing happens; the block goes with the allocator
    EXPECT_EQ(oAllocator.GetBlockAddress(), p_ucBlock);
}

TEST_F(MemAllocatorTest, BlockWithoutFreeIsSetUpOnce)
{
    Mem_CAllocator oAllocator("Once");
    EXPECT_FALSE(oAllocator.InitBlockWithoutFree(0));
    EXPECT_FALSE(oAllocator.InitBlockWithoutFree(-5));
    EXPECT_EQ(oAllocator.m_fn_eGetBlockMode(), MEM_eBlockMode_NoBlock);
    EXPECT_TRUE(oAllocator.InitBlockWithoutFree(32));
    EXPECT_FALSE(oAllocator.InitBlockWithoutFree(64));
    EXPECT_TRUE(Logged("Memory Error: Block Once already has its memory."));
    EXPECT_EQ(oAllocator.GetBlockSize(), 32);
    // A null old pointer still carves from the block after the report.
    EXPECT_EQ(oAllocator.Realloc(nullptr, 4), oAllocator.GetBlockAddress());
}
