#include "foundation/mem_cmanager.h"

#include "foundation/c_file.h"
#include "foundation/mem_callocator.h"
#include "foundation/mem_check.h"

#include <cstdlib>
#include <cstring>

Mem_SBlockNode* Mem_CManager::s_p_oFirstBlock = nullptr;
int32_t Mem_CManager::s_bIsInitialized = 0;
char Mem_CManager::s_szAllocFile[D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR] = {};
char Mem_CManager::s_szApplicationName[D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR] = "Velmark";
int32_t Mem_CManager::s_iAllocLine = 0;

namespace
{
struct BlockTotals
{
    int32_t iAllocated = 0; // bytes of the allocation records
    int32_t iCount = 0;     // number of allocation records
};

BlockTotals SumRecords(const Mem_CAllocator& block)
{
    BlockTotals totals;
    for (const Mem_SAllocationRecord* p_oRecord = block.GetAllocationRecords(); p_oRecord; p_oRecord = p_oRecord->m_p_oNext)
    {
        totals.iAllocated += p_oRecord->m_iSize;
        ++totals.iCount;
    }
    return totals;
}

// Opens <base folder>/MemLog/<name> as a text file emptied first, creating the folder when missing.
bool OpenReport(C_File& file, const char* name)
{
    (void)File_CreateDirectory(Mem_CManager::LOG_FOLDER, C_File_eKind_BASEDIR); // 1 when it exists already
    return file.Open(name, C_File_eMode_WRITE_TRUNC_TEXT, C_File_eKind_BASEDIR, Mem_CManager::LOG_FOLDER) ==
           C_File_eError_OK;
}

void CheckAtExit()
{
    Mem_CManager::CheckForgottenBlocks();
}

// The forgotten-block check runs at exit once anything used the manager: installed by its first
// use rather than at static initialisation, so that it runs before the program's own statics
// (the log, the report settings) are destroyed.
void InstallExitCheck()
{
    static const bool s_bExitCheckInstalled = std::atexit(&CheckAtExit) == 0;
    (void)s_bExitCheckInstalled;
}
} // namespace

void Mem_CManager::ClearList()
{
    while (s_p_oFirstBlock != nullptr)
    {
        Mem_SBlockNode* p_oNext = s_p_oFirstBlock->m_p_oNext;
        delete s_p_oFirstBlock;
        s_p_oFirstBlock = p_oNext;
    }
}

void Mem_CManager::Init()
{
    InstallExitCheck();
    s_bIsInitialized = 1;
    ClearList();
    std::strcpy(s_szApplicationName, APPLICATION_NAME);
    s_szAllocFile[0] = '\0';
    s_iAllocLine = 0;
}

Mem_SBlockNode* Mem_CManager::AddBlock(Mem_CAllocator* _poBlock)
{
    MEM_CHECK(_poBlock != nullptr, "_poBlock!=NULL", "Memory error:Bad parameter.");
    MEM_CHECK(s_bIsInitialized == 1, "m_bIsInitialized==1",
              "Memory error: Do not create memory blocks in global variables: MemoryManager must be initialized first.");
    if (_poBlock == nullptr)
        return nullptr;
    // A block registered before Init is kept too, and checked at exit like any other.
    InstallExitCheck();
    Mem_SBlockNode** p_p_oLink = &s_p_oFirstBlock;
    for (Mem_SBlockNode* poCurrentBlock = s_p_oFirstBlock; poCurrentBlock; poCurrentBlock = poCurrentBlock->m_p_oNext)
    {
        MEM_CHECK(poCurrentBlock->m_fn_poGetBlock() != _poBlock, "poCurrentBlock->m_fn_poGetBlock()!=_poBlock",
                  String_Printf("Memory error: Block %s already added to list.", _poBlock->GetName()));
        p_p_oLink = &poCurrentBlock->m_p_oNext;
    }
    Mem_SBlockNode* p_oNode = new Mem_SBlockNode;
    p_oNode->m_poBlock = _poBlock;
    *p_p_oLink = p_oNode;
    return p_oNode;
}

void Mem_CManager::RemoveBlock(Mem_CAllocator* _poBlock)
{
    MEM_CHECK(_poBlock != nullptr, "_poBlock!=NULL", "Memory error:Bad parameter.");
    if (_poBlock == nullptr)
        return;
    Mem_SBlockNode** p_p_oLink = &s_p_oFirstBlock;
    Mem_SBlockNode* poCurrentBlock = s_p_oFirstBlock;
    while (poCurrentBlock != nullptr && poCurrentBlock->m_fn_poGetBlock() != _poBlock)
    {
        p_p_oLink = &poCurrentBlock->m_p_oNext;
        poCurrentBlock = poCurrentBlock->m_p_oNext;
    }
    MEM_CHECK(poCurrentBlock != nullptr, "poCurrentBlock!=NULL",
              String_Printf("Memory error: Block %s not found in list.", _poBlock->GetName()));
    if (poCurrentBlock == nullptr)
        return;
    *p_p_oLink = poCurrentBlock->m_p_oNext;
    delete poCurrentBlock;
}

void Mem_CManager::SetAllocLocation(int32_t _iLine, const char* _szFilename)
{
    const char* szFile = _szFilename ? _szFilename : "";
    const size_t uiLength = std::strlen(szFile);
    MEM_CHECK(uiLength < D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR, "strlen(_szFilename)<D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR",
              "CPP file name is too big.");
    const size_t uiKept = uiLength < D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR ? uiLength : D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR - 1;
    std::memcpy(s_szAllocFile, szFile, uiKept);
    s_szAllocFile[uiKept] = '\0';
    s_iAllocLine = _iLine;
}

void Mem_CManager::CheckForgottenBlocks()
{
    MEM_CHECK(s_p_oFirstBlock == nullptr, "m_p_oFirstBlock==NULL",
              "Memory error: You forgot to delete a memory block: Push on the Ignore Button and verify in the "
              "ForgottenFree directory.");
}

void Mem_CManager::SaveMemorySumUp()
{
    for (Mem_SBlockNode* p_oNode = s_p_oFirstBlock; p_oNode; p_oNode = p_oNode->m_p_oNext)
        SaveBlockLog(p_oNode->m_fn_poGetBlock());

    C_File oFile;
    if (!OpenReport(oFile, String_Printf("MemorySumUp_%s.log", s_szApplicationName).c_str()))
        return;
    oFile.WriteFormat("Block\t\t\t Size Ko\t\tAllocated Ko\t\t Nb malloc\n");
    int64_t iTotalAllocated = 0;
    int64_t iTotalCount = 0;
    for (Mem_SBlockNode* p_oNode = s_p_oFirstBlock; p_oNode; p_oNode = p_oNode->m_p_oNext)
    {
        const Mem_CAllocator* _p_oBlock = p_oNode->m_fn_poGetBlock();
        MEM_CHECK(_p_oBlock->m_fn_eGetBlockMode() != MEM_eBlockMode_NoBlock,
                  "_p_oBlock->m_fn_eGetBlockMode()!=MEM_eBlockMode_NoBlock",
                  "Cannot get info for a block that uses MEM_eBlockMode_NoBlock.");
        const BlockTotals totals = SumRecords(*_p_oBlock);
        oFile.WriteFormat("%s\t\t\t%d\t\t%d\t\t%d\n", _p_oBlock->GetName(), _p_oBlock->GetBlockSize() / 1024,
                          totals.iAllocated / 1024, totals.iCount);
        iTotalAllocated += totals.iAllocated;
        iTotalCount += totals.iCount;
    }
    oFile.WriteFormat("Total Allocated Ko:%d\t\t Total nb malloc:%d\n", static_cast<int32_t>(iTotalAllocated / 1024),
                      static_cast<int32_t>(iTotalCount));
    oFile.Close();
}

void Mem_CManager::SaveBlockLog(Mem_CAllocator* _p_oBlock)
{
    if (_p_oBlock == nullptr)
        return;
    MEM_CHECK(_p_oBlock->m_fn_eGetBlockMode() != MEM_eBlockMode_NoBlock,
              "_p_oBlock->m_fn_eGetBlockMode()!=MEM_eBlockMode_NoBlock",
              "Cannot save memory log file for a block that uses MEM_eBlockMode_NoBlock.");
    C_File oFile;
    if (!OpenReport(oFile, String_Printf("%s_%s.log", s_szApplicationName, _p_oBlock->GetName()).c_str()))
        return;
    const BlockTotals totals = SumRecords(*_p_oBlock);
    // Neither mode keeps a free list, so no byte counts as free.
    const int32_t iFree = 0;
    oFile.WriteFormat(";Memory used in bytes\n%d\n", totals.iAllocated);
    oFile.WriteFormat(";Number of allocations\n%d\n", totals.iCount);
    oFile.WriteFormat(";Size of the block in bytes\n%d\n", _p_oBlock->GetBlockSize());
    oFile.WriteFormat(";Memory free in bytes\n%d\n", iFree);
    oFile.Close();
}

void Mem_CManager::ResetForTests()
{
    ClearList();
    s_bIsInitialized = 0;
    std::strcpy(s_szApplicationName, APPLICATION_NAME);
    s_szAllocFile[0] = '\0';
    s_iAllocLine = 0;
}
