#include "app/shell_utilities.h"

#include "foundation/regsignal.h"
#include "script/vm_test_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Records what the registered key signals receive.
struct KeyListener
{
    KeyListener()
    {
        RegSignal_KeyDown::Connect(down, this, &KeyListener::OnDown);
        RegSignal_KeyUp::Connect(up, this, &KeyListener::OnUp);
        RegSignal_Char::Connect(character, this, &KeyListener::OnChar);
    }
    void OnDown(int32_t key, int32_t kind) { events.push_back("down " + std::to_string(key) + " " + std::to_string(kind)); }
    void OnUp(int32_t key) { events.push_back("up " + std::to_string(key)); }
    void OnChar(uint8_t c, int16_t kind) { events.push_back("char " + std::to_string(c) + " " + std::to_string(kind)); }

    RegSignal_KeyDown::Connection down;
    RegSignal_KeyUp::Connection up;
    RegSignal_Char::Connection character;
    std::vector<std::string> events;
};

TEST(InputSink, WindowMessagesReachTheKeySignals)
{
    KeyListener listener;
    App_CGameInputSink sink;
    struct Row
    {
        uint32_t message;
        uint64_t wParam;
        uint64_t lParam;
        const char* event; // nullptr: not a key message
    };
    const Row rows[] = {
        {APP_WM_KEYDOWN, 0x41, 0x001E0001, "down 65 1"},
        {APP_WM_KEYDOWN, 0x41, 0x401E0001, "down 65 2"}, // auto-repeat
        {APP_WM_SYSKEYDOWN, 0x12, 0x20380001, "down 18 1"},
        {APP_WM_KEYUP, 0x41, 0xC01E0001, "up 65"},
        {APP_WM_SYSKEYUP, 0x12, 0xC0380001, "up 18"},
        {APP_WM_CHAR, 0x1E9, 0x00000001, "char 233 1"}, // low byte only
        {APP_WM_CHAR, 0x61, 0x40000001, "char 97 2"},
        {0x0200, 1, 0, nullptr},
    };
    for (const Row& row : rows)
    {
        listener.events.clear();
        EXPECT_EQ(row.event != nullptr, App_DispatchKeyMessage(sink, row.message, row.wParam, row.lParam));
        if (row.event)
        {
            EXPECT_EQ(std::vector<std::string>{row.event}, listener.events) << row.event;
        }
        else
        {
            EXPECT_TRUE(listener.events.empty());
        }
    }
}

int16_t g_iKeyState = 0;
int16_t FakeKeyState(int32_t)
{
    return g_iKeyState;
}
int g_iWindowsCreated = 0;
void FakeCreateWindow()
{
    ++g_iWindowsCreated;
}

TEST(InputSink, KeyStateAndWindowCreation)
{
    App_CGameInputSink sink(&FakeKeyState, &FakeCreateWindow);
    for (const auto& [state, down] : std::vector<std::pair<int16_t, bool>>{
             {0, false}, {1, false}, {255, false}, {256, true}, {static_cast<int16_t>(0x8000), true}, {-1, true}})
    {
        g_iKeyState = state;
        EXPECT_EQ(down, sink.IsKeyDown(0x20)) << state;
    }
    EXPECT_FALSE(App_CGameInputSink().IsKeyDown(0x20)) << "no key-state source: never down";
    g_iWindowsCreated = 0;
    sink.CreateWindow();
    App_CGameInputSink().CreateWindow();
    EXPECT_EQ(1, g_iWindowsCreated);
}

using vmtest::FloatArg;
using vmtest::IntArg;
using vmtest::StrArg;

TEST(OptionValues, ModifiedWhenCurrentDiffersFromDefault)
{
    EXPECT_FALSE(Option_IsModifiedInt(IntArg(3), IntArg(3)));
    EXPECT_TRUE(Option_IsModifiedInt(IntArg(3), IntArg(-3)));
    EXPECT_FALSE(Option_IsModifiedFloat(FloatArg(0.5f), FloatArg(0.5f)));
    EXPECT_TRUE(Option_IsModifiedFloat(FloatArg(0.5f), FloatArg(0.25f)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Option_IsModifiedFloat(FloatArg(nan), FloatArg(nan))) << "a NaN always differs";
    // Equal texts in separate storage are not modified.
    const std::string left = "Normal", right = "Normal";
    EXPECT_FALSE(Option_IsModifiedString(StrArg(left.c_str()), StrArg(right.c_str())));
    EXPECT_TRUE(Option_IsModifiedString(StrArg("Normal"), StrArg("normal")));
    EXPECT_FALSE(Option_IsModifiedString(StrArg(""), Net_CArgument()));
    EXPECT_EQ("-42", Option_IntToText(-42));
    EXPECT_EQ("2147483647", Option_IntToText(2147483647));
}

TEST(CommandLineSwitches, ExactNamesOnly)
{
    App_CCommandLineSwitches switches;
    switches.Add("windowed");
    switches.Add("nosound");
    EXPECT_TRUE(switches.HasSwitch("windowed"));
    EXPECT_FALSE(switches.HasSwitch("Windowed"));
    EXPECT_FALSE(switches.HasSwitch("window"));
    EXPECT_FALSE(switches.HasSwitch(""));
    EXPECT_EQ(2u, switches.GetSwitches().size());
}

TEST(JournalBinding, OneTokenUntilReleased)
{
    App_JournalBinding::Release();
    EXPECT_FALSE(App_JournalBinding::IsBound());
    void* token = App_JournalBinding::Acquire();
    ASSERT_NE(nullptr, token);
    EXPECT_EQ(token, App_JournalBinding::Acquire());
    EXPECT_TRUE(App_JournalBinding::IsBound());
    App_JournalBinding::Release();
    EXPECT_FALSE(App_JournalBinding::IsBound());
    App_JournalBinding::Release(); // twice: nothing happens
    EXPECT_NE(nullptr, App_JournalBinding::Acquire());
    App_JournalBinding::Release();
}
}  // namespace
