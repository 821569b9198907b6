#include "foundation/streamfile.h"

bool StreamFile::OpenRead(std::string_view _sPath)
{
    m_pDisk = std::make_unique<DiskStream>();
    return m_pDisk->OpenRead(_sPath);
}

bool StreamFile::OpenWrite(std::string_view _sPath)
{
    m_pDisk = std::make_unique<DiskStream>();
    return m_pDisk->OpenWrite(_sPath);
}

bool StreamFile::Close()
{
    return m_pDisk && m_pDisk->Close();
}

bool StreamFile::Rewind()
{
    return m_pDisk && m_pDisk->Rewind();
}

bool StreamFile::CanRead() const
{
    return m_pDisk && m_pDisk->CanRead();
}

int64_t StreamFile::Read(void* _pBuffer, int64_t _i64Length)
{
    return m_pDisk ? m_pDisk->Read(_pBuffer, _i64Length) : 0;
}

int64_t StreamFile::Write(const void* _pData, int64_t _i64Length)
{
    return m_pDisk ? m_pDisk->Write(_pData, _i64Length) : 0;
}

bool StreamFile::Skip(int64_t _i64Length)
{
    return m_pDisk && m_pDisk->Skip(_i64Length);
}

bool StreamFile::IsReserved() const
{
    return m_pDisk && m_pDisk->IsReserved();
}

int64_t StreamFile::GetSize()
{
    return m_pDisk ? m_pDisk->GetSize() : 0;
}

bool StreamFile::ReadBlock(void* _pBuffer, int64_t _i64Length)
{
    return m_pDisk && m_pDisk->ReadBlock(_pBuffer, _i64Length);
}

void StreamFile::FreeCache()
{
    if (m_pDisk)
        m_pDisk->FreeCache();
}

int64_t StreamFile::GetPosition() const
{
    return m_pDisk ? m_pDisk->GetPosition() : 0;
}
