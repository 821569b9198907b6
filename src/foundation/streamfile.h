#pragma once
// A stream that opens a DiskStream on demand and forwards every operation to it.
#include "foundation/diskstream.h"

#include <memory>

class StreamFile final : public Stream
{
public:
    StreamFile() = default;
    ~StreamFile() override = default;

    // Release the current disk stream, then open a new one.
    bool OpenRead(std::string_view _sPath) override;
    bool OpenWrite(std::string_view _sPath) override;
    // The others forward; without a disk stream they give 0 or false.
    bool Close() override;
    bool Rewind() override;
    bool CanRead() const override;
    int64_t Read(void* _pBuffer, int64_t _i64Length) override;
    int64_t Write(const void* _pData, int64_t _i64Length) override;
    bool Skip(int64_t _i64Length) override;
    bool IsReserved() const override;
    int64_t GetSize() override;
    bool ReadBlock(void* _pBuffer, int64_t _i64Length) override;
    void FreeCache() override;
    int64_t GetPosition() const override;

    bool HasReadError() const { return m_pDisk && m_pDisk->HasReadError(); }

private:
    std::unique_ptr<DiskStream> m_pDisk;
};
