#include "foundation/diskstream.h"

#include <cstring>
#include <new>

DiskStream::~DiskStream()
{
    Close();
}

bool DiskStream::NormalisePath(std::string_view _sPath, std::string& _sOut)
{
    if (_sPath.empty() || _sPath.size() > MAX_PATH_LENGTH)
        return false;
    std::string out;
    out.reserve(_sPath.size());
    for (char c : _sPath)
    {
        const bool separator = c == '/' || c == '\\';
        if (separator && !out.empty() && out.back() == '/')
            continue;
        out.push_back(separator ? '/' : c);
    }
    _sOut = std::move(out);
    return true;
}

bool DiskStream::OpenRead(std::string_view _sPath)
{
    Close();
    std::string path;
    if (!NormalisePath(_sPath, path))
        return false;
    std::FILE* file = std::fopen(Platform_ResolvePath(path, false).c_str(), "rb");
    if (!file)
        return false;
    Opened(file, true);
    return true;
}

bool DiskStream::OpenWrite(std::string_view _sPath)
{
    Close();
    std::string path;
    if (!NormalisePath(_sPath, path))
        return false;
    if (!m_oSave.Open(path)) // resolves the name for writing
        return false;
    Opened(m_oSave.File(), false);
    return true;
}

void DiskStream::Opened(std::FILE* _pFile, bool _bForReading)
{
    m_pFile = _pFile;
    m_bReadable = _bForReading;
    m_bWritable = !_bForReading;
    m_bReadError = false;
    m_bWriteFailed = false;
    m_i64Position = 0;
    m_i64PendingSeek = 0;
}

bool DiskStream::Close()
{
    bool ok = true;
    if (m_oSave.File())
    {
        if (m_bWriteFailed)
        {
            m_oSave.Abandon();
            ok = false;
        }
        else
        {
            ok = m_oSave.Commit();
        }
    }
    else if (m_pFile)
    {
        std::fclose(m_pFile);
    }
    m_pFile = nullptr;
    FreeCache();
    return ok;
}

bool DiskStream::Rewind()
{
    m_i64PendingSeek = -m_i64Position;
    return true;
}

int64_t DiskStream::Read(void* _pBuffer, int64_t _i64Length)
{
    if (!m_bReadable || !m_pFile || !_pBuffer || _i64Length <= 0)
        return 0;
    if (m_i64PendingSeek != 0)
    {
        const int64_t pending = m_i64PendingSeek;
        m_i64PendingSeek = 0;
        if (fseeko(m_pFile, static_cast<off_t>(pending), SEEK_CUR) != 0)
        {
            // The file did not move: keep the position true to it.
            const off_t where = ftello(m_pFile);
            if (where >= 0)
                m_i64Position = where;
            return 0;
        }
        m_i64Position += pending;
    }
    const size_t got = std::fread(_pBuffer, 1, static_cast<size_t>(_i64Length), m_pFile);
    if (std::ferror(m_pFile))
    {
        m_bReadError = true;
        std::clearerr(m_pFile);
        const off_t where = ftello(m_pFile);
        if (where >= 0)
            m_i64Position = where;
        return 0;
    }
    if (got == 0)
    {
        const off_t where = ftello(m_pFile);
        if (where >= 0)
            m_i64Position = where;
        return 0;
    }
    m_i64Position += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

int64_t DiskStream::Write(const void* _pData, int64_t _i64Length)
{
    if (!m_bWritable || !m_pFile)
        return 0;
    bool written = false;
    if (_pData && _i64Length > 0)
        written = std::fwrite(_pData, static_cast<size_t>(_i64Length), 1, m_pFile) == 1;
    if (!written && _i64Length > 0)
        m_bWriteFailed = true;
    if (_i64Length > 0)
        m_i64Position += _i64Length;
    return written ? 1 : 0;
}

bool DiskStream::Skip(int64_t _i64Length)
{
    m_i64PendingSeek += _i64Length;
    return true;
}

int64_t DiskStream::GetSize()
{
    if (!m_bReadable || !m_pFile)
        return -1;
    const off_t current = ftello(m_pFile);
    if (current < 0)
        return 0;
    if (fseeko(m_pFile, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(m_pFile);
    fseeko(m_pFile, current, SEEK_SET);
    return end < 0 ? 0 : static_cast<int64_t>(end);
}

bool DiskStream::ReadBlock(void* _pBuffer, int64_t _i64Length)
{
    if (!_pBuffer || _i64Length <= 0)
        return false;
    if (!m_pCache)
    {
        // A block longer than the whole file cannot be read: refused before allocating it.
        if (_i64Length > GetSize())
            return false;
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(_i64Length)]());
        if (!block || Read(block.get(), _i64Length) <= 0)
            return false;
        m_pCache = std::move(block);
        m_i64CacheLength = _i64Length;
        std::memcpy(_pBuffer, m_pCache.get(), static_cast<size_t>(_i64Length));
        return true;
    }
    if (_i64Length != m_i64CacheLength)
        return false;
    std::memcpy(_pBuffer, m_pCache.get(), static_cast<size_t>(_i64Length));
    m_i64PendingSeek += _i64Length; // move past the block without reading it again
    return true;
}

void DiskStream::FreeCache()
{
    m_pCache.reset();
    m_i64CacheLength = 0;
}
