#include "stage/ctstreambuffer.h"

#include "build_info.h"
#include "foundation/strings.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "stage/ctlog.h"
#include "stage/ctstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
std::string s_sTemporaryFolder;
}

void CTStreamBuffer::PageFree::operator()(uint8_t* _pPage) const
{
    std::free(_pPage);
}

CTStreamBuffer::CTStreamBuffer(bool _bUseTemporaryFile) : m_bUseTemporaryFile(_bUseTemporaryFile)
{
    Reset(true);
}

CTStreamBuffer::~CTStreamBuffer()
{
    Reset(false);
}

void CTStreamBuffer::SetTemporaryFolder(const std::string& _sFolder)
{
    s_sTemporaryFolder = _sFolder;
}

std::string CTStreamBuffer::GetTemporaryFolder()
{
    if (!s_sTemporaryFolder.empty())
        return s_sTemporaryFolder;
    const char* base = std::getenv("TMPDIR");
    std::string folder = (base && *base) ? base : "/tmp";
    folder += "/" TWK_BUILD_PRODUCT_NAME;
    return folder;
}

void CTStreamBuffer::Reset(bool _bOpenTemporaryFile)
{
    m_vPages.clear();
    m_uReadPosition = 0;
    m_uWritePosition = 0;
    m_uSize = 0;
    CloseTemporaryFile();
    if (m_bUseTemporaryFile && _bOpenTemporaryFile)
        OpenTemporaryFile();
}

void CTStreamBuffer::CloseTemporaryFile()
{
    if (m_pTemporaryFile == nullptr)
        return;
    std::fflush(m_pTemporaryFile);
    std::fclose(m_pTemporaryFile);
    m_pTemporaryFile = nullptr;
    std::remove(m_sTemporaryPath.c_str());
    m_sTemporaryPath.clear();
}

void CTStreamBuffer::OpenTemporaryFile()
{
    const std::string folder = GetTemporaryFolder();
    if (!Platform_CreateDirectories(folder))
    {
        CTLog("Dont use temp file for file stream because we are unable to retreive temp folder");
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%Y_%d_%m_%H_%M_%S", &parts);
    const std::string base = folder + "/TempSave_" + stamp + "_" + std::to_string(Platform_TickMs());
    // Exclusive creation: two streams of one millisecond (or two processes) never share a file.
    for (int attempt = 0; attempt < 100 && m_pTemporaryFile == nullptr; ++attempt)
    {
        const std::string path = attempt == 0 ? base : base + "_" + std::to_string(getpid()) + "_" + std::to_string(attempt);
        m_pTemporaryFile = std::fopen(path.c_str(), "w+xb");
        if (m_pTemporaryFile)
            m_sTemporaryPath = path;
    }
    if (m_pTemporaryFile == nullptr)
        m_uErrorFlags |= CTStream::ERROR_TEMPORARY_FILE;
}

void CTStreamBuffer::Write(const void* _pData, uint32_t _uSize)
{
    if (_uSize == 0)
        return;
    if (m_pTemporaryFile)
    {
        std::fseek(m_pTemporaryFile, m_uWritePosition, SEEK_SET);
        if (std::fwrite(_pData, 1, _uSize, m_pTemporaryFile) != _uSize)
            m_uErrorFlags |= CTStream::ERROR_WRITE;
        m_uWritePosition += _uSize;
        return;
    }
    // Positions are 32-bit: a write that would pass 4 GiB is dropped as out of memory.
    if (static_cast<uint64_t>(m_uWritePosition) + _uSize > 0xFFFFFFFFull)
    {
        m_uErrorFlags |= CTStream::ERROR_MEMORY;
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(_pData);
    uint32_t written = 0;
    while (written < _uSize)
    {
        const uint32_t position = m_uWritePosition + written;
        const uint32_t pageIndex = position / PAGE_SIZE;
        const uint32_t offset = position % PAGE_SIZE;
        if (pageIndex >= m_vPages.size())
            m_vPages.resize(pageIndex + 1);
        if (!m_vPages[pageIndex])
        {
            m_vPages[pageIndex].reset(static_cast<uint8_t*>(std::calloc(PAGE_SIZE, 1)));
            if (!m_vPages[pageIndex])
            {
                m_uErrorFlags |= CTStream::ERROR_MEMORY;
                break;
            }
        }
        const uint32_t part = std::min(_uSize - written, PAGE_SIZE - offset);
        std::memcpy(m_vPages[pageIndex].get() + offset, source + written, part);
        written += part;
    }
    m_uWritePosition += written;
    m_uSize = std::max(m_uSize, m_uWritePosition);
}

uint32_t CTStreamBuffer::Read(void* _pBuffer, uint32_t _uSize)
{
    uint8_t* out = static_cast<uint8_t*>(_pBuffer);
    if (m_pTemporaryFile)
    {
        std::fseek(m_pTemporaryFile, m_uReadPosition, SEEK_SET);
        const size_t got = std::fread(out, 1, _uSize, m_pTemporaryFile);
        if (std::ferror(m_pTemporaryFile))
        {
            m_uErrorFlags |= CTStream::ERROR_READ;
            std::clearerr(m_pTemporaryFile);
        }
        std::memset(out + got, 0, _uSize - got);
        m_uReadPosition += static_cast<uint32_t>(got);
        return static_cast<uint32_t>(got);
    }
    uint32_t copied = 0;
    while (copied < _uSize && m_uReadPosition < m_uSize)
    {
        const uint32_t pageIndex = m_uReadPosition / PAGE_SIZE;
        const uint32_t offset = m_uReadPosition % PAGE_SIZE;
        const uint32_t part = std::min({_uSize - copied, PAGE_SIZE - offset, m_uSize - m_uReadPosition});
        if (pageIndex < m_vPages.size() && m_vPages[pageIndex])
            std::memcpy(out + copied, m_vPages[pageIndex].get() + offset, part);
        else
            std::memset(out + copied, 0, part); // a page dropped by a failed allocation
        copied += part;
        m_uReadPosition += part;
    }
    std::memset(out + copied, 0, _uSize - copied);
    return copied;
}

void CTStreamBuffer::SeekRead(uint32_t _uPosition)
{
    m_uReadPosition = std::min(_uPosition, GetSize());
}

void CTStreamBuffer::SeekWrite(uint32_t _uOffset, int _iOrigin)
{
    const uint32_t size = GetSize();
    uint64_t target = _uOffset;
    if (_iOrigin == 1)
        target += m_uWritePosition;
    else if (_iOrigin == 2)
        target = size;
    m_uWritePosition = static_cast<uint32_t>(std::min<uint64_t>(target, size));
}

void CTStreamBuffer::SeekWrite(uint32_t _uPosition)
{
    m_uWritePosition = std::min(_uPosition, GetSize());
}

void CTStreamBuffer::Flush()
{
    if (m_pTemporaryFile)
        std::fflush(m_pTemporaryFile);
}

uint32_t CTStreamBuffer::GetSize()
{
    if (m_pTemporaryFile == nullptr)
        return m_uSize;
    std::fflush(m_pTemporaryFile);
    const long position = std::ftell(m_pTemporaryFile);
    std::fseek(m_pTemporaryFile, 0, SEEK_END);
    const long end = std::ftell(m_pTemporaryFile);
    std::fseek(m_pTemporaryFile, position, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint32_t>(end);
}
