#include "foundation/chk_csave.h"

#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <zlib.h>

#include <cstring>
#include <vector>

Chk_CSave::Chk_CSave(Mem_CAllocator* allocator) : m_poAllocator(allocator)
{
}

Chk_CSave::~Chk_CSave()
{
    TWK_CHECK(mpoFile == nullptr, "File not closed in ~Chk_CSave");
    if (m_poScratch)
        m_poScratch->Close();
    if (mpoFile)
        mpoFile->Close();
}

int32_t Chk_CSave::vOpenFile(const char* fileName, bool compress, bool memory)
{
    TWK_CHECK(fileName != nullptr, "Chk_CSave::vOpenFile: No filename!");
    TWK_CHECK(mpoFile == nullptr, "Chk_CSave::vOpenFile: File already opened!");
    if (fileName == nullptr || mpoFile != nullptr)
        return C_File_eError_OPEN;

    auto file = std::make_unique<C_File>(m_poAllocator);
    const int32_t result = file->Open(fileName, C_File_eMode_WRITE_TRUNC_BINARY,
                                      memory ? C_File_eKind_MEMORY : C_File_eKind_PATH, nullptr);
    if (result != C_File_eError_OK)
        return result;

    mpoFile = std::move(file);
    m_sName = fileName;
    mpoChunk.reset();
    m_bCompress = compress;
    m_bMemory = memory;
    m_bCompressed = false;
    m_bWriteError = false;
    m_uiFinishedSize = 0;
    mpoTmpFile = mpoFile.get();
    if (compress)
    {
        // The image to compress lives in memory only: nothing is written to a fixed name on disk.
        auto scratch = std::make_unique<C_File>(m_poAllocator);
        const bool opened =
            scratch->Open("compress.tmp", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY, nullptr) ==
            C_File_eError_OK;
        TWK_CHECK(opened, "could not open temp file");
        if (opened)
        {
            m_poScratch = std::move(scratch);
            mpoTmpFile = m_poScratch.get();
        }
    }
    return C_File_eError_OK;
}

void Chk_CSave::vPut(C_File& file, const void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    const int32_t written = file.Write(bytes, 1, static_cast<int32_t>(count));
    if (written != static_cast<int32_t>(count))
        m_bWriteError = true;
}

void Chk_CSave::vPutWord(C_File& file, uint32_t value)
{
    uint8_t bytes[4];
    Chk_StoreWord(bytes, value);
    vPut(file, bytes, 4);
}

void Chk_CSave::vSeek(C_File& file, uint32_t offset)
{
    file.Seek(static_cast<int32_t>(offset), 0);
}

void Chk_CSave::vPutInChunk(const void* bytes, uint32_t count)
{
    vPut(*mpoChunk->m_poFile, bytes, count);
    mpoChunk->m_uiByteCount += count;
}

void Chk_CSave::vOpenChunk(uint32_t dataId, const char* description)
{
    TWK_CHECK(mpoFile != nullptr && mpoTmpFile != nullptr, "No file open in Chk_CSave::vOpenChunk");
    if (mpoFile == nullptr || mpoTmpFile == nullptr)
        return;

    const uint32_t start = mpoChunk ? mpoChunk->m_uiStartOffset + mpoChunk->m_uiByteCount : 0;
    mpoChunk = std::make_unique<Chk_CSaveChunk>(dataId, start, std::move(mpoChunk), mpoTmpFile);

    uint8_t header[20];
    Chk_StoreWord(header, Chk_Begin);
    Chk_StoreWord(header + 4, 0); // size, patched on close
    Chk_StoreWord(header + 8, dataId);
    Chk_StoreWord(header + 12, 0); // version
    Chk_StoreWord(header + 16, description ? 1 : 0);
    vPutInChunk(header, sizeof(header));
    if (description)
    {
        const uint32_t length = static_cast<uint32_t>(std::strlen(description)) + 1;
        uint8_t word[4];
        Chk_StoreWord(word, length);
        vPutInChunk(word, 4);
        vPutInChunk(description, length);
    }
    static const uint8_t zeros[4] = {};
    vPutInChunk(zeros, Chk_PaddingFor(mpoChunk->m_uiByteCount));
    uint8_t separator[4];
    Chk_StoreWord(separator, Chk_Separator);
    vPutInChunk(separator, 4);
}

void Chk_CSave::vWrite(const void* bytes, uint32_t count)
{
    TWK_CHECK(mpoChunk != nullptr, "No Chunk in Chk_CSave::vWrite");
    if (mpoChunk == nullptr || count == 0)
        return;
    vPutInChunk(bytes, count);
}

void Chk_CSave::vOpenArray(uint32_t elementCount)
{
    TWK_CHECK(mpoChunk != nullptr, "No Chunk to close in Chk_CSave::vOpenArray");
    if (mpoChunk == nullptr)
        return;
    uint8_t words[8];
    Chk_StoreWord(words, Chk_Array_Begin);
    Chk_StoreWord(words + 4, elementCount);
    vPutInChunk(words, 8);
}

void Chk_CSave::vCloseArray()
{
    TWK_CHECK(mpoChunk != nullptr, "No Chunk to close in Chk_CSave::vCloseArray");
    if (mpoChunk == nullptr)
        return;
    uint8_t word[4];
    Chk_StoreWord(word, Chk_Array_End);
    vPutInChunk(word, 4);
}

void Chk_CSave::vCloseChunk(uint32_t dataId)
{
    TWK_CHECK(mpoFile != nullptr, "No file open in Chk_CSave::vCloseChunk");
    TWK_CHECK(mpoFile == nullptr || mpoChunk != nullptr, "No Chunk to close in Chk_CSave::vCloseChunk");
    if (mpoFile == nullptr || mpoChunk == nullptr)
        return;

    std::unique_ptr<Chk_CSaveChunk> chunk = std::move(mpoChunk);
    mpoChunk = std::move(chunk->m_poParent);
    TWK_CHECK(dataId == 0 || dataId == chunk->m_uiDataId,
              String_Format("incoherent open %d/close %d chunk", static_cast<int>(chunk->m_uiDataId),
                            static_cast<int>(dataId)));

    C_File& file = *chunk->m_poFile;
    static const uint8_t zeros[4] = {};
    const uint32_t padding = Chk_PaddingFor(chunk->m_uiByteCount);
    vPut(file, zeros, padding);
    vPutWord(file, Chk_End);
    chunk->m_uiByteCount += padding + 4;
    if (mpoChunk)
        mpoChunk->m_uiByteCount += chunk->m_uiByteCount;
    else
        m_uiFinishedSize = chunk->m_uiByteCount;

    vSeek(file, chunk->m_uiStartOffset + 4);
    vPutWord(file, chunk->m_uiByteCount);
    vSeek(file, chunk->m_uiStartOffset + chunk->m_uiByteCount);
}

void Chk_CSave::vCompress()
{
    TWK_CHECK(mpoFile != nullptr && m_poScratch != nullptr, "Chk_CSave::vCompress: No temp file to compress!");
    if (mpoFile == nullptr || m_poScratch == nullptr || m_bCompressed)
        return;

    z_stream stream{};
    const bool initialised = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
    TWK_CHECK(initialised, "Compression init error");
    if (!initialised)
        return;

    std::vector<uint8_t> input(CHK_BLOCK_SIZE);
    std::vector<uint8_t> output(CHK_BLOCK_SIZE);
    C_File& target = *mpoFile;
    vSeek(target, 0);
    vPutWord(target, Chk_Compressed);
    vPutWord(target, 0);
    vPutWord(target, 0);
    uint32_t targetCount = CHK_COMPRESSED_HEADER_SIZE;
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;

    // Runs deflate until it leaves output space unused (or, when finishing, ends the stream),
    // writing all it produces to the target.
    auto pump = [&](int flush) {
        int result;
        do
        {
            stream.next_out = output.data();
            stream.avail_out = CHK_BLOCK_SIZE;
            result = deflate(&stream, flush);
            const uint32_t produced = CHK_BLOCK_SIZE - stream.avail_out;
            vPut(target, output.data(), produced);
            compressedSize += produced;
            targetCount += produced;
            if (result != Z_OK && !(flush == Z_FINISH && result == Z_STREAM_END))
                break;
        } while (flush == Z_FINISH ? result != Z_STREAM_END : stream.avail_out == 0);
        const bool ok = result == Z_OK || (flush == Z_FINISH && result == Z_STREAM_END);
        TWK_CHECK(ok, "Compression error");
        if (!ok)
            m_bWriteError = true;
        return ok;
    };

    m_poScratch->Seek(0, 0);
    bool ok = true;
    for (;;)
    {
        const int32_t got = m_poScratch->Read(input.data(), 1, static_cast<int32_t>(CHK_BLOCK_SIZE));
        if (got <= 0)
            break;
        uncompressedSize += static_cast<uint32_t>(got);
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(got);
        if (!(ok = pump(Z_NO_FLUSH)))
            break;
    }
    if (ok)
        pump(Z_FINISH);

    vSeek(target, 4);
    vPutWord(target, uncompressedSize);
    vSeek(target, 8);
    vPutWord(target, compressedSize);
    vSeek(target, targetCount);

    const bool ended = deflateEnd(&stream) == Z_OK;
    TWK_CHECK(ended || !ok, "Compression end error");
    m_bCompressed = true;
    m_uiFinishedSize = targetCount;
}

uint32_t Chk_CSave::uiGetSize() const
{
    return m_uiFinishedSize;
}

const uint8_t* Chk_CSave::pGetMemory() const
{
    TWK_CHECK(mpoFile != nullptr && m_bMemory,
              String_Format("file %s should be in memory", m_sName.c_str()));
    if (mpoFile == nullptr || !m_bMemory)
        return nullptr;
    return mpoFile->GetMemoryData();
}

void Chk_CSave::vCloseFile()
{
    TWK_CHECK(mpoFile != nullptr, "Chk_CSave::vCloseFile: No file to close!");
    TWK_CHECK(mpoChunk == nullptr, "Chk_CSave::vCloseFile: Chunk not closed beforehands ; m_poChunk will leak");
    mpoChunk.reset();
    if (m_bCompress)
    {
        TWK_CHECK(m_poScratch != nullptr, "Chk_CSave::vCloseFile: No temp file to close!");
        if (m_poScratch)
        {
            if (!m_bCompressed)
                vCompress();
            m_poScratch->Close();
            m_poScratch.reset();
        }
    }
    mpoTmpFile = nullptr;
    const int32_t result = mpoFile ? mpoFile->Close() : static_cast<int32_t>(C_File_eError_CLOSE);
    mpoFile.reset();
    if (result != C_File_eError_OK)
        m_bWriteError = true; // buffered bytes may not have reached the disk
    TWK_CHECK(result == C_File_eError_OK, "Chk_CSave::vCloseFile FAILED!");
}
