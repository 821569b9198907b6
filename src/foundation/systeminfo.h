#pragma once
// Facts about the running system: file versions and the installed DirectX version. The
// questions that need the operating system go through SystemInfo_IPlatform; the default one
// answers "not available" (no version resources, no DxDiag, no DirectX libraries), tests
// install their own.
#include <cstdint>
#include <string>

// Status codes, with the numbers of the platform's result codes.
using SystemInfo_Status = int32_t;
constexpr SystemInfo_Status SYSINFO_OK = 0;
constexpr SystemInfo_Status SYSINFO_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr SystemInfo_Status SYSINFO_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr SystemInfo_Status SYSINFO_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);

// SDK versions confirmed by the start-up check.
constexpr uint32_t SYSINFO_D3D_SDK_VERSION = 32;
constexpr uint32_t SYSINFO_D3DX_SDK_VERSION = 42;

// The letter value meaning "no letter".
constexpr char SYSINFO_NO_LETTER = ' ';

class SystemInfo_IPlatform
{
public:
    virtual ~SystemInfo_IPlatform() = default;
    // The system folder, ending with a separator; false when it cannot be found.
    virtual bool GetSystemFolder(std::string& folder) const = 0;
    // The fixed file version of a file's version resource: SYSINFO_OK, SYSINFO_E_FAIL for a file
    // without version information, SYSINFO_E_OUTOFMEMORY when the resource cannot be held.
    virtual SystemInfo_Status ReadFileVersion(const std::string& path, uint64_t& version) const = 0;
    // The DirectX version as the diagnostic provider states it; false when any value is missing.
    virtual bool ReadDxDiag(uint32_t& major, uint32_t& minor, std::string& letterText) const = 0;
    // Whether the D3DX library confirms both SDK versions.
    virtual bool CheckD3DXVersion(uint32_t d3dSdkVersion, uint32_t d3dxSdkVersion) const = 0;
    // Whether a Direct3D 9 object can be created (and is released again) for the SDK version.
    virtual bool CreateDirect3D9(uint32_t sdkVersion) const = 0;
};

// The platform in use (never null). Installing nullptr restores the default; returns the previous.
const SystemInfo_IPlatform& SystemInfo_GetPlatform();
const SystemInfo_IPlatform* SystemInfo_SetPlatform(const SystemInfo_IPlatform* platform);

// (a << 16 | b) << 32 | (c << 16 | d).
constexpr uint64_t SystemInfo_MakeVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a) << 16 | b) << 32) | (static_cast<uint32_t>(c) << 16 | d);
}

// -1, 0 or 1: most significant halves first, then the least significant ones, unsigned.
int32_t SystemInfo_CompareVersions(uint64_t a, uint64_t b);

// The file version of a file; SYSINFO_E_INVALIDARG without an out value.
SystemInfo_Status SystemInfo_GetFileVersion(const std::string& fileName, uint64_t* version);

// The DirectX version from the diagnostic provider; SYSINFO_E_FAIL when it is not available.
// An empty letter text gives SYSINFO_NO_LETTER.
SystemInfo_Status SystemInfo_GetDxDiagVersion(uint32_t* major, int32_t* minor, char* letter);

// The DirectX version judged from the versions of system libraries; always SYSINFO_OK, at worst 0.0.
SystemInfo_Status SystemInfo_GetDllVersions(uint32_t* major, int32_t* minor, char* letter);

// major << 16 | minor << 8 | letter number ('a'..'z' count 1..26, anything else 0).
uint32_t SystemInfo_PackDXVersion(uint32_t major, int32_t minor, char letter);
// "%d.%d" or "%d.%d%c" with the lower-cased letter, at most 31 characters.
std::string SystemInfo_DXVersionText(uint32_t major, int32_t minor, char letter);

// The DirectX version, first from the provider, then from the libraries. A null out pointer
// skips that output.
SystemInfo_Status SystemInfo_GetDXVersion(uint32_t* packed, std::string* text);

// Asks the D3DX library to confirm the SDK versions, creates and releases a Direct3D 9 object,
// then fills number and text as SystemInfo_GetDXVersion. Returns the D3DX answer.
bool SystemInfo_CheckDirectX(uint32_t* packed, std::string* text, bool* d3dxPresent, bool* d3dPresent);
