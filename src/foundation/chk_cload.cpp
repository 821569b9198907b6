#include "foundation/chk_cload.h"

#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/strings.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

Chk_CLoad::Chk_CLoad(Mem_CAllocator* allocator) : m_poAllocator(allocator)
{
}

Chk_CLoad::~Chk_CLoad()
{
    TWK_CHECK(mpoFile == nullptr, String_Format("File %s not closed in ~Chk_CLoad", m_sName.c_str()));
    vReleaseFiles();
}

void Chk_CLoad::vReleaseFiles()
{
    m_aoChunks.clear();
    if (m_poScratch)
    {
        m_poScratch->Close();
        m_poScratch.reset();
    }
    if (mpoFile)
    {
        mpoFile->Close();
        mpoFile.reset();
    }
    mpoTempFile = nullptr;
    m_aucInflateBuffer.clear();
    m_aucInflateBuffer.shrink_to_fit();
    m_uiFileSize = 0;
    m_uiFilePosition = 0;
}

int32_t Chk_CLoad::vOpenFile(const char* fileName, const char* directory, const void* image, int32_t imageSize)
{
    TWK_CHECK(fileName != nullptr, "Chk_CLoad::vOpenFile: No filename!");
    TWK_CHECK(mpoFile == nullptr, String_Format("Chk_CLoad::vOpenFile: File %s already opened!", m_sName.c_str()));
    TWK_CHECK(image == nullptr || imageSize >= 0, "Chk_CLoad::vOpenFile: Negative image size!");
    if (fileName == nullptr || mpoFile != nullptr || (image != nullptr && imageSize < 0))
        return C_File_eError_OPEN;

    m_uiErrorCount = 0;
    m_bLastCloseFailed = false;
    m_bCompressed = false;
    m_sName = fileName;
    auto file = std::make_unique<C_File>(m_poAllocator);
    int32_t result;
    if (image)
    {
        result = file->Open(fileName, C_File_eMode_READ_BINARY, C_File_eKind_MEMORY, nullptr);
        if (result == C_File_eError_OK)
            file->AttachMemory(image, imageSize);
    }
    else
    {
        result = file->Open(fileName, C_File_eMode_READ_BINARY, C_File_eKind_PATH, directory);
    }
    if (result != C_File_eError_OK)
    {
        m_sName.clear();
        return result;
    }

    mpoFile = std::move(file);
    mpoTempFile = mpoFile.get();
    const int32_t size = mpoFile->GetSize();
    m_uiFileSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    vSeekTo(0);

    uint8_t word[4] = {};
    const bool compressed = uiReadBytes(word, 4) == 4 && Chk_LoadWord(word) == Chk_Compressed;
    if (!compressed)
    {
        vSeekTo(0);
        return C_File_eError_OK;
    }
    m_bCompressed = true;
    if (bInflate())
        return C_File_eError_OK;

    vReleaseFiles();
    m_sName.clear();
    m_bCompressed = false;
    return 1;
}

std::unique_ptr<C_File> Chk_CLoad::poOpenScratchFile()
{
    // A private file of a unique name in the scratch folder, removed from the folder as soon as
    // it is open: it disappears with its handle whatever happens to the reader.
    std::string folder = Folder_GetScratchFolder();
    if (folder.empty())
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    std::string path = folder + "chunkXXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0)
    {
        ::close(fd);
        auto scratch = std::make_unique<C_File>(m_poAllocator);
        const bool opened = scratch->Open(path.c_str(), C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_PATH, nullptr) ==
                            C_File_eError_OK;
        ::unlink(path.c_str());
        if (opened)
            return scratch;
    }
    // The disk refused: keep the image in memory.
    auto scratch = std::make_unique<C_File>(m_poAllocator);
    if (scratch->Open("decompress.tmp", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY, nullptr) !=
        C_File_eError_OK)
        return nullptr;
    return scratch;
}

bool Chk_CLoad::bInflate()
{
    uint8_t words[8] = {};
    uiReadBytes(words, 8);
    const uint32_t declaredSize = Chk_LoadWord(words);
    const uint32_t compressedSize = Chk_LoadWord(words + 4);
    const uint32_t available = m_uiFileSize - m_uiFilePosition;
    // The header must describe the data that follows: a stream longer than the file is cut
    // short, and the image may not exceed the bound.
    const bool headerFits = m_uiFilePosition == CHK_COMPRESSED_HEADER_SIZE && compressedSize <= available;
    TWK_CHECK(headerFits, "Compression error");
    const bool sizeAllowed = declaredSize <= m_uiMaxInflatedSize;
    TWK_CHECK(!headerFits || sizeAllowed, "Decompression error");
    if (!headerFits || !sizeAllowed)
        return false;

    z_stream stream{};
    const bool initialised = inflateInit(&stream) == Z_OK;
    TWK_CHECK(initialised, "Decompression int error");
    if (!initialised)
        return false;

    std::unique_ptr<C_File> scratch = poOpenScratchFile();
    TWK_CHECK(scratch != nullptr, "Cannot open decompress.tmp");
    if (!scratch)
    {
        inflateEnd(&stream);
        return false;
    }

    std::vector<uint8_t> input(CHK_BLOCK_SIZE);
    m_aucInflateBuffer.resize(CHK_BLOCK_SIZE);
    uint32_t inputLeft = compressedSize;
    uint64_t produced = 0;
    int result = Z_OK;
    bool failed = false;
    bool needInput = true; // the last pass left output space unused
    while (result != Z_STREAM_END)
    {
        if (stream.avail_in == 0 && needInput)
        {
            if (inputLeft == 0)
                break; // the stream is cut short
            const uint32_t block = std::min(inputLeft, CHK_BLOCK_SIZE);
            if (uiReadBytes(input.data(), block) != block)
                break;
            inputLeft -= block;
            stream.next_in = input.data();
            stream.avail_in = block;
        }
        const uInt inputBefore = stream.avail_in;
        stream.next_out = m_aucInflateBuffer.data();
        stream.avail_out = CHK_BLOCK_SIZE;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        {
            TWK_CHECK(false, "Decompression error");
            failed = true;
            break;
        }
        const uint32_t have = CHK_BLOCK_SIZE - stream.avail_out;
        // Never produce more than the header declared.
        if (produced + have > declaredSize)
        {
            TWK_CHECK(false, "Decompression error");
            failed = true;
            break;
        }
        if (have != 0 &&
            scratch->Write(m_aucInflateBuffer.data(), 1, static_cast<int32_t>(have)) != static_cast<int32_t>(have))
        {
            TWK_CHECK(false, "Decompression error: cannot write the scratch file");
            failed = true;
            break;
        }
        produced += have;
        needInput = stream.avail_out != 0;
        if (have == 0 && stream.avail_in == inputBefore && result != Z_STREAM_END)
        {
            if (stream.avail_in != 0)
                break; // no progress with input at hand
            needInput = true;
        }
    }
    inflateEnd(&stream);
    if (!failed && result != Z_STREAM_END)
    {
        TWK_CHECK(false, "Compression error");
        failed = true;
    }
    if (failed)
    {
        scratch->Close();
        return false;
    }
    // The header describes the image exactly: a stream that inflates to another size, leaves
    // compressed bytes unused or is followed by more bytes is a damaged file.
    const bool sizesMatch = produced == declaredSize && inputLeft == 0 && stream.avail_in == 0 &&
                            m_uiFilePosition == m_uiFileSize;
    TWK_CHECK(sizesMatch, String_Format("Decompression error: %llu bytes inflated from %u, the header declares %u from %u "
                                        "(file of %u bytes)",
                                        static_cast<unsigned long long>(produced), compressedSize - inputLeft -
                                            static_cast<uint32_t>(stream.avail_in),
                                        declaredSize, compressedSize, m_uiFileSize));
    if (!sizesMatch)
    {
        scratch->Close();
        return false;
    }

    m_poScratch = std::move(scratch);
    mpoTempFile = m_poScratch.get();
    m_uiFileSize = static_cast<uint32_t>(produced);
    m_uiFilePosition = m_uiFileSize;
    vSeekTo(0);
    return true;
}

uint32_t Chk_CLoad::uiReadBytes(void* destination, uint32_t count)
{
    if (mpoTempFile == nullptr)
        return 0;
    const uint32_t left = m_uiFilePosition < m_uiFileSize ? m_uiFileSize - m_uiFilePosition : 0;
    const uint32_t wanted = std::min(count, left);
    if (wanted == 0)
        return 0;
    uint32_t got;
    if (destination)
    {
        const int32_t read = mpoTempFile->Read(destination, 1, static_cast<int32_t>(wanted));
        got = read > 0 ? static_cast<uint32_t>(read) : 0;
    }
    else
    {
        mpoTempFile->Seek(static_cast<int32_t>(wanted), 1);
        got = wanted;
    }
    m_uiFilePosition += got;
    return got;
}

void Chk_CLoad::vSeekTo(uint32_t offset)
{
    if (mpoTempFile == nullptr)
        return;
    m_uiFilePosition = std::min(offset, m_uiFileSize);
    mpoTempFile->Seek(static_cast<int32_t>(m_uiFilePosition), 0);
}

void Chk_CLoad::vOpenChunk(uint32_t dataId)
{
    TWK_CHECK(mpoFile != nullptr, "No file open in Chk_CLoad::vOpenChunk");
    if (mpoFile == nullptr)
        return;
    Chk_CLoadChunk* parent = m_aoChunks.empty() ? nullptr : m_aoChunks.back().get();
    auto chunk = std::make_unique<Chk_CLoadChunk>(*this, parent, false);
    if (!chunk->bExists())
    {
        // Nothing consumed, no chunk current: the walk does not return to the enclosing chunks.
        ++m_uiErrorCount;
        vSeekTo(chunk->uiGetStart());
        m_aoChunks.clear();
        return;
    }
    TWK_CHECK(dataId == 0 || dataId == chunk->uiGetDataId(),
              String_Format("Could not open file chunk %i, found %i", static_cast<int>(dataId),
                            static_cast<int>(chunk->uiGetDataId())));
    m_aoChunks.push_back(std::move(chunk));
}

void Chk_CLoad::vRead(void* destination, uint32_t count)
{
    if (m_aoChunks.empty())
    {
        if (destination && count)
            std::memset(destination, 0, count);
        return;
    }
    m_aoChunks.back()->vRead(destination, count);
}

void Chk_CLoad::vOpenArray(uint32_t& elementCount)
{
    TWK_CHECK(!m_aoChunks.empty(), "No Chunk to close in Chk_CLoad::vOpenArray");
    if (!m_aoChunks.empty())
        m_aoChunks.back()->vOpenArray(elementCount);
}

void Chk_CLoad::vCloseArray()
{
    TWK_CHECK(!m_aoChunks.empty(), "No Chunk to close in Chk_CLoad::vCloseArray");
    if (!m_aoChunks.empty())
        m_aoChunks.back()->vCloseArray();
}

void Chk_CLoad::vCloseChunk(uint32_t dataId)
{
    TWK_CHECK(mpoFile != nullptr, "No file open in Chk_CLoad::vCloseChunk");
    if (mpoFile == nullptr)
        return;
    TWK_CHECK(m_aoChunks.empty() || dataId == 0 || dataId == m_aoChunks.back()->uiGetDataId(),
              String_Format("Could not close file chunk %i, found %i", static_cast<int>(dataId),
                            static_cast<int>(m_aoChunks.back()->uiGetDataId())));
    TWK_CHECK(!m_aoChunks.empty(), "No Chunk to close in Chk_CLoad::vCloseChunk");
    if (m_aoChunks.empty())
        return;
    m_bLastCloseFailed = !m_aoChunks.back()->vClose();
    m_aoChunks.pop_back();
    if (m_bLastCloseFailed)
        ++m_uiErrorCount;
    // The root chunk is the whole file: bytes after it are damage, not more data.
    const bool rootEndsTheFile = !m_aoChunks.empty() || m_uiFilePosition >= m_uiFileSize;
    TWK_CHECK(rootEndsTheFile, String_Format("%u bytes after the root chunk of %s", m_uiFileSize - m_uiFilePosition,
                                             m_sName.c_str()));
    if (!rootEndsTheFile)
        ++m_uiErrorCount;
}

bool Chk_CLoad::bEndOfChunks()
{
    if (mpoFile == nullptr)
        return true;
    Chk_CLoadChunk* parent = m_aoChunks.empty() ? nullptr : m_aoChunks.back().get();
    Chk_CLoadChunk peek(*this, parent, true);
    const bool valid = peek.bIsValid();
    peek.vClose();
    if (valid)
        return false;
    // The chunks end where the parent (or the file) has no word left, or where an array of
    // chunks ends. Anything else is a damaged chunk marker: the walk stops with an error instead
    // of taking the rest of the parent for its end.
    const uint32_t left = parent ? parent->uiGetRemaining()
                                 : (m_uiFilePosition < m_uiFileSize ? m_uiFileSize - m_uiFilePosition : 0);
    uint8_t word[4] = {};
    if (left >= 4)
    {
        const uint32_t start = m_uiFilePosition;
        uiReadBytes(word, 4);
        vSeekTo(start);
    }
    const bool ends = left < 4 || Chk_LoadWord(word) == Chk_Array_End;
    TWK_CHECK(ends, String_Format("Damaged chunk marker at offset %u of %s (%u bytes left in the chunk)",
                                  m_uiFilePosition, m_sName.c_str(), left));
    if (!ends)
        ++m_uiErrorCount;
    return true;
}

uint32_t Chk_CLoad::uiGetCurrentChunkID() const
{
    TWK_CHECK(!m_aoChunks.empty(), "No Chunk opened in Chk_CLoad::uiGetCurrentChunkID");
    return m_aoChunks.empty() ? 0 : m_aoChunks.back()->uiGetDataId();
}

const char* Chk_CLoad::szGetCurrentChunkDesc() const
{
    TWK_CHECK(!m_aoChunks.empty(), "No Chunk opened in Chk_CLoad::szGetCurrentChunkDesc");
    return m_aoChunks.empty() ? nullptr : m_aoChunks.back()->szGetDescription();
}

uint32_t Chk_CLoad::uiGetRemainingBytes() const
{
    return m_aoChunks.empty() ? 0 : m_aoChunks.back()->uiGetRemaining();
}

void Chk_CLoad::vCloseFile()
{
    TWK_CHECK(mpoFile != nullptr,
              String_Format("Chk_CLoad::vCloseFile: No file %s to close!", m_sName.empty() ? "NULL" : m_sName.c_str()));
    TWK_CHECK(!m_bCompressed || m_poScratch != nullptr, "Chk_CLoad::vCloseFile: No temp file to close!");
    TWK_CHECK(m_aoChunks.empty(), "Chk_CLoad::vCloseFile: Chunk not closed beforehands ; m_poChunk will leak");
    m_aoChunks.clear();
    if (m_poScratch)
    {
        m_poScratch->Close();
        m_poScratch.reset();
    }
    const int32_t result = mpoFile ? mpoFile->Close() : static_cast<int32_t>(C_File_eError_CLOSE);
    mpoFile.reset();
    vReleaseFiles();
    m_bCompressed = false;
    TWK_CHECK(result == C_File_eError_OK, "Chk_CLoad::vCloseFile FAILED!");
}
