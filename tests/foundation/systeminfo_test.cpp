#include "foundation/systeminfo.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{
struct DxDiagValues
{
    uint32_t major;
    uint32_t minor;
    std::string letter;
};

class FakePlatform final : public SystemInfo_IPlatform
{
public:
    bool GetSystemFolder(std::string& folder) const override
    {
        folder = "C:\\Windows\\System32\\";
        return hasSystemFolder;
    }
    SystemInfo_Status ReadFileVersion(const std::string& path, uint64_t& version) const override
    {
        auto it = files.find(path);
        if (it == files.end())
            return SYSINFO_E_FAIL;
        version = it->second;
        return SYSINFO_OK;
    }
    bool ReadDxDiag(uint32_t& major, uint32_t& minor, std::string& letter) const override
    {
        if (!dxDiag)
            return false;
        major = dxDiag->major;
        minor = dxDiag->minor;
        letter = dxDiag->letter;
        return true;
    }
    bool CheckD3DXVersion(uint32_t d3dSdk, uint32_t d3dxSdk) const override
    {
        askedD3DX = {d3dSdk, d3dxSdk};
        return d3dx;
    }
    bool CreateDirect3D9(uint32_t sdk) const override
    {
        askedD3D = sdk;
        return d3d;
    }

    bool hasSystemFolder = true;
    std::map<std::string, uint64_t> files;
    std::optional<DxDiagValues> dxDiag;
    bool d3dx = false;
    bool d3d = false;
    mutable std::pair<uint32_t, uint32_t> askedD3DX{0, 0};
    mutable uint32_t askedD3D = 0;
};

class SystemInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { SystemInfo_SetPlatform(&platform); }
    void TearDown() override { SystemInfo_SetPlatform(nullptr); }
    void AddFile(const char* name, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        platform.files[std::string("C:\\Windows\\System32\\") + name] = SystemInfo_MakeVersion(a, b, c, d);
    }
    FakePlatform platform;
};

TEST(SystemInfoVersion, MakeAndCompare)
{
    EXPECT_EQ(0x0001000200030004ull, SystemInfo_MakeVersion(1, 2, 3, 4));
    EXPECT_EQ(0xFFFF000000000000ull, SystemInfo_MakeVersion(0xFFFF, 0, 0, 0));
    struct Case
    {
        uint64_t a, b;
        int32_t expected;
    };
    const Case cases[] = {
        {SystemInfo_MakeVersion(4, 8, 0, 400), SystemInfo_MakeVersion(4, 8, 0, 400), 0},
        {SystemInfo_MakeVersion(4, 8, 0, 401), SystemInfo_MakeVersion(4, 8, 0, 400), 1},
        {SystemInfo_MakeVersion(4, 7, 9, 999), SystemInfo_MakeVersion(4, 8, 0, 0), -1},
        {SystemInfo_MakeVersion(1, 0, 0, 0), SystemInfo_MakeVersion(0, 0xFFFF, 0xFFFF, 0xFFFF), 1},
        {SystemInfo_MakeVersion(0, 0, 0x8000, 0), SystemInfo_MakeVersion(0, 0, 0x7FFF, 0xFFFF), 1}, // unsigned
        {SystemInfo_MakeVersion(0x8000, 0, 0, 0), SystemInfo_MakeVersion(0x7FFF, 0, 0, 0), 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, SystemInfo_CompareVersions(c.a, c.b)) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(-c.expected, SystemInfo_CompareVersions(c.b, c.a));
    }
}

TEST(SystemInfoVersion, PackAndText)
{
    EXPECT_EQ(0x80102u, SystemInfo_PackDXVersion(8, 1, 'b'));
    EXPECT_EQ(0x80102u, SystemInfo_PackDXVersion(8, 1, 'B'));
    EXPECT_EQ(0x90000u, SystemInfo_PackDXVersion(9, 0, ' '));
    EXPECT_EQ(0x9001Au, SystemInfo_PackDXVersion(9, 0, 'z'));
    EXPECT_EQ(0x90000u, SystemInfo_PackDXVersion(9, 0, '1'));
    EXPECT_EQ("8.1b", SystemInfo_DXVersionText(8, 1, 'B'));
    EXPECT_EQ("9.0", SystemInfo_DXVersionText(9, 0, ' '));
    EXPECT_EQ("12.34a", SystemInfo_DXVersionText(12, 34, 'a'));
}

TEST(SystemInfoDefault, NothingIsAvailableOnThisSystem)
{
    uint64_t version = 7;
    EXPECT_EQ(SYSINFO_E_INVALIDARG, SystemInfo_GetFileVersion("ddraw.dll", nullptr));
    EXPECT_EQ(SYSINFO_E_FAIL, SystemInfo_GetFileVersion("ddraw.dll", &version));
    EXPECT_EQ(7u, version);
    uint32_t major = 1;
    int32_t minor = 1;
    char letter = 'x';
    EXPECT_EQ(SYSINFO_E_FAIL, SystemInfo_GetDxDiagVersion(&major, &minor, &letter));
    uint32_t packed = 1;
    std::string text;
    EXPECT_EQ(SYSINFO_OK, SystemInfo_GetDXVersion(&packed, &text));
    EXPECT_EQ(0u, packed);
    EXPECT_EQ("0.0", text);
    bool d3dx = true, d3d = true;
    EXPECT_FALSE(SystemInfo_CheckDirectX(&packed, &text, &d3dx, &d3d));
    EXPECT_FALSE(d3dx);
    EXPECT_FALSE(d3d);
    EXPECT_EQ(SYSINFO_OK, SystemInfo_GetDXVersion(nullptr, nullptr)); // out values are optional
}

struct FileVersion
{
    const char* name;
    uint16_t a, b, c, d;
};

struct DllCase
{
    const char* what;
    std::vector<FileVersion> files;
    const char* expected;
};

TEST_F(SystemInfoTest, LibraryVersionsDecideTheDirectXVersion)
{
    const DllCase cases[] = {
        {"nothing readable", {}, "0.0"},
        {"ddraw too old", {{"ddraw.dll", 4, 2, 0, 94}}, "0.0"},
        {"ddraw 1.0", {{"ddraw.dll", 4, 2, 0, 95}}, "1.0"},
        {"ddraw 2.0", {{"ddraw.dll", 4, 3, 0, 1096}}, "2.0"},
        {"d3drg8x alone", {{"d3drg8x.dll", 4, 4, 0, 70}}, "3.0a"},
        {"later test overrides", {{"ddraw.dll", 4, 5, 0, 155}, {"d3drg8x.dll", 4, 4, 0, 70}}, "5.0"},
        {"ddraw 6.1", {{"ddraw.dll", 4, 6, 0, 436}}, "6.1"},
        {"dplayx 6.1a", {{"ddraw.dll", 4, 6, 0, 436}, {"dplayx.dll", 4, 6, 3, 518}}, "6.1a"},
        {"dinput 7.0a", {{"ddraw.dll", 4, 7, 0, 700}, {"dinput.dll", 4, 7, 0, 716}}, "7.0a"},
        {"ddraw 8.0 on 4", {{"ddraw.dll", 4, 8, 0, 400}}, "8.0"},
        {"ddraw 8.0 on 5", {{"ddraw.dll", 5, 1, 2258, 400}}, "8.0"},
        {"ddraw just below 8.0 on 5", {{"ddraw.dll", 5, 1, 2258, 399}}, "7.0"},
        {"ddraw first part 6 never 8.0", {{"ddraw.dll", 6, 0, 0, 0}}, "7.0"},
        {"d3d8 8.1", {{"ddraw.dll", 5, 1, 2600, 0}, {"d3d8.dll", 5, 1, 2600, 881}}, "8.1"},
        {"d3d8 8.1a", {{"ddraw.dll", 4, 8, 0, 400}, {"d3d8.dll", 4, 8, 1, 901}}, "8.1a"},
        {"mpg2splt 8.1b", {{"d3d8.dll", 5, 1, 2600, 901}, {"mpg2splt.ax", 6, 3, 1, 885}}, "8.1b"},
        {"dpnet 8.2", {{"mpg2splt.ax", 6, 3, 1, 885}, {"dpnet.dll", 5, 2, 3677, 134}}, "8.2"},
        {"dpnet too old for 8.2", {{"dpnet.dll", 5, 2, 3677, 133}}, "0.0"},
        {"d3d9 wins over everything",
         {{"ddraw.dll", 4, 2, 0, 95}, {"mpg2splt.ax", 6, 3, 1, 885}, {"d3d9.dll", 0, 0, 0, 1}},
         "9.0"},
    };
    for (const DllCase& c : cases)
    {
        platform.files.clear();
        for (const FileVersion& f : c.files)
            AddFile(f.name, f.a, f.b, f.c, f.d);
        std::string text;
        EXPECT_EQ(SYSINFO_OK, SystemInfo_GetDXVersion(nullptr, &text)) << c.what;
        EXPECT_EQ(c.expected, text) << c.what;
    }
}

TEST_F(SystemInfoTest, WithoutSystemFolderTheAnswerIsZero)
{
    platform.hasSystemFolder = false;
    AddFile("d3d9.dll", 9, 0, 0, 0);
    uint32_t major = 5;
    int32_t minor = 5;
    char letter = 'q';
    EXPECT_EQ(SYSINFO_OK, SystemInfo_GetDllVersions(&major, &minor, &letter));
    EXPECT_EQ(0u, major);
    EXPECT_EQ(0, minor);
    EXPECT_EQ(' ', letter);
}

TEST_F(SystemInfoTest, DiagnosticProviderComesFirst)
{
    AddFile("d3d9.dll", 9, 0, 0, 0);
    struct Case
    {
        DxDiagValues values;
        uint32_t packed;
        const char* text;
    };
    const Case cases[] = {
        {{9, 0, "c"}, 0x90003u, "9.0c"},
        {{9, 0, "C"}, 0x90003u, "9.0c"},
        {{8, 1, ""}, 0x80100u, "8.1"},   // empty letter text: no letter character
        {{8, 1, " "}, 0x80100u, "8.1"},
        {{12, 2, "bc"}, 0xC0202u, "12.2b"},
    };
    for (const Case& c : cases)
    {
        platform.dxDiag = c.values;
        uint32_t packed = 0;
        std::string text;
        EXPECT_EQ(SYSINFO_OK, SystemInfo_GetDXVersion(&packed, &text));
        EXPECT_EQ(c.packed, packed) << c.text;
        EXPECT_EQ(c.text, text);
    }
    platform.dxDiag.reset();
    std::string text;
    SystemInfo_GetDXVersion(nullptr, &text);
    EXPECT_EQ("9.0", text); // the libraries answer when the provider does not
}

TEST_F(SystemInfoTest, CheckDirectXAsksForTheSdkVersions)
{
    AddFile("d3d9.dll", 9, 0, 0, 0);
    for (bool d3dxPresent : {false, true})
    {
        platform.d3dx = d3dxPresent;
        platform.d3d = !d3dxPresent;
        uint32_t packed = 0;
        std::string text;
        bool d3dx = !d3dxPresent, d3d = d3dxPresent;
        EXPECT_EQ(d3dxPresent, SystemInfo_CheckDirectX(&packed, &text, &d3dx, &d3d));
        EXPECT_EQ(d3dxPresent, d3dx);
        EXPECT_EQ(!d3dxPresent, d3d);
        EXPECT_EQ(0x90000u, packed);
        EXPECT_EQ("9.0", text);
    }
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{32, 42}), platform.askedD3DX);
    EXPECT_EQ(32u, platform.askedD3D);
}
}
