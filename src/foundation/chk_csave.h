#pragma once
// Writer of chunk files, on disk or in memory, optionally compressed as a whole.
//
//   Chk_CSave oSave(&allocator);
//   oSave.vOpenFile("x.bin", bCompress, bMemory);
//   oSave.vOpenChunk(1, "root"); oSave.vWrite(&value, 4); ... oSave.vCloseChunk(1);
//   oSave.vCloseFile();
//
// Each chunk's size is patched in place when it closes (two seeks), so nothing is buffered.
#include "foundation/chk_format.h"

#include <cstdint>
#include <memory>
#include <string>

class C_File;
class Mem_CAllocator;

// One open chunk of a writer. Open chunks form a stack through the parent link.
class Chk_CSaveChunk
{
public:
    Chk_CSaveChunk(uint32_t dataId, uint32_t startOffset, std::unique_ptr<Chk_CSaveChunk> parent, C_File* file)
        : m_uiDataId(dataId), m_uiStartOffset(startOffset), m_poParent(std::move(parent)), m_poFile(file)
    {
    }

    uint32_t uiGetDataId() const { return m_uiDataId; }
    uint32_t uiGetStartOffset() const { return m_uiStartOffset; }
    uint32_t uiGetByteCount() const { return m_uiByteCount; }
    const Chk_CSaveChunk* poGetParent() const { return m_poParent.get(); }

private:
    friend class Chk_CSave;
    uint32_t m_uiDataId;
    uint32_t m_uiStartOffset;          // offset of the begin marker in the image
    uint32_t m_uiByteCount = 0;        // bytes written so far, header included
    std::unique_ptr<Chk_CSaveChunk> m_poParent;
    C_File* m_poFile;                  // the writer's mpoTmpFile
};

class Chk_CSave
{
public:
    explicit Chk_CSave(Mem_CAllocator* allocator);
    ~Chk_CSave();
    Chk_CSave(const Chk_CSave&) = delete;
    Chk_CSave& operator=(const Chk_CSave&) = delete;

    // Opens the target ("wb+") on disk or, with bMemory, as a memory file. With bCompress the
    // chunks go to a memory scratch image that is compressed into the target on vCompress or
    // vCloseFile. Returns the C_File error code (0 = success); on failure nothing stays open.
    int32_t vOpenFile(const char* fileName, bool compress, bool memory);

    void vOpenChunk(uint32_t dataId, const char* description);
    void vWrite(const void* bytes, uint32_t count);
    void vOpenArray(uint32_t elementCount);
    void vCloseArray();
    // Finishes the current chunk; dataId 0 accepts any chunk, another id is checked.
    void vCloseChunk(uint32_t dataId);

    // Compresses the scratch image into the target (once; needs the compress flag).
    void vCompress();
    // Byte count of the finished image: the compressed file after compression, else the root
    // chunk's size.
    uint32_t uiGetSize() const;
    // The image of a memory target (valid until vCloseFile); null for a disk target.
    const uint8_t* pGetMemory() const;
    void vCloseFile();

    // True once a write to the target or the scratch image came up short (disk full, ...):
    // the image is incomplete and must not be used.
    bool bHasWriteError() const { return m_bWriteError; }
    bool bIsOpen() const { return mpoFile != nullptr; }

private:
    void vPut(C_File& file, const void* bytes, uint32_t count);
    void vPutWord(C_File& file, uint32_t value);
    void vSeek(C_File& file, uint32_t offset);
    // Writes to the current chunk and counts the bytes.
    void vPutInChunk(const void* bytes, uint32_t count);

    Mem_CAllocator* m_poAllocator;
    std::string m_sName;
    std::unique_ptr<C_File> mpoFile;
    std::unique_ptr<Chk_CSaveChunk> mpoChunk;
    std::unique_ptr<C_File> m_poScratch; // the memory scratch image when compressing
    C_File* mpoTmpFile = nullptr;         // m_poScratch or the target
    bool m_bCompressed = false;
    bool m_bCompress = false;
    bool m_bMemory = false;
    bool m_bWriteError = false;
    uint32_t m_uiFinishedSize = 0;
};
