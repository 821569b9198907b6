#include "app/gfwindow.h"

#include "foundation/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Pos(RegSignalPosition p)
{
    float x = 0, y = 0;
    Signal_UnpackFloats(p, x, y);
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
}

// Records the input signals the window fires.
struct InputRecorder
{
    InputRecorder()
    {
        RegSignal_KeyDown::Connect(down, this, &InputRecorder::OnDown);
        RegSignal_KeyUp::Connect(up, this, &InputRecorder::OnUp);
        RegSignal_Char::Connect(character, this, &InputRecorder::OnChar);
        RegSignal_MouseMove::Connect(move, this, &InputRecorder::OnMove);
        RegSignal_MouseMoveDelta::Connect(delta, this, &InputRecorder::OnDelta);
        RegSignal_LeftButtonDown::Connect(left, this, &InputRecorder::OnLeft);
        RegSignal_RightButtonDoubleClick::Connect(rightDouble, this, &InputRecorder::OnRightDouble);
        RegSignal_XButtonUp::Connect(xUp, this, &InputRecorder::OnXUp);
        RegSignal_MouseWheel::Connect(wheel, this, &InputRecorder::OnWheel);
        RegSignal_SetCursor::Connect(cursor, this, &InputRecorder::OnCursor);
        RegSignal_ActivateApp::Connect(activate, this, &InputRecorder::OnActivate);
        RegSignal_AppExit::Connect(exit, this, &InputRecorder::OnExit);
    }
    void OnDown(int32_t k, int32_t kind) { events.push_back("down " + std::to_string(k) + " " + std::to_string(kind)); }
    void OnUp(int32_t k) { events.push_back("up " + std::to_string(k)); }
    void OnChar(uint8_t c, int16_t kind) { events.push_back("char " + std::to_string(c) + " " + std::to_string(kind)); }
    void OnMove(RegSignalPosition p) { events.push_back("move " + Pos(p)); }
    void OnDelta(RegSignalPosition p) { events.push_back("delta " + Pos(p)); }
    void OnLeft(RegSignalPosition p) { events.push_back("left " + Pos(p)); }
    void OnRightDouble(RegSignalPosition p) { events.push_back("rightdouble " + Pos(p)); }
    void OnXUp(RegSignalPosition p) { events.push_back("xup " + Pos(p)); }
    void OnWheel(float w) { events.push_back("wheel " + std::to_string(static_cast<int>(w))); }
    void OnCursor(int32_t v) { events.push_back("cursor " + std::to_string(v)); }
    void OnActivate(int32_t v) { events.push_back("activate " + std::to_string(v)); }
    void OnExit() { events.push_back("exit"); }

    RegSignal_KeyDown::Connection down;
    RegSignal_KeyUp::Connection up;
    RegSignal_Char::Connection character;
    RegSignal_MouseMove::Connection move;
    RegSignal_MouseMoveDelta::Connection delta;
    RegSignal_LeftButtonDown::Connection left;
    RegSignal_RightButtonDoubleClick::Connection rightDouble;
    RegSignal_XButtonUp::Connection xUp;
    RegSignal_MouseWheel::Connection wheel;
    RegSignal_SetCursor::Connection cursor;
    RegSignal_ActivateApp::Connection activate;
    RegSignal_AppExit::Connection exit;
    std::vector<std::string> events;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegSignal_ResetAll();
        GFWindow_SetBackend(&backend);
        RegisterMainWindowClass();
    }
    void TearDown() override
    {
        GFWindow_SetBackend(nullptr);
        RegSignal_ResetAll();
    }
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0)
    {
        Platform_SMessage m;
        m.m_hWindow = window.GetMainWindow();
        m.m_uiMessage = message;
        m.m_uiWParam = wParam;
        m.m_iLParam = lParam;
        backend.PostMessage(m);
    }
    // Runs the main loop over what was posted, then a quit.
    int32_t RunQueued()
    {
        backend.PostQuitMessage(0);
        return window.Run();
    }

    Platform_CHeadlessWindow backend;
    GFWindow window;
};

TEST_F(WindowTest, CreateMakesTheWindowAndAnswersTheQueries)
{
    window.SetWidth(1280);
    window.SetHeight(720);
    void* handle = window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, window.GetRenderWindow());
    EXPECT_EQ("ZodoZuziverod", backend.GetDesc().m_sTitle);
    EXPECT_EQ(1280, backend.GetDesc().m_iWidth);
    EXPECT_EQ(720, backend.GetDesc().m_iHeight);
    EXPECT_FALSE(backend.GetDesc().m_bFramed); // a borderless pop-up by default
    EXPECT_TRUE(backend.m_bDisplayKeptOn);
    EXPECT_EQ(handle, RegSignal_GetWindowHandle::Fire());
    EXPECT_EQ(1280, RegSignal_GetWindowWidth::Fire());
    EXPECT_EQ(720, RegSignal_GetWindowHeight::Fire());
    window.SetTitle("Tarnwick");
    EXPECT_EQ("Tarnwick", backend.GetDesc().m_sTitle);
}

TEST_F(WindowTest, FramedStyleAndFailedCreation)
{
    window.SetWindowStyle(GFWINDOW_STYLE_FRAMED);
    ASSERT_NE(nullptr, window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr));
    EXPECT_TRUE(backend.GetDesc().m_bFramed);

    Platform_CHeadlessWindow failing;
    failing.m_bFailCreation = true;
    GFWindow_SetBackend(&failing);
    GFWindow other;
    EXPECT_EQ(nullptr, other.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr));
}

TEST_F(WindowTest, KeysCarryTheirRepeatKindAndKeyDownsGoOnToDefaultHandling)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    InputRecorder rec;
    Post(PLATFORM_WM_KEYDOWN, 'A', 0x001E0001);
    Post(PLATFORM_WM_KEYDOWN, 'A', 0x401E0001); // held: auto-repeat
    Post(PLATFORM_WM_CHAR, 'a', 0x401E0001);
    Post(PLATFORM_WM_KEYUP, 'A', 0xC01E0001);
    Post(PLATFORM_WM_SYSKEYDOWN, PLATFORM_VK_F10, 0x00440001);
    RunQueued();
    EXPECT_EQ((std::vector<std::string>{"down 65 1", "down 65 2", "char 97 2", "up 65", "down 121 1", "exit"}), rec.events);
    ASSERT_EQ(3u, backend.m_vDefaultHandled.size());
    EXPECT_EQ(PLATFORM_WM_KEYDOWN, backend.m_vDefaultHandled[0].m_uiMessage);
    EXPECT_EQ(PLATFORM_WM_SYSKEYDOWN, backend.m_vDefaultHandled[2].m_uiMessage);
}

TEST_F(WindowTest, KeyStateAndKeyHandlerAnswers)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    Post(PLATFORM_WM_KEYDOWN, PLATFORM_VK_SHIFT, 1);
    RunQueued();
    EXPECT_EQ(1, RegSignal_IsKeyDown::Fire(PLATFORM_VK_SHIFT));
    EXPECT_EQ(0, RegSignal_IsKeyDown::Fire('Z'));

    struct Handler final : App_IInputSink
    {
        void KeyPressed(int32_t k, int32_t) override { keys.push_back(k); }
        void KeyReleased(int32_t) override {}
        void Character(int32_t, int32_t) override {}
        bool IsKeyDown(int32_t k) override { return k == 'Z'; }
        void CreateWindow() override {}
        std::vector<int32_t> keys;
    } handler;
    InputRecorder rec;
    RegSignal_SetKeyboardHandler::Fire(&handler);
    Post(PLATFORM_WM_KEYDOWN, 'Q', 1);
    RunQueued();
    EXPECT_EQ(std::vector<int32_t>{'Q'}, handler.keys);
    EXPECT_EQ(1, RegSignal_IsKeyDown::Fire('Z'));
    RegSignal_SetKeyboardHandler::Fire(nullptr); // back to the window
    EXPECT_EQ(&window, window.GetKeyHandler());
}

TEST_F(WindowTest, MouseMovesReportDeltasAndButtonsTheLastMove)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    InputRecorder rec;
    Post(PLATFORM_WM_LBUTTONDOWN, 1, Platform_MakeLParam(300, 200)); // no move yet
    Post(PLATFORM_WM_MOUSEMOVE, 0, Platform_MakeLParam(100, 50));
    Post(PLATFORM_WM_MOUSEMOVE, 0, Platform_MakeLParam(110, 40));
    Post(PLATFORM_WM_LBUTTONDOWN, 1, Platform_MakeLParam(300, 200));
    Post(PLATFORM_WM_RBUTTONDBLCLK, 2, Platform_MakeLParam(7, 7));
    Post(PLATFORM_WM_XBUTTONUP, 1u << 16, Platform_MakeLParam(7, 7));
    RunQueued();
    EXPECT_EQ((std::vector<std::string>{"left 0,0", "move 100,50", "delta 100,50", "move 110,40", "delta 10,-10",
                                        "left 110,40", "rightdouble 110,40", "xup 110,40", "exit"}),
              rec.events);
    float x = -1, y = -1;
    RegSignal_GetMousePosition::Fire(&x, &y);
    EXPECT_FLOAT_EQ(110.0f, x);
    EXPECT_FLOAT_EQ(40.0f, y);
}

TEST_F(WindowTest, WheelNotchesAreOneHundredTwenty)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    InputRecorder rec;
    Post(PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(120) << 16);
    Post(PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16);
    Post(PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-240)) << 16 | 0x8);
    RunQueued();
    EXPECT_EQ((std::vector<std::string>{"wheel 120", "wheel -120", "wheel -240", "exit"}), rec.events);
}

TEST_F(WindowTest, ResizeMeasuresTheWindowAndAZeroSizeKeepsSizesAndScales)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    backend.Resize(1280, 720);
    RunQueued();
    EXPECT_EQ(1280, window.GetWidth());
    EXPECT_EQ(720, window.GetHeight());
    EXPECT_FLOAT_EQ(0.8f, window.GetScaleX());
    EXPECT_FLOAT_EQ(768.0f / 720.0f, window.GetScaleY());

    for (auto size : {std::pair{0, 0}, std::pair{800, 0}, std::pair{0, 600}})
    {
        backend.Resize(size.first, size.second);
        RunQueued();
        EXPECT_EQ(size.first, window.GetRequestedWidth());
        EXPECT_EQ(size.second, window.GetRequestedHeight());
        EXPECT_EQ(1280, window.GetWidth());
        EXPECT_EQ(720, window.GetHeight());
        EXPECT_FLOAT_EQ(0.8f, window.GetScaleX());
    }
    // Before the window exists only the requested size is kept.
    GFWindow unborn;
    unborn.OnSize(640, 480, 0);
    EXPECT_EQ(640, unborn.GetRequestedWidth());
    EXPECT_EQ(1024, unborn.GetWidth());
}

TEST_F(WindowTest, MessageTable)
{
    void* handle = window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    InputRecorder rec;
    struct Row
    {
        uint32_t message;
        uint64_t wParam;
        int64_t result;
        bool defaultHandled;
        const char* event; // signal fired, or nullptr
    };
    const Row rows[] = {
        {PLATFORM_WM_CREATE, 0, 0, false, nullptr},
        {PLATFORM_WM_MOVE, 0, 0, false, nullptr},
        {PLATFORM_WM_ERASEBKGND, 0, 0, false, nullptr},
        {PLATFORM_WM_COMMAND, 0, 0, false, nullptr},
        {PLATFORM_WM_ACTIVATEAPP, 1, 0, false, "activate 1"},
        {PLATFORM_WM_SETCURSOR, 0, 1, false, "cursor 1"},
        {PLATFORM_WM_PAINT, 0, 0, false, nullptr},
        {PLATFORM_WM_SYSCHAR, PLATFORM_VK_MENU, 0, false, nullptr},      // Alt: no system menu
        {PLATFORM_WM_SYSDEADCHAR, PLATFORM_VK_F10, 0, false, nullptr},   // F10 likewise
        {PLATFORM_WM_TIMER, PLATFORM_VK_MENU, 0, true, nullptr},         // not a key: default handling
        {PLATFORM_WM_SYSCHAR, 'x', 0, true, nullptr},
        {0x0400, PLATFORM_VK_F10, 0, true, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        rec.events.clear();
        backend.m_vDefaultHandled.clear();
        EXPECT_EQ(row.result, MainWndProc(handle, row.message, row.wParam, 0));
        EXPECT_EQ(row.defaultHandled, backend.m_vDefaultHandled.size() == 1);
        EXPECT_EQ(row.event ? std::vector<std::string>{row.event} : std::vector<std::string>{}, rec.events);
    }
    EXPECT_FALSE(backend.m_bCursorShown);
    EXPECT_EQ(std::vector<uint32_t>{GFWINDOW_PAINT_COLOUR}, backend.m_vFills);
}

TEST_F(WindowTest, CloseDestroysTheWindowAndTheQuitEndsTheLoop)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    InputRecorder rec;
    // An idle listener that always answers 0, as the game's loop timer does: only the quit ends it.
    struct Idle
    {
        int32_t OnIdle()
        {
            if (++count == 3)
                GFWindow_GetBackend().RequestClose();
            return 0;
        }
        int count = 0;
        RegSignal_Idle::Connection connection;
    } idle;
    RegSignal_Idle::Connect(idle.connection, &idle, &Idle::OnIdle);
    EXPECT_EQ(0, window.Run());
    EXPECT_EQ(3, idle.count);
    EXPECT_FALSE(backend.HasWindow());
    EXPECT_EQ(std::vector<std::string>{"exit"}, rec.events);
}

TEST_F(WindowTest, TheLoopEndsOnANonZeroIdleAnswerOrTheClosingFlag)
{
    window.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    struct Idle
    {
        int32_t OnIdle() { return ++count == 2 ? 7 : 0; }
        int count = 0;
        RegSignal_Idle::Connection connection;
    } idle;
    RegSignal_Idle::Connect(idle.connection, &idle, &Idle::OnIdle);
    EXPECT_EQ(7, window.Run());

    window.SetClosing(true);
    idle.count = 0;
    EXPECT_EQ(0, window.Run());
    EXPECT_EQ(0, idle.count);
}

TEST_F(WindowTest, WithoutAWindowObjectMessagesGetDefaultHandling)
{
    {
        GFWindow gone;
        gone.Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr);
    }
    EXPECT_EQ(nullptr, GFWindow::GetInstance());
    EXPECT_EQ(0, MainWndProc(nullptr, PLATFORM_WM_SETCURSOR, 0, 0));
    EXPECT_EQ(1u, backend.m_vDefaultHandled.size());
}

}  // namespace
