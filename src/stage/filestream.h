#pragma once
// FileStream: the stage stream on a stage file.
//
// Every byte of the stream goes to a CTStreamBuffer (memory pages, or a temporary file while
// saving). A stage file is either raw (the stream's bytes, nothing before or after) or
// compressed (little-endian): u32 compression format version 0; one chunk record per at most
// 5 MiB of stream bytes {u32 record length = 16 + compressed size; u32 uncompressed size; u32
// compressed size; u32 codec (0 zlib, 1 LZMA, 2 LZO; the writer uses 0 at level 1); u32 magic
// 0x12345678; the compressed bytes}; u32 end mark 0. CTStageFileIsCompressed gives the choice
// by extension.
//
// Saving serialises the whole stage into the buffer, builds the file's bytes, reads them back
// once to verify them (flag 8 when that fails), and only then replaces the file atomically
// (temporary file beside it, fsync, rename): a failed save never leaves a partial file and keeps
// the previous one. Loading reads and decodes the whole file into a fresh buffer, then runs the
// checked stage stream load (ctstream.h).
//
// Stage files are untrusted: a chunk record must fit in the file, carry the magic, a length that
// matches its compressed size, a known codec, at most 5 MiB of uncompressed bytes and decode to
// exactly that size; the decoded total is capped (GetMaxLoadSize). Any failure sets the error
// flags (never cleared during the stream's life, so one failure fails every later save or load
// on the same stream) and logs "FileStream >> Errors : \n" with their texts.
#include "stage/ctstream.h"
#include "stage/ctstreambuffer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// True for the compressed stage-file extensions "zcts", "zces" and for a name without extension.
bool CTStageFileIsCompressed(std::string_view _sPath);

class FileStream : public CTStream
{
public:
    static constexpr uint32_t COMPRESSION_VERSION = 0;
    static constexpr uint32_t CHUNK_MAGIC = 0x12345678;
    static constexpr uint32_t CHUNK_HEADER_SIZE = 16;
    static constexpr uint32_t MAX_CHUNK_SIZE = 0x500000;
    static constexpr int COMPRESSION_LEVEL = 1;
    static constexpr uint32_t DEFAULT_MAX_LOAD_SIZE = 0x40000000; // 1 GiB

    explicit FileStream(int32_t _iSaveMode = 0);
    ~FileStream() override;

    // Replaces the buffer by a fresh one (its temporary file, if any, is deleted).
    void Close();

    void Write(const void* _pData, uint32_t _uSize) override { m_poBuffer->Write(_pData, _uSize); }
    uint32_t Read(void* _pBuffer, uint32_t _uSize) override { return m_poBuffer->Read(_pBuffer, _uSize); }
    uint32_t TellRead() override { return m_poBuffer->TellRead(); }
    uint32_t TellWrite() override { return m_poBuffer->TellWrite(); }
    void SeekRead(uint32_t _uPosition) override { m_poBuffer->SeekRead(_uPosition); }
    void SeekWrite(uint32_t _uOffset, int _iOrigin) override { m_poBuffer->SeekWrite(_uOffset, _iOrigin); }
    void SeekWrite(uint32_t _uPosition) override { m_poBuffer->SeekWrite(_uPosition); }
    void Flush() override { m_poBuffer->Flush(); }
    uint32_t GetSize() override { return m_poBuffer->GetSize(); }

    // Saves the roots into the file (see the header comment).
    bool SaveFile(const std::string& _sPath, bool _bCompress);
    // Loads the file; the loaded objects belong to the roots afterwards.
    bool LoadFile(const std::string& _sPath, bool _bDecompress, bool _bUseTemporaryFile, bool _bCheckVersionAndReport);
    // The same load from a file's bytes in memory.
    bool LoadBytes(const void* _pData, size_t _uSize, bool _bDecompress, bool _bCheckVersionAndReport);

    // The file halves: write the buffer as a file; read a file into a fresh buffer.
    bool WriteFile(const std::string& _sPath, bool _bCompress);
    bool Open(const std::string& _sPath, bool _bDecompress, bool _bReportProgress);
    // Decodes a file's bytes into a fresh buffer (read position 0).
    bool OpenBytes(const uint8_t* _pData, size_t _uSize, bool _bDecompress, bool _bReportProgress);
    // The file's bytes for the current buffer (raw or compressed); false with flags on failure.
    bool EncodeFile(bool _bCompress, std::vector<uint8_t>& _vOut);

    CTStreamBuffer& GetBuffer() { return *m_poBuffer; }
    // Every byte of the current buffer (the read position is kept).
    std::vector<uint8_t> GetContents();

    // Cap of the decoded stream size of one load (tests and the fuzz harness lower it).
    static void SetMaxLoadSize(uint32_t _uBytes);
    static uint32_t GetMaxLoadSize();

private:
    void LogErrors();
    // The stage stream load after Open / OpenBytes gave its result.
    bool LoadOpened(bool _bOpened, bool _bCheckVersionAndReport);
    bool Fails(uint32_t _uFlag, const char* _szLog);

    std::unique_ptr<CTStreamBuffer> m_poBuffer;
    bool m_bUseTemporaryFile = false;
};
