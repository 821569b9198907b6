#pragma once
// The process-wide memory manager: a list of registered allocators and the memory reports it
// writes into the "MemLog" folder under the base folder (MemorySumUp_<application>.log and one
// <application>_<block>.log per allocator). The reports never change the working directory.
#include <cstdint>

class Mem_CAllocator;

constexpr int D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR = 256;

// A node of the registered-allocator list (taken from the general heap).
struct Mem_SBlockNode
{
    Mem_SBlockNode* m_p_oNext = nullptr;
    Mem_CAllocator* m_poBlock = nullptr;
    Mem_CAllocator* m_fn_poGetBlock() const { return m_poBlock; }
};

class Mem_CManager
{
public:
    static constexpr const char* APPLICATION_NAME = "Velmark";
    static constexpr const char* LOG_FOLDER = "MemLog";

    // Marks the manager initialised, empties the list, sets the application name and clears the
    // allocation location. The first call (or the first registration, Init or not) also installs
    // the forgotten-block check at exit.
    static void Init();
    // Appends the allocator to the list (a duplicate is reported and appended nevertheless).
    static Mem_SBlockNode* AddBlock(Mem_CAllocator* _poBlock);
    // Unlinks and frees the allocator's node.
    static void RemoveBlock(Mem_CAllocator* _poBlock);
    // Records the source location of the next allocation.
    static void SetAllocLocation(int32_t _iLine, const char* _szFilename);
    // Reports allocators still registered.
    static void CheckForgottenBlocks();
    // Writes every allocator's block log, then the summary file (written anew each time).
    static void SaveMemorySumUp();
    // Writes one allocator's memory log.
    static void SaveBlockLog(Mem_CAllocator* _p_oBlock);

    static bool IsInitialized() { return s_bIsInitialized != 0; }
    static const Mem_SBlockNode* GetFirstBlock() { return s_p_oFirstBlock; }
    static const char* GetApplicationName() { return s_szApplicationName; }
    static const char* GetAllocFile() { return s_szAllocFile; }
    static int32_t GetAllocLine() { return s_iAllocLine; }

    // Frees the list and restores the static-initialisation state (not initialised).
    static void ResetForTests();

private:
    static void ClearList();

    static Mem_SBlockNode* s_p_oFirstBlock;
    static int32_t s_bIsInitialized;
    static char s_szAllocFile[D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR];
    static char s_szApplicationName[D_MEM_BLOCK_ALLOCFILENAME_MAXCHAR];
    static int32_t s_iAllocLine;
};
