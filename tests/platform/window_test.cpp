#include "platform/window.h"

#include "support/test_support.h"

#include <gtest/gtest.h>


namespace
{
TEST(WindowPacking, ParametersKeepTheirWordLayout)
{
    const int64_t l = Platform_MakeLParam(1280, 720);
    EXPECT_EQ(0x02D00500, l);
    EXPECT_EQ(1280, Platform_LowWord(static_cast<uint64_t>(l)));
    EXPECT_EQ(720, Platform_HighWord(static_cast<uint64_t>(l)));
    const int64_t negative = Platform_MakeLParam(-5, -120);
    EXPECT_EQ(-5, Platform_SignedLowWord(static_cast<uint64_t>(negative)));
    EXPECT_EQ(-120, Platform_SignedHighWord(static_cast<uint64_t>(negative)));
    EXPECT_EQ(65416, Platform_HighWord(static_cast<uint64_t>(negative)));
}

TEST(HeadlessWindow, QueueKeyStateCursorAndTheCloseProtocol)
{
    Platform_CHeadlessWindow backend;
    Platform_SMessage m;
    EXPECT_FALSE(backend.PeekMessage(m));
    Platform_IWindowBackend::SWindowDesc desc;
    desc.m_iWidth = 1280;
    desc.m_iHeight = 720;
    void* window = backend.CreateMainWindow(desc);
    ASSERT_NE(nullptr, window);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(backend.GetClientSize(window, w, h));
    EXPECT_EQ(1280, w);
    EXPECT_EQ(720, h);

    Platform_SMessage key;
    key.m_uiMessage = PLATFORM_WM_KEYDOWN;
    key.m_uiWParam = 'A';
    backend.PostMessage(key);
    Platform_SMessage move;
    move.m_uiMessage = PLATFORM_WM_MOUSEMOVE;
    move.m_iLParam = Platform_MakeLParam(12, 34);
    backend.PostMessage(move);
    EXPECT_EQ(0, backend.GetAsyncKeyState('A')); // not taken yet
    ASSERT_TRUE(backend.PeekMessage(m));
    EXPECT_EQ(PLATFORM_WM_KEYDOWN, m.m_uiMessage);
    EXPECT_NE(0, backend.GetAsyncKeyState('A') & 0x8000);
    ASSERT_TRUE(backend.PeekMessage(m));
    float x = 0, y = 0;
    backend.GetCursorPos(window, x, y);
    EXPECT_FLOAT_EQ(12.0f, x);
    EXPECT_FLOAT_EQ(34.0f, y);

    // Close request -> default handling destroys -> WM_DESTROY is posted.
    backend.RequestClose();
    ASSERT_TRUE(backend.PeekMessage(m));
    EXPECT_EQ(PLATFORM_WM_CLOSE, m.m_uiMessage);
    backend.DefWindowProc(m);
    EXPECT_FALSE(backend.HasWindow());
    ASSERT_TRUE(backend.PeekMessage(m));
    EXPECT_EQ(PLATFORM_WM_DESTROY, m.m_uiMessage);
    backend.PostQuitMessage(3);
    ASSERT_TRUE(backend.PeekMessage(m));
    EXPECT_EQ(PLATFORM_WM_QUIT, m.m_uiMessage);
    EXPECT_EQ(3u, m.m_uiWParam);
    EXPECT_FALSE(backend.GetClientSize(window, w, h));
}

TEST(WindowBackend, HeadlessWhenAskedOrWithoutADisplay)
{
    EXPECT_STREQ("headless", Platform_CreateWindowBackend(true)->GetName());
    twktest::WithoutDisplay noDisplay;
    EXPECT_FALSE(Platform_HasDisplay());
    EXPECT_STREQ("headless", Platform_CreateWindowBackend(false)->GetName());
}

TEST(SdlKeys, VirtualKeysOfTheGame)
{
    struct Row
    {
        int32_t sdl;
        int32_t vk;
    };
    const Row rows[] = {{'a', 'A'}, {'z', 'Z'}, {'0', '0'}, {'9', '9'}, {0x4000003A /* F1 */, 0x70},
                        {0x40000043 /* F10 */, 0x79}, {0x400000E2 /* left Alt */, 0x12}, {0x400000E0 /* left Ctrl */, 0x11},
                        {'\r', 0x0D}, {0x1B, 0x1B}, {0x40000050 /* left */, 0x25}, {0x40000062 /* keypad 0 */, 0x60},
                        {0x12345, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(row.vk, Platform_VirtualKeyFromSdl(row.sdl)) << row.sdl;
}
}  // namespace

namespace
{
struct Expected
{
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

TEST(SdlBackend, SdlEventsBecomeTheGamesWindowMessages)
{
    std::unique_ptr<Platform_IWindowBackend> backend = Platform_CreateSdlEventBackendForTests();
    ASSERT_NE(nullptr, backend);
    using namespace Platform_SdlTestEvents;
    struct Row
    {
        const char* what;
        bool (*push)();
        std::vector<Expected> messages;
    };
    const Row rows[] = {
        {"key down", [] { return PushKey('a', true, false, false); }, {{PLATFORM_WM_KEYDOWN, 'A', 1}}},
        {"key held", [] { return PushKey('a', true, true, false); }, {{PLATFORM_WM_KEYDOWN, 'A', 1 | (1ll << 30)}}},
        {"key up", [] { return PushKey('a', false, false, false); }, {{PLATFORM_WM_KEYUP, 'A', 1 | (1ll << 30) | (1ll << 31)}}},
        {"F10", [] { return PushKey(0x40000043, true, false, false); }, {{PLATFORM_WM_SYSKEYDOWN, 0x79, 1}}},
        {"Alt+X", [] { return PushKey('x', true, false, true); }, {{PLATFORM_WM_SYSKEYDOWN, 'X', 1}}},
        {"return", [] { return PushKey('\r', true, false, false); }, {{PLATFORM_WM_KEYDOWN, 0x0D, 1}, {PLATFORM_WM_CHAR, 0x0D, 1}}},
        {"text", [] { return PushText("a\xC3\xA9\xE2\x82\xAC"); }, {{PLATFORM_WM_CHAR, 'a', 1}, {PLATFORM_WM_CHAR, 0xE9, 1}, {PLATFORM_WM_CHAR, '?', 1}}},
        {"motion", [] { return PushMotion(100, 50); }, {{PLATFORM_WM_MOUSEMOVE, 0, Platform_MakeLParam(100, 50)}}},
        {"left down", [] { return PushButton(1, true, 1, 5, 6); }, {{PLATFORM_WM_LBUTTONDOWN, 0, Platform_MakeLParam(5, 6)}}},
        {"left double", [] { return PushButton(1, true, 2, 5, 6); }, {{PLATFORM_WM_LBUTTONDBLCLK, 0, Platform_MakeLParam(5, 6)}}},
        {"right up", [] { return PushButton(3, false, 1, 7, 8); }, {{PLATFORM_WM_RBUTTONUP, 0, Platform_MakeLParam(7, 8)}}},
        {"middle down", [] { return PushButton(2, true, 1, 0, 0); }, {{PLATFORM_WM_MBUTTONDOWN, 0, 0}}},
        {"extra 1", [] { return PushButton(4, true, 1, 0, 0); }, {{PLATFORM_WM_XBUTTONDOWN, 1u << 16, 0}}},
        {"extra 2", [] { return PushButton(5, false, 1, 0, 0); }, {{PLATFORM_WM_XBUTTONUP, 2u << 16, 0}}},
        {"wheel up", [] { return PushWheel(1, false); }, {{PLATFORM_WM_MOUSEWHEEL, 120ull << 16, 0}}},
        {"wheel down 2", [] { return PushWheel(-2, false); }, {{PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-240)) << 16, 0}}},
        {"wheel flipped", [] { return PushWheel(1, true); }, {{PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16, 0}}},
        {"resize", [] { return PushWindow(Platform_ESdlTestWindowEvent::SizeChanged, 800, 600); }, {{PLATFORM_WM_SIZE, 0, Platform_MakeLParam(800, 600)}}},
        {"minimise", [] { return PushWindow(Platform_ESdlTestWindowEvent::Minimized, 0, 0); }, {{PLATFORM_WM_SIZE, 1, 0}}},
        {"expose", [] { return PushWindow(Platform_ESdlTestWindowEvent::Exposed, 0, 0); }, {{PLATFORM_WM_PAINT, 0, 0}}},
        {"focus", [] { return PushWindow(Platform_ESdlTestWindowEvent::FocusGained, 0, 0); }, {{PLATFORM_WM_ACTIVATEAPP, 1, 0}}},
        {"blur", [] { return PushWindow(Platform_ESdlTestWindowEvent::FocusLost, 0, 0); }, {{PLATFORM_WM_ACTIVATEAPP, 0, 0}}},
        {"enter", [] { return PushWindow(Platform_ESdlTestWindowEvent::Enter, 0, 0); }, {{PLATFORM_WM_SETCURSOR, 0, 0}}},
        {"close", [] { return PushWindow(Platform_ESdlTestWindowEvent::Close, 0, 0); }, {{PLATFORM_WM_CLOSE, 0, 0}}},
        {"quit without a window", [] { return PushQuit(); }, {{PLATFORM_WM_QUIT, 0, 0}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.push());
        for (const Expected& expected : row.messages)
        {
            Platform_SMessage m;
            ASSERT_TRUE(backend->PeekMessage(m));
            EXPECT_EQ(expected.message, m.m_uiMessage);
            EXPECT_EQ(expected.wParam, m.m_uiWParam);
            EXPECT_EQ(expected.lParam, m.m_iLParam);
        }
        Platform_SMessage extra;
        EXPECT_FALSE(backend->PeekMessage(extra));
    }
}
}  // namespace
