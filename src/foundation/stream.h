#pragma once
// A byte stream behind one interface, used by the in-race save files. Failures are results
// (false, 0, -1); no operation reports or logs anything.
#include <cstdint>
#include <string_view>

class Stream
{
public:
    virtual ~Stream() = default;

    virtual bool OpenRead(std::string_view _sPath) = 0;
    virtual bool OpenWrite(std::string_view _sPath) = 0;
    virtual bool Close() = 0;
    virtual bool Rewind() = 0;
    virtual bool CanRead() const = 0;
    // Bytes read (0 on failure or at the end).
    virtual int64_t Read(void* _pBuffer, int64_t _i64Length) = 0;
    // Count of what was written, as each stream defines it (0 on failure).
    virtual int64_t Write(const void* _pData, int64_t _i64Length) = 0;
    virtual bool Skip(int64_t _i64Length) = 0;
    // A reserved query; no stream of the program sets it.
    virtual bool IsReserved() const { return false; }
    virtual int64_t GetSize() = 0;
    // Reads a block of exactly this length; by default: Read gave more than 0.
    virtual bool ReadBlock(void* _pBuffer, int64_t _i64Length) { return Read(_pBuffer, _i64Length) > 0; }
    virtual void FreeCache() {}
    virtual int64_t GetPosition() const = 0;

protected:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};
