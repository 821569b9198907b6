#pragma once
// The program's file object: text and binary files on disk and files held entirely in memory,
// with the same read, write and seek operations for both.
//
// Disk paths are UTF-8; '\' is read as '/', and a file absent under its exact name is found
// case-insensitively (a write reuses an entry that differs only in case). A memory file grows by
// doubling from 8,192 bytes and is never written to disk; positions and sizes are signed 32-bit.
#include "foundation/file_folders.h"
#include "foundation/md5context.h"

#include <cstdint>
#include <cstdio>
#include <string>

class Mem_CAllocator;

enum C_File_tdeMode : uint8_t
{
    C_File_eMode_WRITE_TRUNC_TEXT = 1,    // "w+"
    C_File_eMode_WRITE_APPEND_TEXT = 2,   // "a+"
    C_File_eMode_READ_TEXT = 3,           // "r"
    C_File_eMode_WRITE_TRUNC_BINARY = 4,  // "wb+"
    C_File_eMode_WRITE_APPEND_BINARY = 5, // "ab+"
    C_File_eMode_READ_BINARY = 6,         // "rb"
};

enum C_File_tdeKind : uint32_t
{
    C_File_eKind_PATH = 0,    // the path as given
    C_File_eKind_BASEDIR = 1, // the path under the base folder
    C_File_eKind_MEMORY = 2,  // a memory file; the path only names it
};

enum C_File_tdeError : int32_t
{
    C_File_eError_OK = 0,
    C_File_eError_OPEN = 1,  // could not be opened, or has no system handle
    C_File_eError_CLOSE = 2, // was not open, or could not be closed
    C_File_eError_EOF = 3,   // no further line
};

constexpr int C_FILE_LINE_SIZE = 1024;     // the line readers' buffer, terminator included
constexpr int C_FILE_MD5_BLOCK_SIZE = 1024; // GetMD5 reads in blocks of this size
constexpr int32_t C_FILE_MEMORY_MIN_CAPACITY = 8192;

class C_File
{
public:
    // A closed file. A memory file needs an allocator before it grows.
    explicit C_File(Mem_CAllocator* _poMemoryBlock = nullptr);
    // A file still holding an open handle is reported and closed.
    ~C_File();
    C_File(const C_File&) = delete;
    C_File& operator=(const C_File&) = delete;

    // Composes the path (kind 1: base folder, '/', directory of 2+ characters and '/', name) and
    // opens it in the mode (1..6). A memory file (kind 2) only becomes open.
    C_File_tdeError Open(const char* _szName, int32_t _iMode, int32_t _iKind, const char* _szDirectory = nullptr);
    C_File_tdeError Close();

    // Disk: whole elements read; a null destination skips size x count bytes (count, or 0 when the
    // skip fails). Memory: bytes copied from the position, up to the data's end.
    int32_t Read(void* _p_vDest, int32_t _iSize, int32_t _iCount);
    // Disk: whole elements written. Memory: size x count bytes at the position, and that byte count
    // (0 when the write is refused).
    int32_t Write(const void* _p_vSource, int32_t _iSize, int32_t _iCount);
    // Origin 0 start, 1 current, 2 end. Memory: clamped into 0..size, result 0. Disk: the
    // system seek's result.
    int32_t Seek(int32_t _iOffset, int32_t _iOrigin);
    // Disk: the size, the file left at its start. Memory: the data size, position left at the end.
    int32_t GetSize();
    // The position (memory position or the disk file's position; -1 without a handle).
    int32_t Tell();

    // MD5 digest of the bytes from the position to the end, as 32 lowercase hex digits.
    void GetMD5(char _szMD5[Md5Context::HEX_SIZE + 1]);
    std::string GetMD5();

    // One line (at most 1,023 characters) without its trailing backspace, line-feed and
    // carriage-return characters. C_File_eError_EOF at the end, C_File_eError_OPEN without a handle.
    C_File_tdeError ReadLine(char _szLine[C_FILE_LINE_SIZE]);
    // As ReadLine, skipping lines that start with ';' or "//" and also removing trailing tabs.
    C_File_tdeError ReadLineSkipComments(char _szLine[C_FILE_LINE_SIZE]);

    // Formatted text (at most 8,191 characters), written unchanged; no line end is added.
    void WriteFormat(const char* _szFormat, ...) __attribute__((format(printf, 2, 3)));
    void WriteString(const char* _szText);
    void WriteString(const std::string& _sText);
    void Flush();

    // Deletes the disk file of the last open; refused while a handle is open.
    bool Delete();
    // Moves the disk file of the last open to the new name, replacing an existing file of that
    // name in one step (the old target stays whole until the new one takes its place).
    bool m_fn_bRename(const char* _szNewName);

    // The memory file reads the caller's block (which it never writes nor frees).
    void AttachMemory(const void* _p_vBlock, int32_t _iSize);

    // Capacity a memory file of the given capacity grows to for the needed bytes: doubled until
    // enough (8,192 at least), kept to the signed 32-bit limit; -1 when the bytes cannot fit there.
    static int64_t ComputeMemoryCapacity(int64_t _iCapacity, int64_t _iNeeded);

    bool IsOpened() const { return m_bIsOpened; }
    const char* GetFilename() const { return m_szFilename.c_str(); }
    uint32_t GetKind() const { return m_uiKind; }
    uint8_t GetMode() const { return m_iMode; }
    std::FILE* GetHandle() const { return m_oFile; }
    Mem_CAllocator* GetMemoryBlock() const { return m_poMemoryBlock; }
    const uint8_t* GetMemoryData() const { return m_p_ucMemoryData; }
    int32_t GetMemorySize() const { return m_iMemorySize; }
    int32_t GetMemoryCapacity() const { return m_iMemoryCapacity; }
    int32_t GetMemoryPosition() const { return m_iMemoryPosition; }

private:
    bool IsMemory() const { return m_uiKind == C_File_eKind_MEMORY; }
    bool GrowMemory(int64_t _iNeeded);
    void FreeOwnMemory();
    C_File_tdeError ReadRawLine(char* _szLine, const char* _szTrim);
    bool CanWriteText();
    void WriteText(const char* _szText, size_t _uiLength);

    uint32_t m_uiKind = C_File_eKind_PATH;
    std::FILE* m_oFile = nullptr;
    uint8_t m_iMode = 0;
    std::string m_szFilename;
    bool m_bIsOpened = false;
    int32_t m_iMemoryCapacity = 0;
    int32_t m_iMemorySize = 0;
    uint8_t* m_p_ucMemoryData = nullptr;
    uint8_t* m_p_ucOwnMemory = nullptr;
    int32_t m_iMemoryPosition = 0;
    Mem_CAllocator* m_poMemoryBlock = nullptr;
};
