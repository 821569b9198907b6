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
