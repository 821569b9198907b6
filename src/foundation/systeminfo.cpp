#include "foundation/systeminfo.h"

#include "foundation/strings.h"
#include "platform/text_codec.h"

#include <atomic>

namespace
{
class CUnavailablePlatform final : public SystemInfo_IPlatform
{
public:
    bool GetSystemFolder(std::string&) const override { return false; }
    SystemInfo_Status ReadFileVersion(const std::string&, uint64_t&) const override { return SYSINFO_E_FAIL; }
    bool ReadDxDiag(uint32_t&, uint32_t&, std::string&) const override { return false; }
    bool CheckD3DXVersion(uint32_t, uint32_t) const override { return false; }
    bool CreateDirect3D9(uint32_t) const override { return false; }
};

const CUnavailablePlatform g_oUnavailable;
std::atomic<const SystemInfo_IPlatform*> g_poPlatform{&g_oUnavailable};

// One test of the library table: the file's version at least minimum gives the DirectX version.
// When minimumMajor5 is set the minimum depends on the first part of the file's version (4 or 5;
// other first parts never apply). d3d9 ends the detection with any readable version.
struct SDllTest
{
    const char* file;
    uint64_t minimum;
    uint64_t minimumMajor5;
    uint32_t major;
    int32_t minor;
    char letter;
    bool anyVersionEnds;
};

constexpr uint64_t V(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    return SystemInfo_MakeVersion(a, b, c, d);
}

const SDllTest s_aoDllTests[] = {
    {"ddraw.dll", V(4, 2, 0, 95), 0, 1, 0, ' ', false},
    {"ddraw.dll", V(4, 3, 0, 1096), 0, 2, 0, ' ', false},
    {"ddraw.dll", V(4, 4, 0, 68), 0, 3, 0, ' ', false},
    {"d3drg8x.dll", V(4, 4, 0, 70), 0, 3, 0, 'a', false},
    {"ddraw.dll", V(4, 5, 0, 155), 0, 5, 0, ' ', false},
    {"ddraw.dll", V(4, 6, 0, 318), 0, 6, 0, ' ', false},
    {"ddraw.dll", V(4, 6, 0, 436), 0, 6, 1, ' ', false},
    {"dplayx.dll", V(4, 6, 3, 518), 0, 6, 1, 'a', false},
    {"ddraw.dll", V(4, 7, 0, 700), 0, 7, 0, ' ', false},
    {"dinput.dll", V(4, 7, 0, 716), 0, 7, 0, 'a', false},
    {"ddraw.dll", V(4, 8, 0, 400), V(5, 1, 2258, 400), 8, 0, ' ', false},
    {"d3d8.dll", V(4, 8, 1, 881), V(5, 1, 2600, 881), 8, 1, ' ', false},
    {"d3d8.dll", V(4, 8, 1, 901), V(5, 1, 2600, 901), 8, 1, 'a', false},
    {"mpg2splt.ax", V(6, 3, 1, 885), 0, 8, 1, 'b', false},
    {"dpnet.dll", V(4, 9, 0, 134), V(5, 2, 3677, 134), 8, 2, ' ', false},
    {"d3d9.dll", 0, 0, 9, 0, ' ', true},
};

bool DllTestApplies(const SDllTest& test, uint64_t version)
{
    if (test.anyVersionEnds)
        return true;
    if (test.minimumMajor5 == 0)
        return SystemInfo_CompareVersions(version, test.minimum) >= 0;
    const uint32_t firstPart = static_cast<uint32_t>(version >> 48);
    if (firstPart == 4)
        return SystemInfo_CompareVersions(version, test.minimum) >= 0;
    if (firstPart == 5)
        return SystemInfo_CompareVersions(version, test.minimumMajor5) >= 0;
    return false;
}

char LowerLetter(char letter)
{
    return static_cast<char>(Platform_AsciiToLower(letter));
}

bool HasLetter(char letter)
{
    return letter > ' ' && letter < 0x7F;
}
}

const SystemInfo_IPlatform& SystemInfo_GetPlatform()
{
    return *g_poPlatform.load();
}

const SystemInfo_IPlatform* SystemInfo_SetPlatform(const SystemInfo_IPlatform* platform)
{
    const SystemInfo_IPlatform* previous = g_poPlatform.exchange(platform != nullptr ? platform : &g_oUnavailable);
    return previous == &g_oUnavailable ? nullptr : previous;
}

int32_t SystemInfo_CompareVersions(uint64_t a, uint64_t b)
{
    const uint32_t aHigh = static_cast<uint32_t>(a >> 32), bHigh = static_cast<uint32_t>(b >> 32);
    if (aHigh != bHigh)
        return aHigh < bHigh ? -1 : 1;
    const uint32_t aLow = static_cast<uint32_t>(a), bLow = static_cast<uint32_t>(b);
    if (aLow != bLow)
        return aLow < bLow ? -1 : 1;
    return 0;
}

SystemInfo_Status SystemInfo_GetFileVersion(const std::string& fileName, uint64_t* version)
{
    if (version == nullptr)
        return SYSINFO_E_INVALIDARG;
    uint64_t value = 0;
    const SystemInfo_Status status = SystemInfo_GetPlatform().ReadFileVersion(fileName, value);
    if (status == SYSINFO_OK)
        *version = value;
    return status;
}

SystemInfo_Status SystemInfo_GetDxDiagVersion(uint32_t* major, int32_t* minor, char* letter)
{
    if (major == nullptr || minor == nullptr || letter == nullptr)
        return SYSINFO_E_INVALIDARG;
    uint32_t readMajor = 0, readMinor = 0;
    std::string letterText;
    if (!SystemInfo_GetPlatform().ReadDxDiag(readMajor, readMinor, letterText))
        return SYSINFO_E_FAIL;
    *major = readMajor;
    *minor = static_cast<int32_t>(readMinor);
    *letter = (!letterText.empty() && HasLetter(letterText[0])) ? letterText[0] : SYSINFO_NO_LETTER;
    return SYSINFO_OK;
}

SystemInfo_Status SystemInfo_GetDllVersions(uint32_t* major, int32_t* minor, char* letter)
{
    uint32_t resultMajor = 0;
    int32_t resultMinor = 0;
    char resultLetter = SYSINFO_NO_LETTER;
    std::string folder;
    if (SystemInfo_GetPlatform().GetSystemFolder(folder))
    {
        for (const SDllTest& test : s_aoDllTests)
        {
            uint64_t version = 0;
            if (SystemInfo_GetFileVersion(folder + test.file, &version) != SYSINFO_OK || !DllTestApplies(test, version))
                continue;
            resultMajor = test.major;
            resultMinor = test.minor;
            resultLetter = test.letter;
            if (test.anyVersionEnds)
                break;
        }
    }
    if (major != nullptr)
        *major = resultMajor;
    if (minor != nullptr)
        *minor = resultMinor;
    if (letter != nullptr)
        *letter = resultLetter;
    return SYSINFO_OK;
}

uint32_t SystemInfo_PackDXVersion(uint32_t major, int32_t minor, char letter)
{
    letter = LowerLetter(letter);
    const uint32_t letterNumber = (letter >= 'a' && letter <= 'z') ? static_cast<uint32_t>(letter - 'a' + 1) : 0;
    return major << 16 | static_cast<uint32_t>(minor) << 8 | letterNumber;
}

std::string SystemInfo_DXVersionText(uint32_t major, int32_t minor, char letter)
{
    std::string text = HasLetter(letter)
                           ? String_Printf("%d.%d%c", static_cast<int>(major), static_cast<int>(minor), LowerLetter(letter))
                           : String_Printf("%d.%d", static_cast<int>(major), static_cast<int>(minor));
    if (text.size() > 31)
        text.resize(31);
    return text;
}

SystemInfo_Status SystemInfo_GetDXVersion(uint32_t* packed, std::string* text)
{
    uint32_t major = 0;
    int32_t minor = 0;
    char letter = SYSINFO_NO_LETTER;
    SystemInfo_Status status = SystemInfo_GetDxDiagVersion(&major, &minor, &letter);
    if (status != SYSINFO_OK)
        status = SystemInfo_GetDllVersions(&major, &minor, &letter);
    if (status != SYSINFO_OK)
        return status;
    letter = LowerLetter(letter);
    if (packed != nullptr)
        *packed = SystemInfo_PackDXVersion(major, minor, letter);
    if (text != nullptr)
        *text = SystemInfo_DXVersionText(major, minor, letter);
    return SYSINFO_OK;
}

bool SystemInfo_CheckDirectX(uint32_t* packed, std::string* text, bool* d3dxPresent, bool* d3dPresent)
{
    const SystemInfo_IPlatform& platform = SystemInfo_GetPlatform();
    const bool d3dx = platform.CheckD3DXVersion(SYSINFO_D3D_SDK_VERSION, SYSINFO_D3DX_SDK_VERSION);
    const bool d3d = platform.CreateDirect3D9(SYSINFO_D3D_SDK_VERSION);
    if (d3dxPresent != nullptr)
        *d3dxPresent = d3dx;
    if (d3dPresent != nullptr)
        *d3dPresent = d3d;
    SystemInfo_GetDXVersion(packed, text);
    return d3dx;
}
