#pragma once
// The file functions of the scripts: open, read, write, seek and close files, text lines, delete,
// rename and copy files, create folders, file sizes and MD5 digests, byte buffers for block
// transfers, and file iterators that list a folder and find a file by its digest.
//
// Files (C_File), buffers (VM_CFileBuffer) and iterators (C_FileIterator) reach scripts as
// handles checked against the script handle registry: a closed, deleted or wrong-kind handle
// gives the function's failure result. What scripts leave open is closed and freed when the
// library goes away.
//
// Names are UTF-8 and go to the file layer (C_File, FS::CPath, FS::CFileTools): '\' is read as
// '/', and a name absent under its exact spelling is found without regard to case. Base 0 takes
// a name as written, base 1 puts it below the start-up directory.
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <span>
#include <unordered_set>

class C_File;
class C_FileIterator;
class Mem_CAllocator;
class VM_CMemory;
class VM_CParser;

// A byte block for fread and fwrite: its size and an uninitialised block of that many bytes,
// taken from the library's allocator.
class VM_CFileBuffer
{
public:
    // A size below 1 is reported and gives an empty buffer (no block).
    VM_CFileBuffer(Mem_CAllocator* _poMemoryBlock, int32_t _iSize);
    ~VM_CFileBuffer();
    VM_CFileBuffer(const VM_CFileBuffer&) = delete;
    VM_CFileBuffer& operator=(const VM_CFileBuffer&) = delete;

    int32_t m_fn_iGetSize() const { return m_iSize; }
    uint8_t* GetData() const { return m_p_ucData; }
    bool IsAllocated() const { return m_p_ucData != nullptr; }

private:
    Mem_CAllocator* m_poMemoryBlock;
    uint8_t* m_p_ucData = nullptr;
    int32_t m_iSize = 0;
};

class VM_CStdio
{
public:
    VM_CStdio() = default;
    // Closes and frees the files, buffers and iterators the scripts left behind.
    ~VM_CStdio();
    VM_CStdio(const VM_CStdio&) = delete;
    VM_CStdio& operator=(const VM_CStdio&) = delete;

    // The script functions in binding order; every handler takes the library as user pointer.
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    // Stores the allocator (buffers are taken from it; it must outlive the library) and binds
    // the functions on the host's script memory. Returns the number bound.
    int32_t RegisterScriptFunctions(VM_CParser& _oHost, Mem_CAllocator* _poAllocator);
    int32_t RegisterScriptFunctions(VM_CMemory& _oMemory, Mem_CAllocator* _poAllocator);

    Mem_CAllocator* GetAllocator() const { return m_poAllocator; }

    // Objects handed to scripts, registered as handles and owned by the library until the
    // script destroys them.
    C_File* OpenFile(const char* _szName, int32_t _iMode, int32_t _iBase);
    void CloseFile(C_File* _poFile);
    VM_CFileBuffer* CreateBuffer(int32_t _iSize);
    void DeleteBuffer(VM_CFileBuffer* _poBuffer);
    C_FileIterator* CreateIterator(const char* _szPattern, int32_t _iKind);
    void DeleteIterator(C_FileIterator* _poIterator);
    size_t GetNumOpenObjects() const { return m_setFiles.size() + m_setBuffers.size() + m_setIterators.size(); }

private:
    Mem_CAllocator* m_poAllocator = nullptr;
    std::unordered_set<C_File*> m_setFiles;
    std::unordered_set<VM_CFileBuffer*> m_setBuffers;
    std::unordered_set<C_FileIterator*> m_setIterators;
};
