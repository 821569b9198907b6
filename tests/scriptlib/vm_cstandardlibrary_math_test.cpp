// Math, random, bit, colour and system functions of the standard library, called through the
// script machine with script-typed arguments.
#include "foundation/file_folders.h"
#include "foundation/random_cgenerator.h"
#include "platform/clipboard.h"
#include "platform/open_url.h"
#include "stdlib_test_support.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using twktest::FloatArg;
using twktest::IntArg;
using twktest::StrArg;

namespace
{
using StandardLibraryMath = twktest::StandardLibraryTest;

int32_t Colour(uint32_t argb)
{
    return static_cast<int32_t>(argb);
}

TEST_F(StandardLibraryMath, IntegerMath)
{
    const struct
    {
        const char* name;
        std::vector<int32_t> args;
        int32_t expected;
    } cases[] = {
        {"abs", {-5}, 5},
        {"abs", {7}, 7},
        {"abs", {INT32_MIN}, INT32_MIN},
        {"imin", {3, -4}, -4},
        {"imax", {3, -4}, 3},
        {"iclamp", {5, 10, 0}, 10}, // min above max: min
        {"iclamp", {5, 0, 10}, 5},
        {"iclamp", {-1, 0, 10}, 0},
        {"iclamp", {11, 0, 10}, 10},
    };
    for (const auto& c : cases)
    {
        std::vector<Net_CArgument> args;
        for (int32_t a : c.args)
            args.push_back(IntArg(a));
        EXPECT_EQ(c.expected, Int(c.name, args)) << c.name << " " << c.args[0];
    }
}

TEST_F(StandardLibraryMath, FloatMath)
{
    const struct
    {
        const char* name;
        std::vector<float> args;
        float expected;
    } cases[] = {
        {"fabs", {-1.5f}, 1.5f},
        {"fmod", {-5.5f, 2.0f}, -1.5f},
        {"fmod", {7.0f, 2.5f}, 2.0f},
        {"cos", {0.0f}, 1.0f},
        {"sin", {1.0f}, std::sin(1.0f)},
        {"tan", {0.5f}, std::tan(0.5f)},
        {"acos", {0.0f}, std::acos(0.0f)},
        {"asin", {1.0f}, std::asin(1.0f)},
        {"atan", {1.0f}, std::atan(1.0f)},
        {"sqrt", {9.0f}, 3.0f},
        {"exp", {1.0f}, std::exp(1.0f)},
        {"log", {std::exp(2.0f)}, 2.0f},
        {"fmin", {1.5f, -2.0f}, -2.0f},
        {"fmax", {1.5f, -2.0f}, 1.5f},
        {"fclamp", {0.5f, 0.0f, 1.0f}, 0.5f},
        {"fclamp", {0.5f, 1.0f, 0.0f}, 1.0f},
        {"fclamp", {-3.0f, 0.0f, 1.0f}, 0.0f},
        {"fceil", {1.25f}, 2.0f},
        {"ffloor", {-1.25f}, -2.0f},
        {"getratio", {5.0f, 0.0f, 10.0f}, 0.5f},
        {"getratio", {-1.0f, 0.0f, 10.0f}, 0.0f},
        {"getratio", {12.0f, 0.0f, 10.0f}, 1.0f},
        {"getbetween", {0.25f, 0.0f, 8.0f}, 2.0f},
        {"getevolution", {10.0f, 20.0f, 4.0f, 1.0f}, 12.5f},
        {"getevolution", {10.0f, 20.0f, 4.0f, 9.0f}, 20.0f},
        {"getevolution", {10.0f, 20.0f, 4.0f, -1.0f}, 10.0f},
        {"getevolution", {10.0f, 20.0f, 0.0f, 1.0f}, 20.0f},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        std::vector<Net_CArgument> args;
        for (float a : c.args)
            args.push_back(FloatArg(a));
        EXPECT_FLOAT_EQ(c.expected, Float(c.name, args)) << c.name << " " << c.args[0];
        EXPECT_FALSE(log.Contains("ASSERT")) << c.name << log.Text();
    }
    EXPECT_EQ(-1, Int("ceil", {FloatArg(-1.5f)}));
    EXPECT_EQ(-2, Int("floor", {FloatArg(-1.5f)}));
    EXPECT_EQ(INT32_MAX, Int("ceil", {FloatArg(1e20f)}));
    // Integers are read as floats where floats are expected (with the getter's report).
    EXPECT_FLOAT_EQ(3.0f, Float("sqrt", {IntArg(9)}));
}

TEST_F(StandardLibraryMath, PowerTakesAnIntegerExponent)
{
    EXPECT_FLOAT_EQ(1024.0f, Float("pow", {FloatArg(2.0f), IntArg(10)}));
    EXPECT_FLOAT_EQ(0.25f, Float("pow", {FloatArg(2.0f), IntArg(-2)}));
    twktest::CapturedLog log;
    EXPECT_FLOAT_EQ(4.0f, Float("pow", {FloatArg(2.0f), FloatArg(2.9f)})); // truncated by the getter
    EXPECT_TRUE(log.Contains("ASSERT ! wrong type ?"));
}

TEST_F(StandardLibraryMath, BadParametersAreReportedAndTheFormulaApplies)
{
    const struct
    {
        const char* name;
        std::vector<float> args;
        const char* report;
    } cases[] = {
        {"fmod", {1.0f, 0.0f}, "ASSERT ! Bad parameter. (fModulo!=0)"},
        {"acos", {1.5f}, "ASSERT ! Bad parameter. (fValue<=1.0f)"},
        {"asin", {-1.5f}, "ASSERT ! Bad parameter. (fValue>=-1.0f)"},
        {"getratio", {1.0f, 2.0f, 0.0f}, "ASSERT ! Bad parameters. (_fmin<=_fmax)"},
        {"getbetween", {1.5f, 0.0f, 2.0f}, "ASSERT ! Bad parameter. (_fBetween >= 0.0f && _fBetween <= 1.0f)"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        std::vector<Net_CArgument> args;
        for (float a : c.args)
            args.push_back(FloatArg(a));
        (void)Float(c.name, args);
        EXPECT_TRUE(log.Contains(c.report)) << c.name << "\n" << log.Text();
    }
    EXPECT_FLOAT_EQ(3.0f, Float("getbetween", {FloatArg(1.5f), FloatArg(0.0f), FloatArg(2.0f)}));
    EXPECT_TRUE(std::isnan(Float("fmod", {FloatArg(1.0f), FloatArg(0.0f)})));
}

TEST_F(StandardLibraryMath, BitsAndFlags)
{
    const struct
    {
        const char* name;
        std::vector<int32_t> args;
        int32_t expected;
    } cases[] = {
        {"GetBit", {8, 3}, 1},
        {"GetBit", {8, 2}, 0},
        {"GetBit", {8, 35}, 1}, // bit numbers modulo 32
        {"GetBit", {INT32_MIN, 31}, 1},
        {"GetBit", {INT32_MIN, -1}, 1}, // -1 is bit 31
        {"SetBit", {0, 33, 1}, 2},
        {"SetBit", {7, 1, 0}, 5},
        {"SetBit", {0, 31, 5}, INT32_MIN},
        {"GetFlagsUp", {-1}, 32},
        {"GetFlagsUp", {0}, 0},
        {"GetFlagsUp", {0x0F0F}, 8},
        {"GetFirstFlagUp", {0}, -1},
        {"GetFirstFlagUp", {8}, 3},
        {"GetFirstFlagUp", {INT32_MIN}, 31},
    };
    for (const auto& c : cases)
    {
        std::vector<Net_CArgument> args;
        for (int32_t a : c.args)
            args.push_back(IntArg(a));
        EXPECT_EQ(c.expected, Int(c.name, args)) << c.name << " " << c.args[0];
    }
}

TEST_F(StandardLibraryMath, Colours)
{
    EXPECT_EQ(Colour(0xFF123456), Int("MakeARGB", {IntArg(255), IntArg(0x12), IntArg(0x34), IntArg(0x56)}));
    {
        twktest::CapturedLog log;
        (void)Int("MakeARGB", {IntArg(256), IntArg(0), IntArg(-1), IntArg(0)});
        EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (a>=0&&a<256)"));
        EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (g>=0&&g<256)"));
        EXPECT_FALSE(log.Contains("(r>=0&&r<256)"));
    }
    const struct
    {
        const char* text;
        uint32_t colour;
        bool reported;
    } hex[] = {
        {"ff0000", 0xFFFF0000, false}, {"80FF0000", 0x80FF0000, false}, {"abc", 0xFF000000, false},
        {"00000000", 0x00000000, false}, {"GG0000", 0xFF000000, true},   {"", 0xFF000000, false},
    };
    for (const auto& h : hex)
    {
        twktest::CapturedLog log;
        EXPECT_EQ(Colour(h.colour), Int("MakeHexaARGB", {StrArg(h.text)})) << h.text;
        EXPECT_EQ(h.reported, log.Contains("ASSERT ! Wrong Hexadecimal value GG0000 (falsex)")) << h.text;
    }
    EXPECT_EQ(255, Int("GetAlpha", {IntArg(Colour(0xFF000000))}));
    EXPECT_EQ(0x12, Int("GetRed", {IntArg(Colour(0x80123456))}));
    EXPECT_EQ(0x34, Int("GetGreen", {IntArg(Colour(0x80123456))}));
    EXPECT_EQ(0x56, Int("GetBlue", {IntArg(Colour(0x80123456))}));
    EXPECT_EQ(Colour(0xAB345678), Int("SetAlpha", {IntArg(0x12345678), IntArg(0xAB)}));
}

TEST_F(StandardLibraryMath, BlendComposesOverOntoUnder)
{
    const struct
    {
        uint32_t under;
        uint32_t over;
        uint32_t expected;
    } cases[] = {
        {0x80FF0000, 0xFF00FF00, 0xFF00FF00}, // an opaque colour on top hides what is under
        {0x12345678, 0xFFC8A064, 0xFFC8A064},
        {0x00FFFFFF, 0x00123456, 0x00000000}, // two transparent colours
        {0xFF0000FF, 0x00FFFFFF, 0xFF0000FF}, // a transparent colour on top changes nothing
        {0xFF000000, 0x80FFFFFF, 0xFF808080}, // half white over black: aO = 128/255
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Colour(c.expected), Int("BlendARGB", {IntArg(Colour(c.under)), IntArg(Colour(c.over))}))
            << std::hex << c.under << " " << c.over;
    }
    // Every channel value survives under an opaque colour.
    for (uint32_t v = 0; v < 256; ++v)
    {
        const uint32_t over = 0xFF000000u | (v << 16) | ((255 - v) << 8) | v;
        ASSERT_EQ(Colour(over), Int("BlendARGB", {IntArg(0x7F102030), IntArg(Colour(over))})) << v;
    }
}

TEST_F(StandardLibraryMath, RandomNumbersAreReproducibleAfterASeed)
{
    for (int32_t n : {1, 2, 10})
    {
        (void)vm.Call("SetRandomSeed", {IntArg(1234)});
        Random_CMersenneTwister reference(1234);
        for (int i = 0; i < 20; ++i)
        {
            const int32_t draw = Int("rand", {IntArg(n)});
            EXPECT_EQ(static_cast<int32_t>(reference.uiGetInt(static_cast<uint32_t>(n - 1))), draw);
            EXPECT_GE(draw, 0);
            EXPECT_LT(draw, n);
        }
    }
    // The same seed twice gives the same numbers; RestoreRandomSeed changes no number to come.
    auto run = [this](bool restore) {
        (void)vm.Call("SetRandomSeed", {IntArg(77)});
        std::vector<int32_t> draws{Int("rand", {IntArg(1000)})};
        if (restore)
        {
            EXPECT_EQ(eNoType, vm.Call("RestoreRandomSeed").GetType());
        }
        draws.push_back(Int("rand", {IntArg(1000)}));
        return draws;
    };
    EXPECT_EQ(run(false), run(true));

    // Seeds are recorded: setting one keeps the one before, restoring brings it back.
    Random_CMersenneTwister& generator = VM_CStandardLibrary::GetRandomGenerator();
    (void)vm.Call("SetRandomSeed", {IntArg(5)});
    (void)vm.Call("SetRandomSeed", {IntArg(9)});
    EXPECT_EQ(9, generator.iGetSeed());
    EXPECT_EQ(5, generator.iGetPreviousSeed());
    (void)vm.Call("RestoreRandomSeed");
    EXPECT_EQ(5, generator.iGetSeed());
}

TEST_F(StandardLibraryMath, FreshGeneratorHasNoPreviousSeed)
{
    Random_CMersenneTwister& generator = VM_CStandardLibrary::GetRandomGenerator();
    EXPECT_EQ(0, generator.iGetPreviousSeed());
    EXPECT_EQ(&generator, &VM_CStandardLibrary::GetRandomGenerator());
}

TEST_F(StandardLibraryMath, RandomWithoutARangeAnswersZero)
{
    const struct
    {
        int32_t n;
        bool generatorReport;
    } cases[] = {{0, true}, {-5, false}, {INT32_MIN, false}};
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(0, Int("rand", {IntArg(c.n)})) << c.n;
        EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (_doParams[0].Get_i32Value() > 0)"));
        EXPECT_EQ(c.generatorReport, log.Contains("Invalid random max")) << c.n;
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, Int("rand", {IntArg(1)}));
}

// ---- System functions ----

std::vector<std::vector<std::string>> g_aSpawned;
bool RecordSpawn(const std::vector<std::string>& argv)
{
    g_aSpawned.push_back(argv);
    return true;
}

TEST_F(StandardLibraryMath, WebPagesOpenOnlyWebAddressesWithoutAShell)
{
    g_aSpawned.clear();
    const Platform_FnSpawn previous = Platform_SetSpawner(&RecordSpawn);
    EXPECT_EQ(eNoType, vm.Call("OpenWebBrowser", {StrArg("https://example.org/team?id=7&x=1")}).GetType());
    (void)vm.Call("OpenWebBrowser", {StrArg("HTTP://example.org")});
    twktest::CapturedLog log;
    for (const char* refused : {"file:///etc/passwd", "calc.exe", "/usr/bin/xterm", "https://", "http://a b",
                                "https://x\n-e", "javascript:alert(1)", "--help", ""})
        (void)vm.Call("OpenWebBrowser", {StrArg(refused)});
    Platform_SetSpawner(previous);
    ASSERT_EQ(2u, g_aSpawned.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://example.org/team?id=7&x=1"}), g_aSpawned[0]);
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "HTTP://example.org"}), g_aSpawned[1]);
    EXPECT_TRUE(log.Contains("ASSERT ! OpenWebBrowser: not a web address, ignored."));
}

class FailingClipboard final : public Platform_CClipboardBackend
{
public:
    bool SetText(const std::string&) override { return false; }
    bool GetText(std::string& out) override
    {
        out = "stale";
        return false;
    }
    const char* GetName() const override { return "failing"; }
};

TEST_F(StandardLibraryMath, ClipboardKeepsUtf8BothWays)
{
    Platform_CInProcessClipboard clipboard;
    Platform_SetClipboardBackend(&clipboard);
    EXPECT_EQ("", Text("ClipboardPasteString", {})); // empty clipboard
    const std::string text = "Col du Galibier \xE2\x80\x93 2642 m, \xC3\xA9tape 17";
    EXPECT_FLOAT_EQ(1.0f, Float("ClipboardCopyString", {StrArg(text.c_str())}));
    EXPECT_EQ(text, Text("ClipboardPasteString", {}));
    {
        // Two arguments: reported, 0.0, and the clipboard keeps its text.
        twktest::CapturedLog log;
        EXPECT_FLOAT_EQ(0.0f, Float("ClipboardCopyString", {StrArg("other"), StrArg("more")}));
        EXPECT_FLOAT_EQ(0.0f, Float("ClipboardCopyString", {}));
        EXPECT_TRUE(log.Contains("ASSERT ! Bad parameters (0)"));
        EXPECT_EQ(text, Text("ClipboardPasteString", {}));
    }
    // A clipboard that refuses: the copy answers 0.0 and the paste the empty text.
    FailingClipboard failing;
    Platform_SetClipboardBackend(&failing);
    EXPECT_FLOAT_EQ(0.0f, Float("ClipboardCopyString", {StrArg("x")}));
    EXPECT_EQ("", Text("ClipboardPasteString", {}));
    Platform_ResetClipboardForTests();
}

int g_iExitCode = -1;
void RecordExit(int code)
{
    g_iExitCode = code;
}

TEST_F(StandardLibraryMath, DebugHooks)
{
    EXPECT_EQ(eNoType, vm.Call("CompileScript", {IntArg(3)}).GetType());
    EXPECT_EQ(eNoType, vm.Call("DebugCrashOnPurpose", {IntArg(1)}).GetType());
    EXPECT_EQ(eNoType, vm.Call("DebugAssertOnPurpose", {StrArg("x")}).GetType());
    EXPECT_EQ(eNoType, vm.Call("DebugCrashOnPurpose").GetType());

    g_iExitCode = -1;
    const VM_CStandardLibrary::FnExit previous = VM_CStandardLibrary::SetExitFunction(&RecordExit);
    EXPECT_EQ(eNoType, vm.Call("DebugExit").GetType());
    VM_CStandardLibrary::SetExitFunction(previous);
    EXPECT_EQ(0, g_iExitCode);
}

TEST_F(StandardLibraryMath, DebugExitEndsTheProcessWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((void)vm.Call("DebugExit"), ::testing::ExitedWithCode(0), "");
}

TEST_F(StandardLibraryMath, MemoryReportIsWrittenUnderTheBaseFolder)
{
    twktest::TempDir dir;
    const std::string previous = File_szGetBaseDirectory();
    ASSERT_TRUE(File_SetBaseDirectory(dir.Path().c_str()));
    EXPECT_EQ(0, Int("LogMemoryBlocks", {}));
    File_SetBaseDirectory(previous.c_str());
    EXPECT_TRUE(std::filesystem::exists(dir.File("MemLog/MemorySumUp_Velmark.log")));
}
}
