#include "foundation/file_folders.h"

#include "foundation/cassert.h"
#include "platform/critical_section.h"
#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct FolderState
{
    CriticalSectionLock oLock;
    bool bCaptured = false;
    std::string sBase;
    std::string sCurrent;
};

FolderState& State()
{
    static FolderState s_oState;
    return s_oState;
}

// The working directory, whole whatever its length; "" when it cannot be read.
bool ReadWorkingDirectory(std::string& folder)
{
    char* szBuffer = ::getcwd(nullptr, 0);
    if (szBuffer == nullptr)
    {
        folder.clear();
        return false;
    }
    folder = szBuffer;
    std::free(szBuffer);
    return true;
}

void CaptureLocked(FolderState& state)
{
    ReadWorkingDirectory(state.sBase);
    state.sCurrent = state.sBase;
    state.bCaptured = true;
}

FolderState& CapturedState()
{
    FolderState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (!state.bCaptured)
        CaptureLocked(state);
    return state;
}

// The path itself, or for kind 1 the base folder, '/' and the path, resolved for the system.
// False (reported with tooLongText) for a path of MEM_DEF_MAXCHAR_DIR characters or more.
bool ComposeFolder(const char* path, int32_t kind, const char* tooLongText, bool forWrite, std::string& folder)
{
    if (path == nullptr)
        return false;
    const bool fits = std::strlen(path) < MEM_DEF_MAXCHAR_DIR;
    TWK_CHECK(fits, tooLongText);
    if (!fits)
        return false;
    folder = kind == 1 ? std::string(File_szGetBaseDirectory()) + '/' + path : std::string(path);
    folder = Platform_ResolvePath(folder, forWrite);
    return true;
}
} // namespace

const char* File_szGetBaseDirectory()
{
    return CapturedState().sBase.c_str();
}

const char* File_CaptureBaseDirectory()
{
    FolderState& state = State();
    CriticalSectionGuard guard(state.oLock);
    CaptureLocked(state);
    return state.sBase.c_str();
}

bool File_SetBaseDirectory(const char* _szFolder)
{
    if (_szFolder == nullptr || _szFolder[0] == '\0' || std::strlen(_szFolder) > FILE_DEF_MAXCHAR_FOLDER)
        return false;
    FolderState& state = State();
    CriticalSectionGuard guard(state.oLock);
    state.sBase = _szFolder;
    state.sCurrent = state.sBase;
    state.bCaptured = true;
    return true;
}

const char* File_szGetCurrentDirectory()
{
    return CapturedState().sCurrent.c_str();
}

int32_t File_ChangeDirectory(const char* _szPath, int32_t _iKind)
{
    std::string sFolder;
    if (!ComposeFolder(_szPath, _iKind, "Cannot change to this directory : Name is too long.", false, sFolder) ||
        ::chdir(sFolder.c_str()) != 0)
        return 1;
    FolderState& state = CapturedState();
    CriticalSectionGuard guard(state.oLock);
    const bool bRead = ReadWorkingDirectory(state.sCurrent);
    TWK_CHECK(bRead, "Cannot get the current directory.");
    return 0;
}

int32_t File_CreateDirectory(const char* _szPath, int32_t _iKind)
{
    std::string sFolder;
    if (!ComposeFolder(_szPath, _iKind, "Cannot create this directory : Name is too long.", true, sFolder))
        return 1;
    return ::mkdir(sFolder.c_str(), 0755) == 0 ? 0 : 1;
}

int32_t File_ReturnToBaseDirectory()
{
    FolderState& state = CapturedState();
    CriticalSectionGuard guard(state.oLock);
    const std::string sFolder = state.sBase + '/';
    if (::chdir(sFolder.c_str()) != 0)
        return 1;
    const bool bRead = ReadWorkingDirectory(state.sCurrent);
    TWK_CHECK(bRead, "Cannot get the current directory.");
    return 0;
}

std::string File_szGetDirectory(const char* _szPath)
{
    if (_szPath == nullptr)
        return std::string();
    const std::string_view sPath(_szPath, strnlen(_szPath, MEM_DEF_MAXCHAR_DIR - 1));
    const size_t uiSlash = sPath.find_last_of("/\\");
    return uiSlash == std::string_view::npos ? std::string() : std::string(sPath.substr(0, uiSlash + 1));
}

const char* File_szSkipRoot(const char* _szPath)
{
    if (_szPath == nullptr)
        return nullptr;
    const size_t uiLength = std::strlen(_szPath);
    if (uiLength >= 3 && _szPath[1] == ':')
        return _szPath + 3;
    const bool bUnc = (_szPath[0] == '/' && _szPath[1] == '/') || (_szPath[0] == '\\' && _szPath[1] == '\\');
    if (bUnc)
    {
        // After the first separator (index 2 or later) that the same separator does not follow.
        for (size_t i = 2; i < uiLength; ++i)
            if ((_szPath[i] == '/' || _szPath[i] == '\\') && _szPath[i + 1] != _szPath[i])
                return _szPath + i + 1;
    }
    return _szPath;
}

bool FileExists(const std::string& _sPath)
{
    if (_sPath.empty() || _sPath.size() > FILE_DEF_MAXCHAR_FOLDER)
        return false;
    struct stat oStat{};
    return ::stat(Platform_ResolvePath(_sPath).c_str(), &oStat) == 0;
}

void AppendTextToFile(const std::string& _sPath, const std::string& _sText)
{
    std::FILE* oFile = std::fopen(Platform_ResolvePath(_sPath, true).c_str(), "ae");
    if (oFile == nullptr)
        return;
    std::fwrite(_sText.data(), 1, _sText.size(), oFile);
    std::fflush(oFile);
    std::fclose(oFile);
}

void File_ResetForTests()
{
    FolderState& state = State();
    CriticalSectionGuard guard(state.oLock);
    CaptureLocked(state);
}
