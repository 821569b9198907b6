#include "app/gfwindow.h"

#include "foundation/signal.h"

#include <algorithm>
#include <memory>

namespace
{
struct WindowState
{
    Platform_IWindowBackend* poInstalled = nullptr;
    std::unique_ptr<Platform_CHeadlessWindow> poHeadless;
    GFWindow* poInstance = nullptr;
    GFWindow_Procedure pfnProcedure = &MainWndProc;
    std::vector<GFWindow_MessageHook> vHooks;
};

WindowState& State()
{
    static WindowState* s_poState = new WindowState; // used until the process ends
    return *s_poState;
}

constexpr uint32_t WM_FIRST_BUTTON = PLATFORM_WM_LBUTTONDOWN;
}  // namespace

Platform_IWindowBackend& GFWindow_GetBackend()
{
    WindowState& state = State();
    if (state.poInstalled)
        return *state.poInstalled;
    if (!state.poHeadless)
        state.poHeadless = std::make_unique<Platform_CHeadlessWindow>();
    return *state.poHeadless;
}

void GFWindow_SetBackend(Platform_IWindowBackend* _poBackend)
{
    State().poInstalled = _poBackend;
}

GFWindow::GFWindow() : m_poKeyHandler(this)
{
}

GFWindow::~GFWindow()
{
    if (State().poInstance == this)
        State().poInstance = nullptr;
    RegSignal_GetMousePosition::Disconnect(m_oMousePositionConnection);
    RegSignal_IsKeyDown::Disconnect(m_oKeyStateConnection);
    RegSignal_GetWindowHeight::Disconnect(m_oHeightConnection);
    RegSignal_GetWindowWidth::Disconnect(m_oWidthConnection);
    RegSignal_SetKeyboardHandler::Disconnect(m_oKeyHandlerConnection);
    RegSignal_GetWindowHandle::Disconnect(m_oWindowHandleConnection);
    m_hMainWindow = nullptr;
    m_hRenderWindow = nullptr;
}

void GFWindow::OnKeyDown(int32_t _iVirtualKey, int32_t _iRepeatKind)
{
    RegSignal_KeyDown::Fire(_iVirtualKey, _iRepeatKind);
}

void GFWindow::OnKeyUp(int32_t _iVirtualKey)
{
    RegSignal_KeyUp::Fire(_iVirtualKey);
}

void GFWindow::OnChar(uint8_t _ucCharacter, int32_t _iRepeatKind)
{
    RegSignal_Char::Fire(_ucCharacter, static_cast<int16_t>(_iRepeatKind));
}

bool GFWindow::IsKeyDown(int32_t _iVirtualKey)
{
    return (GFWindow_GetBackend().GetAsyncKeyState(_iVirtualKey) & 0xFF00) != 0;
}

void* GFWindow::Create(int32_t _iShowWindow, int32_t _iPartCount, void* _hParent)
{
    Platform_IWindowBackend& backend = GFWindow_GetBackend();
    backend.KeepDisplayOn();
    Platform_IWindowBackend::SWindowDesc desc;
    desc.m_sTitle = m_sTitle;
    desc.m_iWidth = m_iWidth;
    desc.m_iHeight = m_iHeight;
    desc.m_bFullScreen = m_bFullScreen != 0;
    desc.m_bFramed = !m_bFullScreen && (static_cast<uint32_t>(m_iWindowStyle) & 0xC00000u) == 0xC00000u;
    desc.m_bVisible = _iShowWindow != PLATFORM_SW_HIDE;
    m_hMainWindow = backend.CreateMainWindow(desc);
    m_hRenderWindow = m_hMainWindow;
    State().poInstance = this;

    RegSignal_GetWindowHandle::Connect(m_oWindowHandleConnection, this, &GFWindow::AnswerWindowHandle);
    RegSignal_SetKeyboardHandler::Connect(m_oKeyHandlerConnection, this, &GFWindow::AnswerSetKeyHandler);
    RegSignal_GetWindowWidth::Connect(m_oWidthConnection, this, &GFWindow::AnswerWidth);
    RegSignal_GetWindowHeight::Connect(m_oHeightConnection, this, &GFWindow::AnswerHeight);
    RegSignal_IsKeyDown::Connect(m_oKeyStateConnection, this, &GFWindow::AnswerIsKeyDown);
    RegSignal_GetMousePosition::Connect(m_oMousePositionConnection, this, &GFWindow::AnswerMousePosition);
    return m_hMainWindow;
}

void GFWindow::SetTitle(const std::string& _sTitle)
{
    m_sTitle = _sTitle;
    if (m_hMainWindow)
        GFWindow_GetBackend().SetTitle(m_hMainWindow, m_sTitle);
}

int32_t GFWindow::Run()
{
    Platform_IWindowBackend& backend = GFWindow_GetBackend();
    int32_t result = 0;
    while (m_bClosing == 0)
    {
        Platform_SMessage message;
        if (backend.PeekMessage(message))
        {
            if (message.m_uiMessage == PLATFORM_WM_QUIT)
                break;
            State().pfnProcedure(message.m_hWindow, message.m_uiMessage, message.m_uiWParam, message.m_iLParam);
            result = static_cast<int32_t>(static_cast<uint32_t>(message.m_uiWParam));
        }
        else
        {
            result = RegSignal_Idle::Fire();
            if (result != 0)
                break;
        }
    }
    RegSignal_AppExit::Fire();
    return result;
}

int64_t GFWindow::HandleMessage(void* _hWindow, uint32_t _uiMessage, uint64_t _uiWParam, int64_t _iLParam)
{
    Platform_IWindowBackend& backend = GFWindow_GetBackend();
    auto defaultHandling = [&]() {
        Platform_SMessage message;
        message.m_hWindow = _hWindow;
        message.m_uiMessage = _uiMessage;
        message.m_uiWParam = _uiWParam;
        message.m_iLParam = _iLParam;
        return backend.DefWindowProc(message);
    };
    switch (_uiMessage)
    {
    case PLATFORM_WM_CREATE:
    case PLATFORM_WM_MOVE:
    case PLATFORM_WM_ERASEBKGND:
    case PLATFORM_WM_COMMAND:
        return 0;
    case PLATFORM_WM_DESTROY:
        backend.PostQuitMessage(0);
        return 0;
    case PLATFORM_WM_SIZE:
        OnSize(Platform_LowWord(static_cast<uint64_t>(_iLParam)), Platform_HighWord(static_cast<uint64_t>(_iLParam)),
               static_cast<int32_t>(_uiWParam));
        return 0;
    case PLATFORM_WM_PAINT:
        backend.FillClient(_hWindow, GFWINDOW_PAINT_COLOUR);
        return 0;
    case PLATFORM_WM_ACTIVATEAPP:
        RegSignal_ActivateApp::Fire(static_cast<int32_t>(_uiWParam));
        return 0;
    case PLATFORM_WM_SETCURSOR:
        backend.ShowSystemCursor(false);
        RegSignal_SetCursor::Fire(1);
        return 1;
    case PLATFORM_WM_KEYDOWN:
    case PLATFORM_WM_SYSKEYDOWN:
        App_DispatchKeyMessage(*m_poKeyHandler, _uiMessage, _uiWParam, static_cast<uint64_t>(_iLParam));
        return defaultHandling();
    case PLATFORM_WM_KEYUP:
    case PLATFORM_WM_SYSKEYUP:
    case PLATFORM_WM_CHAR:
        App_DispatchKeyMessage(*m_poKeyHandler, _uiMessage, _uiWParam, static_cast<uint64_t>(_iLParam));
        return 0;
    case PLATFORM_WM_MOUSEMOVE:
    {
        float x = 0.0f, y = 0.0f;
        backend.GetCursorPos(m_hRenderWindow, x, y);
        RegSignal_MouseMove::Fire(Signal_PackFloats(x, y));
        RegSignal_MouseMoveDelta::Fire(Signal_PackFloats(x - m_fLastMouseX, y - m_fLastMouseY));
        m_fLastMouseX = x;
        m_fLastMouseY = y;
        return 0;
    }
    case PLATFORM_WM_LBUTTONDOWN:
    case PLATFORM_WM_LBUTTONUP:
    case PLATFORM_WM_LBUTTONDBLCLK:
    case PLATFORM_WM_RBUTTONDOWN:
    case PLATFORM_WM_RBUTTONUP:
    case PLATFORM_WM_RBUTTONDBLCLK:
    case PLATFORM_WM_MBUTTONDOWN:
    case PLATFORM_WM_MBUTTONUP:
    case PLATFORM_WM_MBUTTONDBLCLK:
    case PLATFORM_WM_XBUTTONDOWN:
    case PLATFORM_WM_XBUTTONUP:
    case PLATFORM_WM_XBUTTONDBLCLK:
        FireButton(_uiMessage);
        return 0;
    case PLATFORM_WM_MOUSEWHEEL:
        RegSignal_MouseWheel::Fire(static_cast<float>(Platform_SignedHighWord(_uiWParam)));
        return 0;
    default:
        // Alt and F10 keyboard messages stay away from the default handling (no system menu);
        // the test only applies to keyboard messages, whose wParam is a key.
        if (_uiMessage >= PLATFORM_WM_KEYDOWN && _uiMessage <= PLATFORM_WM_KEYLAST &&
            (_uiWParam == static_cast<uint64_t>(PLATFORM_VK_MENU) || _uiWParam == static_cast<uint64_t>(PLATFORM_VK_F10)))
            return 0;
        return defaultHandling();
    }
}

void GFWindow::FireButton(uint32_t _uiMessage)
{
    using Fire = void (*)(RegSignalPosition);
    static constexpr Fire s_apfnFire[] = {
        &RegSignal_LeftButtonDown::Fire,   &RegSignal_LeftButtonUp::Fire,   &RegSignal_LeftButtonDoubleClick::Fire,
        &RegSignal_RightButtonDown::Fire,  &RegSignal_RightButtonUp::Fire,  &RegSignal_RightButtonDoubleClick::Fire,
        &RegSignal_MiddleButtonDown::Fire, &RegSignal_MiddleButtonUp::Fire, &RegSignal_MiddleButtonDoubleClick::Fire,
        nullptr, // the wheel sits between the middle and the extra buttons
        &RegSignal_XButtonDown::Fire,      &RegSignal_XButtonUp::Fire,      &RegSignal_XButtonDoubleClick::Fire,
    };
    const Fire fire = s_apfnFire[_uiMessage - WM_FIRST_BUTTON];
    if (fire)
        fire(Signal_PackFloats(m_fLastMouseX, m_fLastMouseY));
}

void GFWindow::OnSize(int32_t _iWidth, int32_t _iHeight, int32_t _iSizeKind)
{
    m_iRequestedWidth = _iWidth;
    m_iRequestedHeight = _iHeight;
    if (!m_hRenderWindow)
        return;
    // The render window is the main window itself: its client is what was resized.
    int32_t width = 0, height = 0;
    if (!GFWindow_GetBackend().GetClientSize(m_hRenderWindow, width, height))
        return;
    if (width <= 0 || height <= 0)
        return; // minimised: nothing to draw into; keep the sizes and scales
    m_iWidth = width;
    m_iHeight = height;
    m_fScaleX = 1024.0f / static_cast<float>(width);
    m_fScaleY = 768.0f / static_cast<float>(height);
}

void GFWindow::AnswerSetKeyHandler(void* _poHandler)
{
    m_poKeyHandler = _poHandler ? static_cast<App_IInputSink*>(_poHandler) : this;
}

void GFWindow::AnswerMousePosition(float* _pfX, float* _pfY)
{
    float x = 0.0f, y = 0.0f;
    GFWindow_GetBackend().GetCursorPos(m_hRenderWindow, x, y);
    if (_pfX)
        *_pfX = x;
    if (_pfY)
        *_pfY = y;
}

GFWindow* GFWindow::GetInstance()
{
    return State().poInstance;
}

void GFWindow::SetProcedure(GFWindow_Procedure _pfnProcedure)
{
    State().pfnProcedure = _pfnProcedure ? _pfnProcedure : &MainWndProc;
}

void GFWindow::AddMessageHook(GFWindow_MessageHook _pfnHook)
{
    if (_pfnHook)
        State().vHooks.push_back(_pfnHook);
}

void GFWindow::RemoveMessageHook(GFWindow_MessageHook _pfnHook)
{
    std::vector<GFWindow_MessageHook>& hooks = State().vHooks;
    hooks.erase(std::remove(hooks.begin(), hooks.end(), _pfnHook), hooks.end());
}

int64_t MainWndProc(void* _hWindow, uint32_t _uiMessage, uint64_t _uiWParam, int64_t _iLParam)
{
    WindowState& state = State();
    if (!state.poInstance)
    {
        Platform_SMessage message;
        message.m_hWindow = _hWindow;
        message.m_uiMessage = _uiMessage;
        message.m_uiWParam = _uiWParam;
        message.m_iLParam = _iLParam;
        return GFWindow_GetBackend().DefWindowProc(message);
    }
    const std::vector<GFWindow_MessageHook> hooks = state.vHooks; // a hook may remove itself
    for (GFWindow_MessageHook hook : hooks)
        hook(_hWindow, _uiMessage, _uiWParam, _iLParam);
    return state.poInstance->HandleMessage(_hWindow, _uiMessage, _uiWParam, _iLParam);
}

void RegisterMainWindowClass()
{
    State().pfnProcedure = &MainWndProc;
    State().vHooks.clear();
}
