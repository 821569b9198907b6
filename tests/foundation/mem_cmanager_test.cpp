#include "foundation/mem_cmanager.h"
#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/mem_callocator.h"
#include "file_test_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
class MemManagerTest : public FileTestBase
{
protected:
    void SetUp() override
    {
        FileTestBase::SetUp();
        Mem_CManager::ResetForTests();
    }
    void TearDown() override
    {
        Mem_CManager::ResetForTests();
        FileTestBase::TearDown();
    }
    std::string Report(const std::string& name) const { return twktest::ReadFile(m_oDir.File("MemLog/" + name)); }
    int ListLength() const
    {
        int iCount = 0;
        for (const Mem_SBlockNode* p_oNode = Mem_CManager::GetFirstBlock(); p_oNode; p_oNode = p_oNode->m_p_oNext)
            ++iCount;
        return iCount;
    }
};

const char* const HEADER = "Block\t\t\t Size Ko\t\tAllocated Ko\t\t Nb malloc\n";
} // namespace

TEST_F(MemManagerTest, SummaryWithoutAllocatorsHoldsHeaderAndZeroTotal)
{
    const std::string sWorking = std::filesystem::current_path().string();
    Mem_CManager::Init();
    Mem_CManager::SaveMemorySumUp();
    Mem_CManager::SaveMemorySumUp(); // written anew, never appended
    EXPECT_EQ(Report("MemorySumUp_Velmark.log"), std::string(HEADER) + "Total Allocated Ko:0\t\t Total nb malloc:0\n");
    // The working directory is never changed.
    EXPECT_EQ(std::filesystem::current_path().string(), sWorking);
    EXPECT_TRUE(m_oNotifier.calls.empty());
}

TEST_F(MemManagerTest, SummaryAndBlockLogsOfRegisteredAllocators)
{
    Mem_CManager::Init();
    Mem_CAllocator oHeap("Heap");
    Mem_CAllocator oCarved("Carved");
    ASSERT_TRUE(oCarved.InitBlockWithoutFree(10 * 1024 + 1000));
    Mem_CManager::AddBlock(&oCarved);
    Mem_CManager::AddBlock(&oHeap);
    std::filesystem::create_directory(m_oDir.File("MemLog"));
    twktest::WriteFile(m_oDir.File("MemLog/MemorySumUp_Velmark.log"), std::string(5000, 'x'));

    Mem_CManager::SaveMemorySumUp();
    EXPECT_EQ(Report("MemorySumUp_Velmark.log"), std::string(HEADER) + "Carved\t\t\t10\t\t0\t\t0\n" + "Heap\t\t\t0\t\t0\t\t0\n" +
                                                   "Total Allocated Ko:0\t\t Total nb malloc:0\n");
    EXPECT_TRUE(Logged("ASSERT ! Cannot get info for a block that uses MEM_eBlockMode_NoBlock. "
                       "(_p_oBlock->m_fn_eGetBlockMode()!=MEM_eBlockMode_NoBlock)"));
    EXPECT_TRUE(Logged("ASSERT ! Cannot save memory log file for a block that uses MEM_eBlockMode_NoBlock."));
    EXPECT_EQ(Report("Velmark_Carved.log"), ";Memory used in bytes\n0\n;Number of allocations\n0\n"
                                             ";Size of the block in bytes\n11240\n;Memory free in bytes\n0\n");
    EXPECT_EQ(Report("Velmark_Heap.log"), ";Memory used in bytes\n0\n;Number of allocations\n0\n"
                                           ";Size of the block in bytes\n0\n;Memory free in bytes\n0\n");
    Mem_CManager::RemoveBlock(&oHeap);
    Mem_CManager::RemoveBlock(&oCarved);
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(MemManagerTest, RegistrationChecks)
{
    Mem_CAllocator oFirst("First");
    Mem_CAllocator oSecond("Second");
    Mem_CManager::AddBlock(&oFirst); // before Init: reported, appended
    EXPECT_TRUE(Logged("ASSERT ! Memory error: Do not create memory blocks in global variables: MemoryManager must be "
                       "initialized first. (m_bIsInitialized==1)"));
    Mem_CManager::Init();
    EXPECT_EQ(ListLength(), 0);
    EXPECT_TRUE(Mem_CManager::IsInitialized());

    EXPECT_EQ(Mem_CManager::AddBlock(nullptr), nullptr);
    EXPECT_TRUE(Logged("ASSERT ! Memory error:Bad parameter. (_poBlock!=NULL)"));
    const Mem_SBlockNode* p_oNode = Mem_CManager::AddBlock(&oFirst);
    ASSERT_NE(p_oNode, nullptr);
    EXPECT_EQ(p_oNode->m_fn_poGetBlock(), &oFirst);
    Mem_CManager::AddBlock(&oSecond);
    Mem_CManager::AddBlock(&oFirst);
    EXPECT_TRUE(Logged("ASSERT ! Memory error: Block First already added to list. "
                       "(poCurrentBlock->m_fn_poGetBlock()!=_poBlock)"));
    EXPECT_EQ(ListLength(), 3); // the duplicate is appended nevertheless

    Mem_CManager::CheckForgottenBlocks();
    EXPECT_TRUE(Logged("ASSERT ! Memory error: You forgot to delete a memory block: Push on the Ignore Button and verify "
                       "in the ForgottenFree directory. (m_p_oFirstBlock==NULL)"));

    Mem_CManager::RemoveBlock(&oFirst);
    Mem_CManager::RemoveBlock(&oFirst);
    Mem_CManager::RemoveBlock(&oSecond);
    EXPECT_EQ(ListLength(), 0);
    Mem_CManager::RemoveBlock(&oSecond);
    EXPECT_TRUE(Logged("ASSERT ! Memory error: Block Second not found in list. (poCurrentBlock!=NULL)"));
    Mem_CManager::RemoveBlock(nullptr);
    const std::string sText = m_poLog->Text();
    const std::string sBad = "Memory error:Bad parameter. (_poBlock!=NULL)";
    const size_t uiFirst = sText.find(sBad);
    ASSERT_NE(uiFirst, std::string::npos);
    EXPECT_NE(sText.find(sBad, uiFirst + 1), std::string::npos); // reported by AddBlock and by RemoveBlock
}

TEST_F(MemManagerTest, AllocationLocation)
{
    Mem_CManager::Init();
    const std::string sLongest(255, 'f');
    Mem_CManager::SetAllocLocation(42, sLongest.c_str());
    EXPECT_EQ(Mem_CManager::GetAllocLine(), 42);
    EXPECT_EQ(std::string(Mem_CManager::GetAllocFile()), sLongest);
    EXPECT_FALSE(Logged("CPP file name is too big."));
    Mem_CManager::SetAllocLocation(7, std::string(256, 'g').c_str());
    EXPECT_TRUE(Logged("ASSERT ! CPP file name is too big. (strlen(_szFilename)<D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR)"));
    EXPECT_EQ(std::string(Mem_CManager::GetAllocFile()), std::string(255, 'g'));
    Mem_CManager::Init();
    EXPECT_EQ(Mem_CManager::GetAllocLine(), 0);
    EXPECT_STREQ(Mem_CManager::GetAllocFile(), "");
    EXPECT_STREQ(Mem_CManager::GetApplicationName(), "Velmark");
}

// A block still registered when the process ends is reported at exit, whether or not Init ran.
TEST(MemManagerExitTest, ABlockLeftRegisteredIsReportedAtExitEvenWithoutInit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CAssert::SetAssertMode(2); // reports go to the notifier, whose default writes to stderr
            static Mem_CAllocator s_oForgotten("Forgotten");
            Mem_CManager::AddBlock(&s_oForgotten);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "You forgot to delete a memory block");
}
