#pragma once
// A disk file opened for reading or for writing, with relative seeks deferred and merged until
// the next read.
//
// Names are normalised: every run of '/' and '\' becomes one separator and a file absent under
// its exact name is found without regard to case. A name longer than MAX_PATH_LENGTH characters
// is refused (never cut to another name). A file opened for writing is written beside its target
// and replaces it only when closed after successful writes, so a failed save keeps the previous file.
#include "foundation/stream.h"
#include "platform/file_system.h"

#include <cstdio>
#include <memory>
#include <string>

class DiskStream final : public Stream
{
public:
    static constexpr size_t MAX_PATH_LENGTH = 260;

    DiskStream() = default;
    ~DiskStream() override;

    // Collapses every run of '/' and '\' into one '/'. False (out untouched) for an empty name or
    // a name longer than MAX_PATH_LENGTH characters.
    static bool NormalisePath(std::string_view _sPath, std::string& _sOut);

    bool OpenRead(std::string_view _sPath) override;
    bool OpenWrite(std::string_view _sPath) override;
    // Closes the file and frees the cached block. A file being written replaces its target here;
    // false when a write failed or the replacement could not be made (the target is kept).
    bool Close() override;
    bool Rewind() override;
    bool CanRead() const override { return m_bReadable; }
    int64_t Read(void* _pBuffer, int64_t _i64Length) override;
    // 1 when the bytes were written, else 0; the position advances by the length either way.
    int64_t Write(const void* _pData, int64_t _i64Length) override;
    bool Skip(int64_t _i64Length) override;
    // The file's length; -1 unless open for reading.
    int64_t GetSize() override;
    // Reads a block once and keeps it: a later call with the same length copies the kept block
    // and moves the stream past it without reading. Another length gives false.
    bool ReadBlock(void* _pBuffer, int64_t _i64Length) override;
    void FreeCache() override;
    int64_t GetPosition() const override { return m_i64Position; }

    // True once a read failed with an error (not the end of the file) since the file was opened.
    bool HasReadError() const { return m_bReadError; }

private:
    void Opened(std::FILE* _pFile, bool _bForReading);

    std::FILE* m_pFile = nullptr;
    Platform_CAtomicFile m_oSave;
    int64_t m_i64Position = 0;
    int64_t m_i64PendingSeek = 0;
    bool m_bReadable = false;
    bool m_bWritable = false;
    bool m_bReadError = false;
    bool m_bWriteFailed = false;
    int64_t m_i64CacheLength = 0;
    std::unique_ptr<uint8_t[]> m_pCache;
};
