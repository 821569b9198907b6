#include "stage/filestream.h"

#include "foundation/strings.h"
#include "platform/file_system.h"
#include "stage/ctcodecset.h"
#include "stage/ctlog.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
uint32_t s_uMaxLoadSize = FileStream::DEFAULT_MAX_LOAD_SIZE;

uint32_t GetU32(const uint8_t* _pBytes)
{
    return static_cast<uint32_t>(_pBytes[0]) | (static_cast<uint32_t>(_pBytes[1]) << 8) |
           (static_cast<uint32_t>(_pBytes[2]) << 16) | (static_cast<uint32_t>(_pBytes[3]) << 24);
}

void PutU32(std::vector<uint8_t>& _vOut, uint32_t _uValue)
{
    for (int i = 0; i < 4; ++i)
        _vOut.push_back(static_cast<uint8_t>(_uValue >> (8 * i)));
}

const char* TrueFalse(bool _bValue)
{
    return _bValue ? "true" : "false";
}
}

bool CTStageFileIsCompressed(std::string_view _sPath)
{
    const size_t slash = _sPath.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? _sPath : _sPath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return true;
    const std::string_view extension = name.substr(dot + 1);
    return extension == "zcts" || extension == "zces";
}

void FileStream::SetMaxLoadSize(uint32_t _uBytes)
{
    s_uMaxLoadSize = _uBytes ? _uBytes : DEFAULT_MAX_LOAD_SIZE;
}

uint32_t FileStream::GetMaxLoadSize()
{
    return s_uMaxLoadSize;
}

FileStream::FileStream(int32_t _iSaveMode) : CTStream(_iSaveMode)
{
    Close();
}

FileStream::~FileStream()
{
    m_poBuffer.reset();
}

void FileStream::Close()
{
    m_poBuffer.reset();
    m_poBuffer = std::make_unique<CTStreamBuffer>(m_bUseTemporaryFile);
}

void FileStream::LogErrors()
{
    CTLog("FileStream >> Errors : \n");
    CTLog(GetErrorText());
}

bool FileStream::Fails(uint32_t _uFlag, const char* _szLog)
{
    AddErrorFlags(_uFlag);
    if (_szLog)
        CTLog(_szLog);
    return false;
}

bool FileStream::SaveFile(const std::string& _sPath, bool _bCompress)
{
    m_bUseTemporaryFile = true;
    CTLog(String_Printf("FileStream >> Saving  file \"%s\" (Compression=%s, TempFile=%s)\n", _sPath.c_str(),
                        TrueFalse(_bCompress), "true"));
    Close();
    Save();
    AddErrorFlags(m_poBuffer->GetErrorFlags());
    // A stream that carries a failure writes nothing: the file on disk stays as it was.
    if (GetErrorFlags() != 0)
    {
        LogErrors();
        return false;
    }
    if (!WriteFile(_sPath, _bCompress) || GetErrorFlags() != 0)
    {
        LogErrors();
        return false;
    }
    m_bUseTemporaryFile = false;
    Close();
    CTLog("FileStream >> Saving finished\n");
    return true;
}

bool FileStream::EncodeFile(bool _bCompress, std::vector<uint8_t>& _vOut)
{
    _vOut.clear();
    const uint32_t size = m_poBuffer->GetSize();
    CTLog(String_Printf("FileStream >> Saving file (%.2f Mo)\n", size / 1048576.0));
    if (_bCompress)
        PutU32(_vOut, COMPRESSION_VERSION);
    const uint32_t chunkSize = std::max<uint32_t>(1, std::min(size, MAX_CHUNK_SIZE));
    const CTCodec* codec = CTCodecSet::GetCodec(CTCodecSet::CODEC_ZLIB);
    std::vector<uint8_t> work(chunkSize);
    // Room for the record header and the codec's worst case, whatever the chunk size.
    std::vector<uint8_t> packed(
        _bCompress ? std::max<size_t>(2 * static_cast<size_t>(chunkSize), codec->GetMaxCompressedSize(chunkSize) + CHUNK_HEADER_SIZE) : 0);
    m_poBuffer->SeekRead(0);
    uint32_t done = 0;
    while (done < size)
    {
        const uint32_t part = std::min(size - done, chunkSize);
        if (m_poBuffer->Read(work.data(), part) != part)
            return Fails(ERROR_READ, nullptr);
        done += part;
        if (!_bCompress)
        {
            _vOut.insert(_vOut.end(), work.begin(), work.begin() + part);
            continue;
        }
        uint32_t packedSize = static_cast<uint32_t>(packed.size() - CHUNK_HEADER_SIZE);
        if (!codec->Compress(packed.data() + CHUNK_HEADER_SIZE, packedSize, work.data(), part, COMPRESSION_LEVEL))
            return Fails(ERROR_COMPRESSION, nullptr);
        PutU32(_vOut, CHUNK_HEADER_SIZE + packedSize);
        PutU32(_vOut, part);
        PutU32(_vOut, packedSize);
        PutU32(_vOut, CTCodecSet::CODEC_ZLIB);
        PutU32(_vOut, CHUNK_MAGIC);
        _vOut.insert(_vOut.end(), packed.begin() + CHUNK_HEADER_SIZE, packed.begin() + CHUNK_HEADER_SIZE + packedSize);
    }
    if (_bCompress)
        PutU32(_vOut, 0);
    return true;
}

std::vector<uint8_t> FileStream::GetContents()
{
    const uint32_t position = m_poBuffer->TellRead();
    std::vector<uint8_t> bytes(m_poBuffer->GetSize());
    m_poBuffer->SeekRead(0);
    m_poBuffer->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_poBuffer->SeekRead(position);
    return bytes;
}

bool FileStream::WriteFile(const std::string& _sPath, bool _bCompress)
{
    std::vector<uint8_t> bytes;
    if (!EncodeFile(_bCompress, bytes))
        return false;
    // Verify: decode the bytes into a fresh buffer and compare with what was saved.
    const std::vector<uint8_t> expected = GetContents();
    std::unique_ptr<CTStreamBuffer> saved = std::move(m_poBuffer);
    const bool verified = OpenBytes(bytes.data(), bytes.size(), _bCompress, false) && GetContents() == expected;
    m_poBuffer = std::move(saved);
    if (!verified)
    {
        // The verification's own flags say why; the save reports the check.
        AddErrorFlags(ERROR_CHECK);
        return false;
    }
    if (!Platform_AtomicWriteFile(_sPath, bytes.data(), bytes.size()))
        return Fails(ERROR_FILE, nullptr);
    return true;
}

bool FileStream::Open(const std::string& _sPath, bool _bDecompress, bool _bReportProgress)
{
    Close();
    const std::string path = Platform_ResolvePath(_sPath);
    if (!Platform_IsRegularFile(path))
        return Fails(ERROR_FILE, nullptr);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return Fails(ERROR_FILE, nullptr);
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > s_uMaxLoadSize)
        return Fails(ERROR_MEMORY, "FileStream >> Unable to allocate memory to load data\n");
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.seekg(0);
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length))
        return Fails(ERROR_BAD_STREAM, "FileStream >> Bad stream\n");
    return OpenBytes(bytes.data(), bytes.size(), _bDecompress, _bReportProgress);
}

bool FileStream::OpenBytes(const uint8_t* _pData, size_t _uSize, bool _bDecompress, bool _bReportProgress)
{
    Close();
    if (_uSize > s_uMaxLoadSize)
        return Fails(ERROR_MEMORY, "FileStream >> Unable to allocate memory to load data\n");
    if (!_bDecompress)
    {
        if (_uSize > 0)
            m_poBuffer->Write(_pData, static_cast<uint32_t>(_uSize));
        if (m_poBuffer->GetErrorFlags() != 0)
            return Fails(m_poBuffer->GetErrorFlags(), "FileStream >> Unable to allocate memory to load data\n");
        m_poBuffer->SeekRead(0);
        return true;
    }
    size_t position = 0;
    auto left = [&] { return _uSize - position; };
    if (left() < 4)
        return Fails(ERROR_BAD_STREAM, "FileStream >> Bad stream\n");
    if (GetU32(_pData) != COMPRESSION_VERSION)
        return Fails(ERROR_COMPRESSION_VERSION, "FileStream >> Wrong file compression version\n");
    position = 4;
    uint64_t total = 0;
    std::vector<uint8_t> decoded;
    while (position < _uSize)
    {
        if (_bReportProgress)
            CTReportStageProgress(static_cast<uint32_t>(position), static_cast<uint32_t>(_uSize), 0.0f, 1.0f, 12027);
        if (left() < 4)
            return Fails(ERROR_BAD_STREAM, "FileStream >> Bad stream\n");
        const uint32_t recordLength = GetU32(_pData + position);
        position += 4;
        if (recordLength == 0)
            break;
        if (recordLength > left())
            return Fails(ERROR_BAD_STREAM, "FileStream >> Bad stream\n");
        const uint8_t* record = _pData + position;
        position += recordLength;
        if (recordLength < CHUNK_HEADER_SIZE)
            return Fails(ERROR_DECOMPRESSION, nullptr);
        const uint32_t uncompressed = GetU32(record);
        const uint32_t compressed = GetU32(record + 4);
        const uint32_t codecIndex = GetU32(record + 8);
        const CTCodec* codec = CTCodecSet::GetCodec(codecIndex);
        if (GetU32(record + 12) != CHUNK_MAGIC || static_cast<uint64_t>(compressed) + CHUNK_HEADER_SIZE != recordLength ||
            codec == nullptr)
            return Fails(ERROR_DECOMPRESSION, nullptr);
        // A chunk holds at most 5 MiB and the whole stream stays under the load cap: a small
        // file cannot claim gigabytes.
        if (uncompressed > MAX_CHUNK_SIZE || total + uncompressed > s_uMaxLoadSize)
            return Fails(ERROR_DECOMPRESSION, "FileStream >> Chunk larger than the stream allows\n");
        decoded.resize(uncompressed);
        uint32_t produced = uncompressed;
        if (!codec->Decompress(decoded.data(), produced, record + CHUNK_HEADER_SIZE, compressed) || produced != uncompressed)
            return Fails(ERROR_DECOMPRESSION, nullptr);
        total += uncompressed;
        m_poBuffer->Write(decoded.data(), uncompressed);
        if (m_poBuffer->GetErrorFlags() != 0)
            return Fails(m_poBuffer->GetErrorFlags(), "FileStream >> Unable to allocate memory to load data\n");
    }
    m_poBuffer->SeekRead(0);
    return true;
}

bool FileStream::LoadFile(const std::string& _sPath, bool _bDecompress, bool _bUseTemporaryFile, bool _bCheckVersionAndReport)
{
    m_bUseTemporaryFile = _bUseTemporaryFile;
    CTLog(String_Printf("FileStream >> Loading file \"%s\" (Decompression=%s, TempFile=%s)\n", _sPath.c_str(),
                        TrueFalse(_bDecompress), TrueFalse(_bUseTemporaryFile)));
    return LoadOpened(Open(_sPath, _bDecompress, _bCheckVersionAndReport), _bCheckVersionAndReport);
}

bool FileStream::LoadBytes(const void* _pData, size_t _uSize, bool _bDecompress, bool _bCheckVersionAndReport)
{
    return LoadOpened(OpenBytes(static_cast<const uint8_t*>(_pData), _uSize, _bDecompress, _bCheckVersionAndReport),
                      _bCheckVersionAndReport);
}

bool FileStream::LoadOpened(bool _bOpened, bool _bCheckVersionAndReport)
{
    if (!_bOpened)
    {
        LogErrors();
        return false;
    }
    if (!Load(_bCheckVersionAndReport))
    {
        AddErrorFlags(ERROR_LOAD);
        LogErrors();
        return false;
    }
    if (GetErrorFlags() != 0)
    {
        m_vRoots.clear();
        LogErrors();
        return false;
    }
    m_bUseTemporaryFile = false;
    Close();
    CTLog("FileStream >> Loading finished\n");
    return true;
}
