#pragma once
// The program's window and its message queue.
//
// The game's window code speaks in the window messages, virtual-key codes and parameter packing
// of the system it was designed on (WM_KEYDOWN 0x0100 with the key in wParam and the repeat bit
// 30 in lParam, WM_MOUSEMOVE 0x0200 with x in the low and y in the high word of lParam, a wheel
// notch of 120 in the high word of wParam, ...). A backend produces exactly these, whatever
// delivers the input:
//
// - the SDL2 backend (window_sdl.cpp): one SDL window, SDL's events translated into messages;
// - the headless backend: no window at all; messages are injected (tests, CI, a program started
//   without a display). It records what it is asked to do so tests can check it.
//
// Platform_CreateWindowBackend picks SDL2 when a display exists and SDL's video starts, unless
// headless is asked for. Closing a window follows the message protocol of the original system:
// the close request arrives as WM_CLOSE, its default handling destroys the window, which posts
// WM_DESTROY; the window's answer to that posts WM_QUIT, which ends the main loop.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

// ---- Messages --------------------------------------------------------------------------------
constexpr uint32_t PLATFORM_WM_CREATE = 0x0001;
constexpr uint32_t PLATFORM_WM_DESTROY = 0x0002;
constexpr uint32_t PLATFORM_WM_MOVE = 0x0003;
constexpr uint32_t PLATFORM_WM_SIZE = 0x0005;
constexpr uint32_t PLATFORM_WM_PAINT = 0x000F;
constexpr uint32_t PLATFORM_WM_CLOSE = 0x0010;
constexpr uint32_t PLATFORM_WM_QUIT = 0x0012;
constexpr uint32_t PLATFORM_WM_ERASEBKGND = 0x0014;
constexpr uint32_t PLATFORM_WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t PLATFORM_WM_SETCURSOR = 0x0020;
constexpr uint32_t PLATFORM_WM_KEYDOWN = 0x0100;
constexpr uint32_t PLATFORM_WM_KEYUP = 0x0101;
constexpr uint32_t PLATFORM_WM_CHAR = 0x0102;
constexpr uint32_t PLATFORM_WM_DEADCHAR = 0x0103;
constexpr uint32_t PLATFORM_WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t PLATFORM_WM_SYSKEYUP = 0x0105;
constexpr uint32_t PLATFORM_WM_SYSCHAR = 0x0106;
constexpr uint32_t PLATFORM_WM_SYSDEADCHAR = 0x0107;
constexpr uint32_t PLATFORM_WM_KEYLAST = 0x0109;
constexpr uint32_t PLATFORM_WM_COMMAND = 0x0111;
constexpr uint32_t PLATFORM_WM_TIMER = 0x0113;
constexpr uint32_t PLATFORM_WM_MOUSEMOVE = 0x0200;
constexpr uint32_t PLATFORM_WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t PLATFORM_WM_LBUTTONUP = 0x0202;
constexpr uint32_t PLATFORM_WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t PLATFORM_WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t PLATFORM_WM_RBUTTONUP = 0x0205;
constexpr uint32_t PLATFORM_WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t PLATFORM_WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t PLATFORM_WM_MBUTTONUP = 0x0208;
constexpr uint32_t PLATFORM_WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t PLATFORM_WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t PLATFORM_WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t PLATFORM_WM_XBUTTONUP = 0x020C;
constexpr uint32_t PLATFORM_WM_XBUTTONDBLCLK = 0x020D;

constexpr int32_t PLATFORM_WHEEL_DELTA = 120;      // one wheel notch
constexpr uint64_t PLATFORM_KEY_REPEAT_BIT = 1u << 30; // lParam of a key message: auto-repeat
constexpr uint64_t PLATFORM_KEY_UP_BIT = 1u << 31;     // lParam of a key-up message

// Show-window values.
constexpr int32_t PLATFORM_SW_HIDE = 0;
constexpr int32_t PLATFORM_SW_SHOWNORMAL = 1;

// Virtual-key codes the game names.
constexpr int32_t PLATFORM_VK_BACK = 0x08;
constexpr int32_t PLATFORM_VK_TAB = 0x09;
constexpr int32_t PLATFORM_VK_RETURN = 0x0D;
constexpr int32_t PLATFORM_VK_SHIFT = 0x10;
constexpr int32_t PLATFORM_VK_CONTROL = 0x11;
constexpr int32_t PLATFORM_VK_MENU = 0x12; // Alt
constexpr int32_t PLATFORM_VK_ESCAPE = 0x1B;
constexpr int32_t PLATFORM_VK_SPACE = 0x20;
constexpr int32_t PLATFORM_VK_F1 = 0x70;
constexpr int32_t PLATFORM_VK_F10 = 0x79;

// One message of the queue. lParam and wParam keep the original packing.
struct Platform_SMessage
{
    void* m_hWindow = nullptr;
    uint32_t m_uiMessage = 0;
    uint64_t m_uiWParam = 0;
    int64_t m_iLParam = 0;
};

// lParam of a message carrying two 16-bit values (low word first).
constexpr int64_t Platform_MakeLParam(int32_t low, int32_t high)
{
    return static_cast<int64_t>(static_cast<uint32_t>((static_cast<uint32_t>(high) & 0xFFFFu) << 16 | (static_cast<uint32_t>(low) & 0xFFFFu)));
}
constexpr int32_t Platform_LowWord(uint64_t value) { return static_cast<int32_t>(value & 0xFFFFu); }
constexpr int32_t Platform_HighWord(uint64_t value) { return static_cast<int32_t>((value >> 16) & 0xFFFFu); }
// The signed high word (wheel delta, client coordinates left of or above the window).
constexpr int32_t Platform_SignedHighWord(uint64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFFu); }
constexpr int32_t Platform_SignedLowWord(uint64_t value) { return static_cast<int16_t>(value & 0xFFFFu); }

// Whether a display is there to open windows on (DISPLAY or WAYLAND_DISPLAY set).
bool Platform_HasDisplay();

// ---- Backends --------------------------------------------------------------------------------
class Platform_IWindowBackend
{
public:
    struct SWindowDesc
    {
        std::string m_sTitle;
        int32_t m_iWidth = 1024;   // client width
        int32_t m_iHeight = 768;   // client height
        bool m_bFullScreen = false;
        bool m_bFramed = false;    // a caption and a border (else a borderless pop-up)
        bool m_bVisible = true;
    };

    virtual ~Platform_IWindowBackend() = default;
    virtual const char* GetName() const = 0;
    // The window, or null when it cannot be made.
    virtual void* CreateMainWindow(const SWindowDesc& desc) = 0;
    // Destroys the window and posts WM_DESTROY for it.
    virtual void DestroyWindow(void* window) = 0;
    virtual void SetTitle(void* window, const std::string& title) = 0;
    // The client size; false (sizes unchanged) without such a window.
    virtual bool GetClientSize(void* window, int32_t& width, int32_t& height) = 0;
    // Removes the next message of the queue into message; false when the queue is empty.
    virtual bool PeekMessage(Platform_SMessage& message) = 0;
    virtual void PostMessage(const Platform_SMessage& message) = 0;
    // Posts WM_QUIT with the exit code as wParam.
    virtual void PostQuitMessage(int32_t exitCode) = 0;
    // Asks the window to close as the user would (a close request: WM_CLOSE arrives).
    virtual void RequestClose() = 0;
    // The system's handling of a message the window leaves alone; WM_CLOSE destroys the window.
    virtual int64_t DefWindowProc(const Platform_SMessage& message) = 0;
    // Bit 15 set while the key is down.
    virtual int16_t GetAsyncKeyState(int32_t virtualKey) = 0;
    // The cursor in client coordinates of the window.
    virtual void GetCursorPos(void* window, float& x, float& y) = 0;
    // Shows or hides the system's cursor over the window.
    virtual void ShowSystemCursor(bool show) = 0;
    // Fills the client area with a colour 0x00BBGGRR.
    virtual void FillClient(void* window, uint32_t colour) = 0;
    // Keeps the display from sleeping while the program runs.
    virtual void KeepDisplayOn() = 0;
};

// The backend without a window: messages are injected with PostMessage (the queue is FIFO),
// the key state follows the key messages taken from the queue, the cursor is where the last
// taken WM_MOUSEMOVE put it. Every default-handled message is recorded.
class Platform_CHeadlessWindow final : public Platform_IWindowBackend
{
public:
    const char* GetName() const override { return "headless"; }
    void* CreateMainWindow(const SWindowDesc& desc) override;
    void DestroyWindow(void* window) override;
    void SetTitle(void* window, const std::string& title) override;
    bool GetClientSize(void* window, int32_t& width, int32_t& height) override;
    bool PeekMessage(Platform_SMessage& message) override;
    void PostMessage(const Platform_SMessage& message) override { m_oQueue.push_back(message); }
    void PostQuitMessage(int32_t exitCode) override;
    void RequestClose() override;
    int64_t DefWindowProc(const Platform_SMessage& message) override;
    int16_t GetAsyncKeyState(int32_t virtualKey) override;
    void GetCursorPos(void* window, float& x, float& y) override;
    void ShowSystemCursor(bool show) override { m_bCursorShown = show; }
    void FillClient(void* window, uint32_t colour) override { m_vFills.push_back(colour); }
    void KeepDisplayOn() override { m_bDisplayKeptOn = true; }

    // Test controls: a resize changes the client size as a user would (and posts WM_SIZE).
    void Resize(int32_t width, int32_t height);
    bool HasWindow() const { return m_bCreated; }
    const SWindowDesc& GetDesc() const { return m_oDesc; }
    // Default-handled messages, in order.
    std::vector<Platform_SMessage> m_vDefaultHandled;
    std::vector<uint32_t> m_vFills;
    bool m_bCursorShown = true;
    bool m_bDisplayKeptOn = false;
    // Makes CreateMainWindow fail.
    bool m_bFailCreation = false;

private:
    SWindowDesc m_oDesc;
    bool m_bCreated = false;
    std::deque<Platform_SMessage> m_oQueue;
    std::set<int32_t> m_oKeysDown;
    float m_fCursorX = 0.0f, m_fCursorY = 0.0f;
};

// The SDL2 backend; null when SDL's video cannot start.
std::unique_ptr<Platform_IWindowBackend> Platform_CreateSdlWindowBackend();
// Test seam: the SDL2 backend over SDL's event queue alone (no video, so no window: its messages
// carry a null window), fed with the synthetic SDL events below. Null when SDL's events cannot start.
std::unique_ptr<Platform_IWindowBackend> Platform_CreateSdlEventBackendForTests();
enum class Platform_ESdlTestWindowEvent
{
    SizeChanged,
    Minimized,
    Exposed,
    FocusGained,
    FocusLost,
    Enter,
    Close,
};
namespace Platform_SdlTestEvents
{
// SDL key code, pressed or released, auto-repeated, with Alt held.
bool PushKey(int32_t sdlKey, bool down, bool repeat, bool alt);
bool PushText(const char* utf8);
bool PushMotion(int32_t x, int32_t y);
// SDL button 1 left, 2 middle, 3 right, 4 and 5 the extra buttons; clicks as SDL counts them.
bool PushButton(int32_t button, bool down, int32_t clicks, int32_t x, int32_t y);
bool PushWheel(int32_t notches, bool flipped);
bool PushWindow(Platform_ESdlTestWindowEvent event, int32_t data1, int32_t data2);
bool PushQuit();
}  // namespace Platform_SdlTestEvents

// SDL2 when a display exists, SDL's video starts and headless is not asked for; else headless.
std::unique_ptr<Platform_IWindowBackend> Platform_CreateWindowBackend(bool headless);
// A notifier that shows SDL's message box (and writes the text to stderr as well); for programs
// with a display, never for runs under CI.
class Platform_INotifier;
std::unique_ptr<Platform_INotifier> Platform_CreateSdlMessageBoxNotifier();
// The virtual-key code of an SDL key code (0 for a key the game has no code for).
int32_t Platform_VirtualKeyFromSdl(int32_t sdlKey);
