#pragma once
// The game framework's window: it creates the program's window through the platform's window
// backend (platform/window.h: SDL2, or headless with injected messages), turns window messages
// into the program-wide input signals, answers the window queries other components send as
// signals, and runs the main loop, which drives the whole program through RegSignal_Idle.
//
// Messages keep the numbers of the original system (WM_KEYDOWN, WM_MOUSEMOVE, ...). What the
// window does with each is the table of GFWindow::HandleMessage:
// - a key-down passes repeat kind 1, an auto-repeated one 2 (bit 30 of lParam), then goes on to
//   the default handling; key-ups and characters go to the key handler only;
// - a mouse move reports the cursor position and the delta from the previous move (the first
//   delta is the position itself); a button reports the last move's position, not its own;
// - a wheel message reports the signed high word of wParam (120 a notch);
// - a resize measures the render window; a client of zero width or height (a minimised window)
//   keeps the previous sizes and scales;
// - Alt (0x12) and F10 (0x79) keyboard messages outside the table are answered 0 without default
//   handling (so they do not open a system menu); other messages go to the default handling.
// The main loop ends on WM_QUIT, on the closing flag, or when the idle signal answers non-zero.
#include "app/shell_utilities.h"
#include "foundation/regsignal.h"
#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

TWK_REGSIGNAL(GetWindowWidth, int32_t)
TWK_REGSIGNAL(GetWindowHeight, int32_t)
TWK_REGSIGNAL(GetMousePosition, void, float*, float*) // out x, out y (client coordinates)

// Window styles the display settings choose from.
constexpr int32_t GFWINDOW_STYLE_POPUP = static_cast<int32_t>(0x80000000u);
constexpr int32_t GFWINDOW_STYLE_FRAMED = 0xCA0000; // caption, system menu, minimise box
constexpr uint32_t GFWINDOW_PAINT_COLOUR = 0x100000; // 0x00BBGGRR: a dark blue

// The window procedure messages are dispatched to (MainWndProc unless replaced).
using GFWindow_Procedure = int64_t (*)(void* window, uint32_t message, uint64_t wParam, int64_t lParam);
// A hook that sees every message before the window handles it (the GUI, the game frame).
using GFWindow_MessageHook = void (*)(void* window, uint32_t message, uint64_t wParam, int64_t lParam);

// The window backend of the program. Installing nullptr goes back to a headless backend made on
// first use. Not owned. Returns the backend in use (never null).
Platform_IWindowBackend& GFWindow_GetBackend();
void GFWindow_SetBackend(Platform_IWindowBackend* _poBackend);

class GFWindow : public App_IInputSink
{
public:
    GFWindow();
    ~GFWindow() override;
    GFWindow(const GFWindow&) = delete;
    GFWindow& operator=(const GFWindow&) = delete;

    // The key-handler interface (the window itself by default).
    virtual void OnKeyDown(int32_t _iVirtualKey, int32_t _iRepeatKind);
    virtual void OnKeyUp(int32_t _iVirtualKey);
    virtual void OnChar(uint8_t _ucCharacter, int32_t _iRepeatKind);
    bool IsKeyDown(int32_t _iVirtualKey) override;
    // Creates the window (the render window is the same window; the part count is always 0 and
    // no status bar is made) and connects the six signal answers. Null when creation failed.
    virtual void* Create(int32_t _iShowWindow, int32_t _iPartCount, void* _hParent);

    void KeyPressed(int32_t _iVirtualKey, int32_t _iPressKind) override { OnKeyDown(_iVirtualKey, _iPressKind); }
    void KeyReleased(int32_t _iVirtualKey) override { OnKeyUp(_iVirtualKey); }
    void Character(int32_t _iCharacter, int32_t _iPressKind) override { OnChar(static_cast<uint8_t>(_iCharacter), _iPressKind); }
    void CreateWindow() override { Create(PLATFORM_SW_SHOWNORMAL, 0, nullptr); }

    void SetTitle(const std::string& _sTitle);
    const std::string& GetTitle() const { return m_sTitle; }
    int32_t Run();
    int64_t HandleMessage(void* _hWindow, uint32_t _uiMessage, uint64_t _uiWParam, int64_t _iLParam);
    void OnSize(int32_t _iWidth, int32_t _iHeight, int32_t _iSizeKind);

    // Plain fields.
    void SetFullScreen(int32_t _bFullScreen) { m_bFullScreen = _bFullScreen; }
    int32_t GetFullScreen() const { return m_bFullScreen; }
    void SetWidth(int32_t _iWidth) { m_iWidth = _iWidth; }
    void SetHeight(int32_t _iHeight) { m_iHeight = _iHeight; }
    void SetRequestedWidth(int32_t _iWidth) { m_iRequestedWidth = _iWidth; }
    void SetRequestedHeight(int32_t _iHeight) { m_iRequestedHeight = _iHeight; }
    int32_t GetWidth() const { return m_iWidth; }
    int32_t GetHeight() const { return m_iHeight; }
    int32_t GetRequestedWidth() const { return m_iRequestedWidth; }
    int32_t GetRequestedHeight() const { return m_iRequestedHeight; }
    void SetWindowStyle(int32_t _iStyle) { m_iWindowStyle = _iStyle; }
    int32_t GetWindowStyle() const { return m_iWindowStyle; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    void* GetMainWindow() const { return m_hMainWindow; }
    void* GetRenderWindow() const { return m_hRenderWindow; }
    App_IInputSink* GetKeyHandler() const { return m_poKeyHandler; }
    void SetClosing(bool _bClosing) { m_bClosing = _bClosing ? 1 : 0; }
    bool IsClosing() const { return m_bClosing != 0; }

    // The window that receives the messages of the program's window (the last created one).
    static GFWindow* GetInstance();
    static void SetProcedure(GFWindow_Procedure _pfnProcedure); // nullptr: MainWndProc
    static void AddMessageHook(GFWindow_MessageHook _pfnHook);
    static void RemoveMessageHook(GFWindow_MessageHook _pfnHook);

private:
    // Signal answers.
    void* AnswerWindowHandle() { return m_hMainWindow; }
    void AnswerSetKeyHandler(void* _poHandler);
    int32_t AnswerWidth() { return m_iWidth; }
    int32_t AnswerHeight() { return m_iHeight; }
    int32_t AnswerIsKeyDown(int32_t _iVirtualKey) { return m_poKeyHandler->IsKeyDown(_iVirtualKey) ? 1 : 0; }
    void AnswerMousePosition(float* _pfX, float* _pfY);
    void FireButton(uint32_t _uiMessage);

    RegSignal_IsKeyDown::Connection m_oKeyStateConnection;
    RegSignal_GetMousePosition::Connection m_oMousePositionConnection;
    App_IInputSink* m_poKeyHandler;
    uint8_t m_bClosing = 0;
    RegSignal_GetWindowHandle::Connection m_oWindowHandleConnection;
    RegSignal_SetKeyboardHandler::Connection m_oKeyHandlerConnection;
    RegSignal_GetWindowWidth::Connection m_oWidthConnection;
    RegSignal_GetWindowHeight::Connection m_oHeightConnection;
    void* m_hMainWindow = nullptr;
    void* m_hRenderWindow = nullptr;
    std::string m_sTitle = "ZodoZuziverod";
    int32_t m_bFullScreen = 0;
    int32_t m_iWidth = 1024;
    int32_t m_iRequestedWidth = 1024;
    int32_t m_iHeight = 768;
    int32_t m_iRequestedHeight = 768;
    int32_t m_iWindowStyle = GFWINDOW_STYLE_POPUP;
    float m_fLastMouseX = 0.0f, m_fLastMouseY = 0.0f;
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f;
};

// The procedure of the program's window: hands the message to every hook, then to the window's
// HandleMessage; default handling when no window object exists.
int64_t MainWndProc(void* _hWindow, uint32_t _uiMessage, uint64_t _uiWParam, int64_t _iLParam);
// Registers the program's window procedure (resets to MainWndProc) and clears the message hooks.
void RegisterMainWindowClass();
