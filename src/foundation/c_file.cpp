#include "foundation/c_file.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// System modes of C_File_eMode_* 1..6 ('e': the descriptor is not inherited by child processes).
const char* SystemMode(int32_t mode)
{
    switch (mode)
    {
    case C_File_eMode_WRITE_TRUNC_TEXT: return "w+e";
    case C_File_eMode_WRITE_APPEND_TEXT: return "a+e";
    case C_File_eMode_READ_TEXT: return "re";
    case C_File_eMode_WRITE_TRUNC_BINARY: return "wb+e";
    case C_File_eMode_WRITE_APPEND_BINARY: return "ab+e";
    case C_File_eMode_READ_BINARY: return "rbe";
    default: return nullptr;
    }
}

bool IsWriteMode(int32_t mode)
{
    return mode != C_File_eMode_READ_TEXT && mode != C_File_eMode_READ_BINARY;
}

bool IsTextMode(int32_t mode)
{
    return mode >= C_File_eMode_WRITE_TRUNC_TEXT && mode <= C_File_eMode_READ_TEXT;
}

// A name must be shorter than FILE_DEF_MAXCHAR_FILE and not empty; a failure is reported.
bool NameFits(const char* name, const char* tooLongText, const char* emptyText)
{
    const size_t length = std::strlen(name);
    TWK_CHECK(length < FILE_DEF_MAXCHAR_FILE, tooLongText);
    TWK_CHECK(length != 0, emptyText);
    return length < FILE_DEF_MAXCHAR_FILE && length != 0;
}

bool EndsWithSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// Copies the file at from to a temporary file beside to, then renames it over to, so an existing
// target is replaced in one step. Used when the two names lie on different file systems.
bool CopyAcrossFileSystems(const std::string& from, const std::string& to)
{
    std::FILE* source = std::fopen(from.c_str(), "rbe");
    if (!source)
        return false;
    Platform_CAtomicFile target;
    bool ok = target.Open(to);
    char buffer[65536];
    while (ok)
    {
        const size_t read = std::fread(buffer, 1, sizeof(buffer), source);
        if (read > 0 && std::fwrite(buffer, 1, read, target.File()) != read)
            ok = false;
        if (read < sizeof(buffer))
        {
            ok = ok && !std::ferror(source);
            break;
        }
    }
    std::fclose(source);
    if (!ok)
    {
        target.Abandon();
        return false;
    }
    return target.Commit();
}
} // namespace

C_File::C_File(Mem_CAllocator* _poMemoryBlock) : m_poMemoryBlock(_poMemoryBlock) {}

C_File::~C_File()
{
    if (m_oFile != nullptr)
    {
        TWK_CHECK(m_oFile == nullptr, "File has not been closed.");
        std::fclose(m_oFile);
        m_oFile = nullptr;
    }
    FreeOwnMemory();
}

C_File_tdeError C_File::Open(const char* _szName, int32_t _iMode, int32_t _iKind, const char* _szDirectory)
{
    TWK_CHECK(!m_bIsOpened && m_oFile == nullptr, "File already opened.");
    if (m_bIsOpened || m_oFile != nullptr)
        return C_File_eError_OPEN; // the open file stays as it is
    TWK_CHECK(_szName != nullptr, "Cannot open a file with a NULL name.");
    if (_szName == nullptr)
        return C_File_eError_OPEN;
    if (!NameFits(_szName, "Cannot open file. Name is too long.", "Cannot open file. EMPTY name."))
        return C_File_eError_OPEN;
    TWK_CHECK(SystemMode(_iMode) != nullptr, "Incorrect file opening mode.");
    if (SystemMode(_iMode) == nullptr)
        return C_File_eError_OPEN;
    const bool bKnownKind = _iKind >= 0 && _iKind <= static_cast<int32_t>(C_File_eKind_MEMORY);
    TWK_CHECK(bKnownKind, "Incorrect file kind.");
    if (!bKnownKind)
        return C_File_eError_OPEN;

    std::string sPath;
    if (_iKind == static_cast<int32_t>(C_File_eKind_BASEDIR))
    {
        sPath = File_szGetBaseDirectory();
        if (!EndsWithSeparator(sPath))
            sPath += '/';
    }
    if (_szDirectory != nullptr && std::strlen(_szDirectory) >= 2)
    {
        const size_t uiDirectoryLength = std::strlen(_szDirectory);
        TWK_CHECK(uiDirectoryLength < MEM_DEF_MAXCHAR_DIR, "Directory is too long");
        if (uiDirectoryLength >= MEM_DEF_MAXCHAR_DIR)
            return C_File_eError_OPEN;
        sPath += _szDirectory;
        if (!EndsWithSeparator(sPath))
            sPath += '/';
    }
    sPath += _szName;
    TWK_CHECK(sPath.size() <= FILE_DEF_MAXCHAR_PATH, "Cannot open file. Path is too long.");
    if (sPath.size() > FILE_DEF_MAXCHAR_PATH)
        return C_File_eError_OPEN;

    m_uiKind = static_cast<uint32_t>(_iKind);
    m_szFilename = std::move(sPath);
    if (_iKind == static_cast<int32_t>(C_File_eKind_MEMORY))
    {
        m_bIsOpened = true;
        return C_File_eError_OK;
    }

    const std::string sSystemPath = Platform_ResolvePath(m_szFilename, IsWriteMode(_iMode));
    errno = 0;
    std::FILE* oFile = std::fopen(sSystemPath.c_str(), SystemMode(_iMode));
    int iError = errno;
    if (oFile != nullptr)
    {
        // A folder is not a file (the system lets one be opened for reading).
        struct stat oStat{};
        if (::fstat(::fileno(oFile), &oStat) == 0 && S_ISDIR(oStat.st_mode))
        {
            std::fclose(oFile);
            oFile = nullptr;
            iError = EISDIR;
        }
    }
    if (oFile == nullptr)
    {
        if (iError == 0)
            iError = EIO;
        const char* szErrorText = std::strerror(iError);
        if (iError == ENOENT)
            TWK_LOG("Failed to open file %s with errno=%d: %s", m_szFilename.c_str(), iError, szErrorText);
        else
            TWK_CHECK(false, String_Printf("Failed to open file %s with errno=%d:\n%s", m_szFilename.c_str(), iError,
                                           szErrorText));
        return C_File_eError_OPEN;
    }
    m_oFile = oFile;
    m_bIsOpened = true;
    m_iMode = static_cast<uint8_t>(_iMode);
    return C_File_eError_OK;
}

C_File_tdeError C_File::Close()
{
    TWK_CHECK(m_bIsOpened, String_Printf("Cannot close a file that has not been opened:%s.", m_szFilename.c_str()));
    if (!m_bIsOpened)
        return C_File_eError_CLOSE;
    m_bIsOpened = false;
    if (IsMemory())
    {
        FreeOwnMemory();
        m_iMemoryCapacity = 0;
        return C_File_eError_OK;
    }
    if (m_oFile == nullptr)
        return C_File_eError_CLOSE;
    const int iResult = std::fclose(m_oFile);
    m_oFile = nullptr;
    TWK_CHECK(iResult == 0, "Cannot close file");
    return iResult == 0 ? C_File_eError_OK : C_File_eError_CLOSE;
}

void C_File::FreeOwnMemory()
{
    if (m_p_ucOwnMemory == nullptr)
        return;
    // The data goes with the block: nothing may read the freed bytes afterwards.
    if (m_p_ucMemoryData == m_p_ucOwnMemory)
    {
        m_p_ucMemoryData = nullptr;
        m_iMemorySize = 0;
        m_iMemoryPosition = 0;
    }
    std::free(m_p_ucOwnMemory);
    m_p_ucOwnMemory = nullptr;
    m_iMemoryCapacity = 0;
}

int32_t C_File::Read(void* _p_vDest, int32_t _iSize, int32_t _iCount)
{
    TWK_CHECK(m_bIsOpened, String_Printf("Cannot read in a file that has not been opened:%s.", m_szFilename.c_str()));
    if (_iSize <= 0 || _iCount <= 0)
        return 0;
    const int64_t iBytes = static_cast<int64_t>(_iSize) * _iCount;
    if (IsMemory())
    {
        const int64_t iEnd = std::min<int64_t>(m_iMemorySize, m_iMemoryPosition + iBytes);
        if (m_iMemoryPosition >= iEnd)
            return 0;
        const int32_t iCopied = static_cast<int32_t>(iEnd - m_iMemoryPosition);
        if (_p_vDest != nullptr)
            std::memcpy(_p_vDest, m_p_ucMemoryData + m_iMemoryPosition, static_cast<size_t>(iCopied));
        m_iMemoryPosition = static_cast<int32_t>(iEnd);
        return iCopied;
    }
    TWK_CHECK(m_oFile != nullptr, "No file handle, cancelling read");
    if (m_oFile == nullptr)
        return 0;
    if (_p_vDest == nullptr)
        return ::fseeko(m_oFile, static_cast<off_t>(iBytes), SEEK_CUR) == 0 ? _iCount : 0;
    return static_cast<int32_t>(std::fread(_p_vDest, static_cast<size_t>(_iSize), static_cast<size_t>(_iCount), m_oFile));
}

int64_t C_File::ComputeMemoryCapacity(int64_t _iCapacity, int64_t _iNeeded)
{
    if (_iNeeded > INT32_MAX)
        return -1;
    int64_t iCapacity = std::max<int64_t>(_iCapacity, 0);
    while (iCapacity < _iNeeded)
    {
        iCapacity *= 2;
        if (iCapacity <= C_FILE_MEMORY_MIN_CAPACITY)
            iCapacity = C_FILE_MEMORY_MIN_CAPACITY;
    }
    // Doubling past 1 GiB leaves the signed 32-bit range although the data fits: keep to the limit.
    return std::min<int64_t>(iCapacity, INT32_MAX);
}

bool C_File::GrowMemory(int64_t _iNeeded)
{
    const int64_t iCapacity = ComputeMemoryCapacity(m_iMemoryCapacity, _iNeeded);
    TWK_CHECK(iCapacity >= 0,
              String_Printf("Memory file %s cannot grow beyond 2 GiB: write refused.", m_szFilename.c_str()));
    if (iCapacity < 0)
        return false;
    TWK_CHECK(m_poMemoryBlock != nullptr, "we need a memory block");
    void* p_vBlock = std::realloc(m_p_ucOwnMemory, static_cast<size_t>(iCapacity));
    TWK_CHECK(p_vBlock != nullptr,
              String_Printf("Memory file %s: no memory for %lld bytes: write refused.", m_szFilename.c_str(),
                            static_cast<long long>(iCapacity)));
    if (p_vBlock == nullptr)
        return false;
    m_p_ucOwnMemory = static_cast<uint8_t*>(p_vBlock);
    m_p_ucMemoryData = m_p_ucOwnMemory;
    m_iMemoryCapacity = static_cast<int32_t>(iCapacity);
    return true;
}

int32_t C_File::Write(const void* _p_vSource, int32_t _iSize, int32_t _iCount)
{
    TWK_CHECK(m_bIsOpened, String_Printf("Cannot write in a file that has not been opened:%s.", m_szFilename.c_str()));
    if (_iSize <= 0 || _iCount <= 0)
        return 0;
    const int64_t iBytes = static_cast<int64_t>(_iSize) * _iCount;
    if (IsMemory())
    {
        const bool bOwnData = m_p_ucMemoryData == nullptr || m_p_ucMemoryData == m_p_ucOwnMemory;
        TWK_CHECK(bOwnData, String_Printf("Cannot write in memory file %s: its block belongs to the caller.",
                                          m_szFilename.c_str()));
        if (!bOwnData || _p_vSource == nullptr)
            return 0;
        const int64_t iNeeded = static_cast<int64_t>(m_iMemorySize) + iBytes;
        if (m_iMemoryCapacity < iNeeded && !GrowMemory(iNeeded))
            return 0;
        std::memcpy(m_p_ucMemoryData + m_iMemoryPosition, _p_vSource, static_cast<size_t>(iBytes));
        m_iMemoryPosition += static_cast<int32_t>(iBytes);
        m_iMemorySize = std::max(m_iMemorySize, m_iMemoryPosition);
        return static_cast<int32_t>(iBytes);
    }
    TWK_ASSERT(3, m_oFile != nullptr, String_Printf("Cannot write, no m_oFile:%s.", m_szFilename.c_str()));
    if (m_oFile == nullptr || _p_vSource == nullptr)
        return 0;
    const size_t uiWritten = std::fwrite(_p_vSource, static_cast<size_t>(_iSize), static_cast<size_t>(_iCount), m_oFile);
    TWK_CHECK(uiWritten == static_cast<size_t>(_iCount), "Error while writing in file.");
    return static_cast<int32_t>(uiWritten);
}

int32_t C_File::Seek(int32_t _iOffset, int32_t _iOrigin)
{
    TWK_CHECK(m_bIsOpened, String_Printf("Cannot seek in a file that has not been opened:%s.", m_szFilename.c_str()));
    if (IsMemory())
    {
        int64_t iPosition;
        switch (_iOrigin)
        {
        case SEEK_SET: iPosition = _iOffset; break;
        case SEEK_CUR: iPosition = static_cast<int64_t>(m_iMemoryPosition) + _iOffset; break;
        case SEEK_END: iPosition = static_cast<int64_t>(m_iMemorySize) + _iOffset; break;
        default:
            TWK_CHECK(false, "Error while seeking in file.");
            return -1;
        }
        m_iMemoryPosition = static_cast<int32_t>(std::clamp<int64_t>(iPosition, 0, m_iMemorySize));
        return 0;
    }
    TWK_CHECK(m_oFile != nullptr, "No file handle, cancelling seek");
    if (m_oFile == nullptr)
        return 0;
    const int iResult = std::fseek(m_oFile, _iOffset, _iOrigin);
    TWK_CHECK(iResult == 0, "Error while seeking in file.");
    return iResult;
}

int32_t C_File::GetSize()
{
    if (IsMemory())
    {
        m_iMemoryPosition = m_iMemorySize;
        return m_iMemorySize;
    }
    TWK_CHECK(m_oFile != nullptr, "No file handle, cancelling seek");
    if (m_oFile == nullptr)
        return 0;
    std::fseek(m_oFile, 0, SEEK_END);
    const long lSize = std::ftell(m_oFile);
    std::fseek(m_oFile, 0, SEEK_SET);
    return lSize < 0 ? 0 : static_cast<int32_t>(std::min<long>(lSize, INT32_MAX));
}

int32_t C_File::Tell()
{
    if (IsMemory())
        return m_iMemoryPosition;
    if (m_oFile == nullptr)
        return -1;
    const long lPosition = std::ftell(m_oFile);
    return lPosition < 0 ? -1 : static_cast<int32_t>(std::min<long>(lPosition, INT32_MAX));
}

void C_File::GetMD5(char _szMD5[Md5Context::HEX_SIZE + 1])
{
    Md5Context oContext;
    uint8_t aucBlock[C_FILE_MD5_BLOCK_SIZE];
    for (;;)
    {
        const int32_t iRead = Read(aucBlock, 1, C_FILE_MD5_BLOCK_SIZE);
        if (iRead <= 0)
            break;
        oContext.Update(aucBlock, iRead);
    }
    uint8_t aucDigest[Md5Context::DIGEST_SIZE];
    oContext.Final(aucDigest);
    Md5_DigestToHex(aucDigest, _szMD5);
}

std::string C_File::GetMD5()
{
    char szMD5[Md5Context::HEX_SIZE + 1];
    GetMD5(szMD5);
    return szMD5;
}

C_File_tdeError C_File::ReadRawLine(char* _szLine, const char* _szTrim)
{
    TWK_CHECK(m_oFile != nullptr, String_Printf("Cannot read from a file that has not been opened:%s.", m_szFilename.c_str()));
    if (m_oFile == nullptr)
        return C_File_eError_OPEN;
    TWK_CHECK(IsTextMode(m_iMode),
              String_Printf("Cannot read a line from a file that has not been opened in text mode:%s.", m_szFilename.c_str()));
    if (std::fgets(_szLine, C_FILE_LINE_SIZE, m_oFile) == nullptr)
        return C_File_eError_EOF;
    size_t uiLength = std::strlen(_szLine);
    while (uiLength > 0 && std::strchr(_szTrim, _szLine[uiLength - 1]) != nullptr)
        _szLine[--uiLength] = '\0';
    return C_File_eError_OK;
}

C_File_tdeError C_File::ReadLine(char _szLine[C_FILE_LINE_SIZE])
{
    return ReadRawLine(_szLine, "\b\n\r");
}

C_File_tdeError C_File::ReadLineSkipComments(char _szLine[C_FILE_LINE_SIZE])
{
    for (;;)
    {
        const C_File_tdeError eResult = ReadRawLine(_szLine, "\b\t\n\r");
        if (eResult != C_File_eError_OK)
            return eResult;
        if (_szLine[0] != ';' && !(_szLine[0] == '/' && _szLine[1] == '/'))
            return C_File_eError_OK;
    }
}

bool C_File::CanWriteText()
{
    TWK_CHECK(m_oFile != nullptr, String_Printf("Cannot write in a file that has not been opened:%s.", m_szFilename.c_str()));
    TWK_CHECK(m_iMode == C_File_eMode_WRITE_TRUNC_TEXT || m_iMode == C_File_eMode_WRITE_APPEND_TEXT,
              String_Printf("Cannot write a line in a file that has not been opened in text mode: %s.", m_szFilename.c_str()));
    return m_oFile != nullptr;
}

void C_File::WriteText(const char* _szText, size_t _uiLength)
{
    if (_uiLength != 0 && std::fwrite(_szText, 1, _uiLength, m_oFile) != _uiLength)
        TWK_CHECK(false, "Error while writing in file.");
}

void C_File::WriteFormat(const char* _szFormat, ...)
{
    if (!CanWriteText() || _szFormat == nullptr)
        return;
    va_list args;
    va_start(args, _szFormat);
    const char* szText = String_VFormat(_szFormat, args);
    va_end(args);
    WriteText(szText, std::strlen(szText));
}

void C_File::WriteString(const char* _szText)
{
    if (!CanWriteText() || _szText == nullptr)
        return;
    WriteText(_szText, std::strlen(_szText));
}

void C_File::WriteString(const std::string& _sText)
{
    if (!CanWriteText())
        return;
    WriteText(_sText.data(), _sText.size());
}

void C_File::Flush()
{
    if (m_oFile != nullptr)
        std::fflush(m_oFile);
}

bool C_File::Delete()
{
    TWK_CHECK(m_oFile == nullptr, String_Printf("Cannot delete an opened file:%s.", m_szFilename.c_str()));
    if (m_oFile != nullptr || m_szFilename.empty())
        return false;
    return ::unlink(Platform_ResolvePath(m_szFilename).c_str()) == 0;
}

bool C_File::m_fn_bRename(const char* _szNewName)
{
    TWK_CHECK(!m_bIsOpened && m_oFile == nullptr,
              String_Printf("Cannot rename an already opened file m_szFilename=%s", m_szFilename.c_str()));
    TWK_CHECK(_szNewName != nullptr, "Cannot rename a file into a NULL name.");
    if (m_bIsOpened || m_oFile != nullptr || _szNewName == nullptr)
        return false;
    if (!NameFits(_szNewName, "Cannot rename file. Name is too long.", "Cannot rename file. EMPTY name."))
        return false;
    if (m_szFilename == _szNewName)
        return true;

    // rename(2) replaces an existing target atomically: at every moment the target name holds
    // either the old file or the new one.
    const std::string sFrom = Platform_ResolvePath(m_szFilename);
    const std::string sTo = Platform_ResolvePath(_szNewName, true);
    int iError = 0;
    if (::rename(sFrom.c_str(), sTo.c_str()) != 0)
    {
        iError = errno;
        if (iError == EXDEV)
        {
            struct stat oStat{};
            if (::stat(sFrom.c_str(), &oStat) == 0 && S_ISREG(oStat.st_mode) && CopyAcrossFileSystems(sFrom, sTo))
                iError = ::unlink(sFrom.c_str()) == 0 ? 0 : errno;
        }
    }
    TWK_CHECK(iError == 0, String_Printf("C_File::m_fn_bRename MoveFile from %s to %s failed [Error=%d]!",
                                         m_szFilename.c_str(), _szNewName, iError));
    return iError == 0;
}

void C_File::AttachMemory(const void* _p_vBlock, int32_t _iSize)
{
    FreeOwnMemory();
    m_p_ucMemoryData = static_cast<uint8_t*>(const_cast<void*>(_p_vBlock));
    m_iMemoryCapacity = m_iMemorySize = (_p_vBlock != nullptr && _iSize > 0) ? _iSize : 0;
    m_iMemoryPosition = 0;
}
