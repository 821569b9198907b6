#pragma once
// Reader of chunk files, on disk or over a caller's memory image. A compressed file is
// inflated into a private scratch file (unique name in the scratch folder, unlinked at once)
// or, when the disk refuses, into memory.
//
// Reading idiom: while (!bEndOfChunks() && uiGetErrorCount() == 0) { vOpenChunk(0);
// switch (uiGetCurrentChunkID()) { ... } vCloseChunk(0); }
//
// Files are untrusted: a chunk size, description length, array count or compressed size that
// does not fit the data counts an error (or fails the open with 1) and nothing is read or
// allocated beyond the file. A damaged begin or end marker counts an error (a wrong separator or
// array marker is reported and read past: it holds no data), as do bytes after the root chunk; a
// compressed file must inflate to exactly the size its header declares from exactly the bytes it
// declares, or the open fails.
#include "foundation/chk_cloadchunk.h"
#include "foundation/chk_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C_File;
class Mem_CAllocator;

class Chk_CLoad
{
public:
    // Default bound on an inflated image, whatever its header declares.
    static constexpr uint32_t DEFAULT_MAX_INFLATED_SIZE = 512u << 20;

    explicit Chk_CLoad(Mem_CAllocator* allocator);
    ~Chk_CLoad();
    Chk_CLoad(const Chk_CLoad&) = delete;
    Chk_CLoad& operator=(const Chk_CLoad&) = delete;

    // Opens a file read-only: on disk (under directory when given) or, when image is not null,
    // over the caller's image of imageSize bytes (the name is then only a label and the image
    // stays the caller's, alive until vCloseFile). Inflates a compressed file. Returns the
    // C_File error of the open, or 1 when inflating fails (nothing stays open then).
    int32_t vOpenFile(const char* fileName, const char* directory, const void* image, int32_t imageSize);

    void vOpenChunk(uint32_t dataId);
    void vRead(void* destination, uint32_t count);
    void vOpenArray(uint32_t& elementCount);
    void vCloseArray();
    void vCloseChunk(uint32_t dataId);
    // True when no chunk begins at the read position; the position is unchanged. Where the
    // current chunk (or the file, outside every chunk) still holds a word that is neither a chunk
    // nor an array's end, that word is a damaged marker: an error is counted as well.
    bool bEndOfChunks();
    uint32_t uiGetCurrentChunkID() const;
    const char* szGetCurrentChunkDesc() const;
    uint32_t uiGetErrorCount() const { return m_uiErrorCount; }
    void vCloseFile();

    // Bytes left in the current chunk before its end marker (0 without a chunk): callers bound
    // counts read from the file with it before allocating.
    uint32_t uiGetRemainingBytes() const;
    // Whether the last chunk closed by this reader had a wrong end marker.
    bool bLastCloseFailed() const { return m_bLastCloseFailed; }
    bool bIsCompressed() const { return m_bCompressed; }
    bool bIsOpen() const { return mpoFile != nullptr; }
    // Bound on the inflated image of a compressed file (its declared size must match too).
    void vSetMaxInflatedSize(uint32_t bytes) { m_uiMaxInflatedSize = bytes; }

private:
    friend class Chk_CLoadChunk;

    // Reads at most count bytes at the read position (never past the file's end); returns the
    // bytes read. A null destination skips them.
    uint32_t uiReadBytes(void* destination, uint32_t count);
    void vSeekTo(uint32_t offset);
    uint32_t uiGetFileSize() const { return m_uiFileSize; }
    uint32_t uiGetFilePosition() const { return m_uiFilePosition; }
    void vCountError() { ++m_uiErrorCount; }
    const char* szGetPath() const { return m_sName.c_str(); }

    bool bInflate();
    std::unique_ptr<C_File> poOpenScratchFile();
    void vReleaseFiles();

    Mem_CAllocator* m_poAllocator;
    std::vector<uint8_t> m_aucInflateBuffer;
    uint32_t m_uiErrorCount = 0;
    std::unique_ptr<C_File> mpoFile;
    std::string m_sName;
    // Open chunks, innermost last.
    std::vector<std::unique_ptr<Chk_CLoadChunk>> m_aoChunks;
    bool m_bCompressed = false;
    std::unique_ptr<C_File> m_poScratch; // the inflated image of a compressed file
    C_File* mpoTempFile = nullptr;        // m_poScratch or mpoFile
    uint32_t m_uiFileSize = 0;            // of mpoTempFile
    uint32_t m_uiFilePosition = 0;        // read position in mpoTempFile
    bool m_bLastCloseFailed = false;
    uint32_t m_uiMaxInflatedSize = DEFAULT_MAX_INFLATED_SIZE;
};
