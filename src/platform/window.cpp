#include "platform/window.h"

#include <cstdlib>

namespace
{
// The one window of the headless backend.
char s_cHeadlessWindow = 0;
}  // namespace

bool Platform_HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void* Platform_CHeadlessWindow::CreateMainWindow(const SWindowDesc& desc)
{
    if (m_bFailCreation)
        return nullptr;
    m_oDesc = desc;
    m_bCreated = true;
    return &s_cHeadlessWindow;
}

void Platform_CHeadlessWindow::DestroyWindow(void* window)
{
    if (!m_bCreated || window != &s_cHeadlessWindow)
        return;
    m_bCreated = false;
    Platform_SMessage message;
    message.m_hWindow = window;
    message.m_uiMessage = PLATFORM_WM_DESTROY;
    PostMessage(message);
}

void Platform_CHeadlessWindow::SetTitle(void* window, const std::string& title)
{
    if (m_bCreated && window == &s_cHeadlessWindow)
        m_oDesc.m_sTitle = title;
}

bool Platform_CHeadlessWindow::GetClientSize(void* window, int32_t& width, int32_t& height)
{
    if (!m_bCreated || window != &s_cHeadlessWindow)
        return false;
    width = m_oDesc.m_iWidth;
    height = m_oDesc.m_iHeight;
    return true;
}

bool Platform_CHeadlessWindow::PeekMessage(Platform_SMessage& message)
{
    if (m_oQueue.empty())
        return false;
    message = m_oQueue.front();
    m_oQueue.pop_front();
    switch (message.m_uiMessage)
    {
    case PLATFORM_WM_KEYDOWN:
    case PLATFORM_WM_SYSKEYDOWN:
        m_oKeysDown.insert(static_cast<int32_t>(message.m_uiWParam));
        break;
    case PLATFORM_WM_KEYUP:
    case PLATFORM_WM_SYSKEYUP:
        m_oKeysDown.erase(static_cast<int32_t>(message.m_uiWParam));
        break;
    case PLATFORM_WM_MOUSEMOVE:
        m_fCursorX = static_cast<float>(Platform_SignedLowWord(static_cast<uint64_t>(message.m_iLParam)));
        m_fCursorY = static_cast<float>(Platform_SignedHighWord(static_cast<uint64_t>(message.m_iLParam)));
        break;
    default:
        break;
    }
    return true;
}

void Platform_CHeadlessWindow::PostQuitMessage(int32_t exitCode)
{
    Platform_SMessage message;
    message.m_uiMessage = PLATFORM_WM_QUIT;
    message.m_uiWParam = static_cast<uint32_t>(exitCode);
    PostMessage(message);
}

void Platform_CHeadlessWindow::RequestClose()
{
    Platform_SMessage message;
    message.m_hWindow = m_bCreated ? &s_cHeadlessWindow : nullptr;
    message.m_uiMessage = PLATFORM_WM_CLOSE;
    PostMessage(message);
}

int64_t Platform_CHeadlessWindow::DefWindowProc(const Platform_SMessage& message)
{
    m_vDefaultHandled.push_back(message);
    if (message.m_uiMessage == PLATFORM_WM_CLOSE)
        DestroyWindow(message.m_hWindow);
    return 0;
}

int16_t Platform_CHeadlessWindow::GetAsyncKeyState(int32_t virtualKey)
{
    return m_oKeysDown.count(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

void Platform_CHeadlessWindow::GetCursorPos(void* window, float& x, float& y)
{
    x = m_fCursorX;
    y = m_fCursorY;
}

void Platform_CHeadlessWindow::Resize(int32_t width, int32_t height)
{
    m_oDesc.m_iWidth = width;
    m_oDesc.m_iHeight = height;
    Platform_SMessage message;
    message.m_hWindow = m_bCreated ? &s_cHeadlessWindow : nullptr;
    message.m_uiMessage = PLATFORM_WM_SIZE;
    message.m_iLParam = Platform_MakeLParam(width, height);
    PostMessage(message);
}

std::unique_ptr<Platform_IWindowBackend> Platform_CreateWindowBackend(bool headless)
{
    if (!headless && Platform_HasDisplay())
    {
        if (std::unique_ptr<Platform_IWindowBackend> sdl = Platform_CreateSdlWindowBackend())
            return sdl;
    }
    return std::make_unique<Platform_CHeadlessWindow>();
}
