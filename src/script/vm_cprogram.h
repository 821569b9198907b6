#pragma once
// The compiled script program: heap image (constants), string table, interfaces with their
// entry points, code bytes and the declared external functions. The loader fills one
// VM_CProgram from a chunk file; the script memory takes its parts over (moves, no copies); the
// assembler builds one and writes it; the disassembler reads one.
//
// File layout (a chunk file; numbers u32 little-endian):
//   root chunk 2, holding chunks by id (others skipped):
//   3  heap image: array of {u32 tag, value}; tag 1: u32 byte count (NUL included) + bytes;
//      other tags: 4 bytes (bytes 0-3 of the slot). Only the tag's low byte is kept.
//   4  string table (VM_CStringTable)
//   5  interfaces: array of chunks 32 (description = name), each an array of chunks 48
//      (description = message name) with sub-chunks 49 (u32 array: parameter type codes)
//      and 50 (u32 entry address)
//   6  code: byte array
//   7  external functions: array of chunks 64 (description = name) with sub-chunk 65 (one u32)
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cstringtable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chk_CLoad;
class Chk_CSave;

constexpr uint32_t VM_CHUNK_Program = 2;
constexpr uint32_t VM_CHUNK_Heap = 3;
constexpr uint32_t VM_CHUNK_Code = 6;

// Results of loading a program.
enum VM_ELoadResult : int32_t
{
    VM_ELOAD_Ok = 0,
    VM_ELOAD_CannotOpen = 1, // the chunk reader's open error (or a failed inflate)
    VM_ELOAD_Empty = 3,      // the root chunk holds no chunk
    VM_ELOAD_Corrupt = 4,    // the reader reported errors, or a count, offset or address does not fit
};

class VM_CProgram
{
public:
    VM_CProgram();
    ~VM_CProgram();
    VM_CProgram(VM_CProgram&&) noexcept;
    VM_CProgram& operator=(VM_CProgram&&) noexcept;

    std::vector<Net_CArgument> m_aoHeap;
    std::unique_ptr<VM_CStringTable> m_poStringTable;
    std::vector<std::unique_ptr<VM_CInterface>> m_apoInterfaces; // 0 is the export interface
    std::vector<uint8_t> m_aucCode;
    std::vector<std::unique_ptr<VM_CExternalFunction>> m_apoExternalFunctions;

    // Which chunks were present (a second heap or external table is ignored).
    bool m_bHasHeap = false;
    bool m_bHasCode = false;
    bool m_bHasExternalFunctions = false;

    void Clear();
    // The string-table entry, the empty string for a negative index or without a table.
    const char* m_fn_szGetString(int32_t index) const;
};

// Loads a program file (opened by name, relative to the current folder unless absolute) or a
// memory image. On success the program is replaced; on any failure it is left as it was and a
// report names the cause. Interfaces are created with the given host as owner.
int32_t VM_LoadProgramFile(const char* fileName, VM_CProgram& program, VM_CParser* host = nullptr);
int32_t VM_LoadProgramImage(const void* image, uint32_t size, VM_CProgram& program, VM_CParser* host = nullptr);
// Reads a program from an open chunk file (the root chunk not yet opened).
int32_t VM_LoadProgram(Chk_CLoad& load, VM_CProgram& program, VM_CParser* host = nullptr);

// Writes the program into an open chunk writer (root chunk 2 with chunks 3, 4, 5, 6, 7).
void VM_SaveProgram(const VM_CProgram& program, Chk_CSave& save);
// Writes a program file through a temporary file renamed over it; false when it could not be
// written completely (the previous file then stays as it was).
bool VM_SaveProgramFile(const VM_CProgram& program, const char* fileName, bool compress);
// The bytes of a program file, for tests and tools.
std::vector<uint8_t> VM_SaveProgramImage(const VM_CProgram& program, bool compress);

void VM_WriteWord(Chk_CSave& save, uint32_t value);
// A chunk of the given id holding one array of bytes, or of u32 words.
void VM_WriteByteArrayChunk(Chk_CSave& save, uint32_t id, const void* bytes, uint32_t count);
void VM_WriteWordArrayChunk(Chk_CSave& save, uint32_t id, const std::vector<uint32_t>& words);

// Walks the chunks of an untrusted file: keeps count of the chunks it opened, notices errors
// the reader counts and wrong ids, and bounds every count by the bytes the chunk still holds.
// After a failure the file is only closed.
class VM_CChunkWalker
{
public:
    explicit VM_CChunkWalker(Chk_CLoad& load);
    // Opens the next chunk; an id other than expectedId (0: any) is a failure.
    bool bOpen(uint32_t expectedId);
    bool bClose();
    // Closes every chunk this walker opened (after a failure).
    void vUnwind();
    bool bReadWord(uint32_t& value);
    bool bReadBytes(std::vector<char>& bytes);
    bool bReadBytes(std::vector<uint8_t>& bytes);
    bool bReadWords(std::vector<uint32_t>& words);
    // Opens an array whose elements take at least minElementSize bytes each.
    bool bOpenArray(uint32_t& count, uint32_t minElementSize);
    bool bCloseArray();
    bool bFailed() const { return m_bFailed; }
    // Marks the walk as failed with a report.
    bool bFail(const char* reason);
    Chk_CLoad& Reader() { return m_roLoad; }

private:
    bool bReaderOk();
    Chk_CLoad& m_roLoad;
    uint32_t m_uiDepth = 0;
    uint32_t m_uiErrors;
    bool m_bFailed = false;
};
