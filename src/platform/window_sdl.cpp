// The SDL2 window backend: one SDL window; SDL's events become the game's window messages.
#include "platform/window.h"

#include "platform/notifier.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace
{
struct KeyRow
{
    int32_t m_iSdlKey;
    int32_t m_iVirtualKey;
};

// Keys whose virtual-key code is not derived from a range (letters, digits, function keys and
// the keypad digits are).
const std::array<KeyRow, 41> s_aoKeys = {{
    {SDLK_BACKSPACE, PLATFORM_VK_BACK}, {SDLK_TAB, PLATFORM_VK_TAB}, {SDLK_RETURN, PLATFORM_VK_RETURN},
    {SDLK_KP_ENTER, PLATFORM_VK_RETURN}, {SDLK_LSHIFT, PLATFORM_VK_SHIFT}, {SDLK_RSHIFT, PLATFORM_VK_SHIFT},
    {SDLK_LCTRL, PLATFORM_VK_CONTROL}, {SDLK_RCTRL, PLATFORM_VK_CONTROL}, {SDLK_LALT, PLATFORM_VK_MENU},
    {SDLK_RALT, PLATFORM_VK_MENU}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14}, {SDLK_ESCAPE, PLATFORM_VK_ESCAPE},
    {SDLK_SPACE, PLATFORM_VK_SPACE}, {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},
    {SDLK_HOME, 0x24}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
    {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E}, {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
}};

// Decodes one UTF-8 sequence at text[i]; advances i. A malformed byte reads as itself.
uint32_t NextCodePoint(const char* text, size_t& i)
{
    const auto c = static_cast<unsigned char>(text[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? (c & 0x07u) : extra == 2 ? (c & 0x0Fu) : extra == 1 ? (c & 0x1Fu) : c;
    for (; extra > 0; --extra)
    {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return '?';
        cp = cp << 6 | (next & 0x3Fu);
        ++i;
    }
    return cp;
}

class SdlWindow final : public Platform_IWindowBackend
{
public:
    // The SDL subsystems this backend started (and quits again).
    explicit SdlWindow(Uint32 _uiSubsystems) : m_uiSubsystems(_uiSubsystems) {}
    ~SdlWindow() override
    {
        if (m_poWindow)
            SDL_DestroyWindow(m_poWindow);
        SDL_QuitSubSystem(m_uiSubsystems);
        // The last user of SDL also releases what SDL keeps for the process (its bus connection).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
    const char* GetName() const override { return "sdl2"; }

    void* CreateMainWindow(const SWindowDesc& desc) override
    {
        if (m_poWindow)
            return nullptr; // one window per program
        Uint32 flags = desc.m_bVisible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if (desc.m_bFullScreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        else if (!desc.m_bFramed)
            flags |= SDL_WINDOW_BORDERLESS;
        m_poWindow = SDL_CreateWindow(desc.m_sTitle.c_str(), 0, 0, desc.m_iWidth, desc.m_iHeight, flags);
        if (m_poWindow)
            SDL_StartTextInput();
        return m_poWindow;
    }

    void DestroyWindow(void* window) override
    {
        if (!m_poWindow || window != m_poWindow)
            return;
        SDL_DestroyWindow(m_poWindow);
        m_poWindow = nullptr;
        Post(window, PLATFORM_WM_DESTROY, 0, 0);
    }

    void SetTitle(void* window, const std::string& title) override
    {
        if (m_poWindow && window == m_poWindow)
            SDL_SetWindowTitle(m_poWindow, title.c_str());
    }

    bool GetClientSize(void* window, int32_t& width, int32_t& height) override
    {
        if (!m_poWindow || window != m_poWindow)
            return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(m_poWindow, &w, &h);
        width = w;
        height = h;
        return true;
    }

    bool PeekMessage(Platform_SMessage& message) override
    {
        SDL_Event event;
        while (m_oQueue.empty() && SDL_PollEvent(&event))
            Translate(event);
        if (m_oQueue.empty())
            return false;
        message = m_oQueue.front();
        m_oQueue.pop_front();
        return true;
    }

    void PostMessage(const Platform_SMessage& message) override { m_oQueue.push_back(message); }
    void PostQuitMessage(int32_t exitCode) override { Post(nullptr, PLATFORM_WM_QUIT, static_cast<uint32_t>(exitCode), 0); }

    void RequestClose() override
    {
        // Through SDL's own queue, as a quit request from the desktop arrives.
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    int64_t DefWindowProc(const Platform_SMessage& message) override
    {
        if (message.m_uiMessage == PLATFORM_WM_CLOSE)
            DestroyWindow(message.m_hWindow);
        return 0;
    }

    int16_t GetAsyncKeyState(int32_t virtualKey) override
    {
        return virtualKey >= 0 && virtualKey < 256 && m_abKeysDown[static_cast<size_t>(virtualKey)] ? static_cast<int16_t>(0x8000) : 0;
    }

    void GetCursorPos(void* window, float& x, float& y) override
    {
        int ix = 0, iy = 0;
        SDL_GetMouseState(&ix, &iy);
        x = static_cast<float>(ix);
        y = static_cast<float>(iy);
    }

    void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    void FillClient(void* window, uint32_t colour) override
    {
        if (!m_poWindow || window != m_poWindow)
            return;
        SDL_Surface* surface = SDL_GetWindowSurface(m_poWindow);
        if (!surface)
            return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        SDL_UpdateWindowSurface(m_poWindow);
    }

    void KeepDisplayOn() override { SDL_DisableScreenSaver(); }

private:
    void Post(void* window, uint32_t message, uint64_t wParam, int64_t lParam)
    {
        Platform_SMessage m;
        m.m_hWindow = window;
        m.m_uiMessage = message;
        m.m_uiWParam = wParam;
        m.m_iLParam = lParam;
        m_oQueue.push_back(m);
    }

    void PostButton(const SDL_MouseButtonEvent& button, bool down)
    {
        uint32_t first = 0;
        uint64_t wParam = 0;
        switch (button.button)
        {
        case SDL_BUTTON_LEFT: first = PLATFORM_WM_LBUTTONDOWN; break;
        case SDL_BUTTON_RIGHT: first = PLATFORM_WM_RBUTTONDOWN; break;
        case SDL_BUTTON_MIDDLE: first = PLATFORM_WM_MBUTTONDOWN; break;
        case SDL_BUTTON_X1: first = PLATFORM_WM_XBUTTONDOWN; wParam = 1u << 16; break;
        case SDL_BUTTON_X2: first = PLATFORM_WM_XBUTTONDOWN; wParam = 2u << 16; break;
        default: return;
        }
        // Down, up, double click: the second press of a double click arrives as the double click.
        const uint32_t message = !down ? first + 1 : (button.clicks >= 2 && button.clicks % 2 == 0) ? first + 2 : first;
        Post(m_poWindow, message, wParam, Platform_MakeLParam(button.x, button.y));
    }

    void Translate(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            if (m_poWindow)
                Post(m_poWindow, PLATFORM_WM_CLOSE, 0, 0);
            else
                PostQuitMessage(0);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const int32_t vk = Platform_VirtualKeyFromSdl(event.key.keysym.sym);
            if (vk == 0)
                break;
            const bool down = event.type == SDL_KEYDOWN;
            m_abKeysDown[static_cast<size_t>(vk)] = down;
            const bool system = vk == PLATFORM_VK_F10 || vk == PLATFORM_VK_MENU || (event.key.keysym.mod & KMOD_ALT) != 0;
            uint64_t lParam = 1 | static_cast<uint64_t>(event.key.keysym.scancode & 0xFF) << 16;
            if (down && event.key.repeat)
                lParam |= PLATFORM_KEY_REPEAT_BIT;
            if (!down)
                lParam |= PLATFORM_KEY_REPEAT_BIT | PLATFORM_KEY_UP_BIT;
            m_bLastKeyRepeat = down && event.key.repeat;
            const uint32_t message = down ? (system ? PLATFORM_WM_SYSKEYDOWN : PLATFORM_WM_KEYDOWN)
                                          : (system ? PLATFORM_WM_SYSKEYUP : PLATFORM_WM_KEYUP);
            Post(m_poWindow, message, static_cast<uint64_t>(vk), static_cast<int64_t>(lParam));
            // Control characters come with their key, as the original system sends them.
            if (down && !system && (vk == PLATFORM_VK_BACK || vk == PLATFORM_VK_TAB || vk == PLATFORM_VK_RETURN || vk == PLATFORM_VK_ESCAPE))
                Post(m_poWindow, PLATFORM_WM_CHAR, static_cast<uint64_t>(vk), static_cast<int64_t>(lParam));
            break;
        }
        case SDL_TEXTINPUT:
        {
            // One character message per character; what a single byte cannot hold becomes '?'.
            const char* text = event.text.text;
            for (size_t i = 0; text[i] != '\0';)
            {
                const uint32_t cp = NextCodePoint(text, i);
                Post(m_poWindow, PLATFORM_WM_CHAR, cp < 256 ? cp : '?', m_bLastKeyRepeat ? 1 | PLATFORM_KEY_REPEAT_BIT : 1);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            Post(m_poWindow, PLATFORM_WM_MOUSEMOVE, 0, Platform_MakeLParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PostButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
        {
            int32_t notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            if (notches != 0)
                Post(m_poWindow, PLATFORM_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(notches * PLATFORM_WHEEL_DELTA)) << 16, 0);
            break;
        }
        default:
            break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& window)
    {
        switch (window.event)
        {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(m_poWindow, PLATFORM_WM_SIZE, 0, Platform_MakeLParam(window.data1, window.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Post(m_poWindow, PLATFORM_WM_SIZE, 1, 0); // minimised: a client of 0 x 0
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Post(m_poWindow, PLATFORM_WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(m_poWindow, PLATFORM_WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(m_poWindow, PLATFORM_WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_ENTER:
            Post(m_poWindow, PLATFORM_WM_SETCURSOR, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(m_poWindow, PLATFORM_WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
    }

    Uint32 m_uiSubsystems;
    SDL_Window* m_poWindow = nullptr;
    std::deque<Platform_SMessage> m_oQueue;
    std::array<bool, 256> m_abKeysDown{};
    bool m_bLastKeyRepeat = false;
};
class SdlMessageBoxNotifier final : public Platform_INotifier
{
public:
    void ShowError(const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
    }
};
}  // namespace

std::unique_ptr<Platform_INotifier> Platform_CreateSdlMessageBoxNotifier()
{
    return std::make_unique<SdlMessageBoxNotifier>();
}

int32_t Platform_VirtualKeyFromSdl(int32_t sdlKey)
{
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return 'A' + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return '0' + (sdlKey - SDLK_0);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return PLATFORM_VK_F1 + (sdlKey - SDLK_F1);
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return 0x61 + (sdlKey - SDLK_KP_1);
    if (sdlKey == SDLK_KP_0)
        return 0x60;
    for (const KeyRow& row : s_aoKeys)
        if (row.m_iSdlKey == sdlKey)
            return row.m_iVirtualKey;
    return 0;
}

std::unique_ptr<Platform_IWindowBackend> Platform_CreateSdlWindowBackend()
{
    // The program installs its own handlers for termination signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return std::make_unique<SdlWindow>(SDL_INIT_VIDEO);
}

std::unique_ptr<Platform_IWindowBackend> Platform_CreateSdlEventBackendForTests()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return nullptr;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return std::make_unique<SdlWindow>(SDL_INIT_EVENTS);
}

namespace Platform_SdlTestEvents
{
namespace
{
bool Push(SDL_Event& event)
{
    return SDL_PushEvent(&event) == 1;
}

SDL_Event Blank(Uint32 type)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    return event;
}
}  // namespace

bool PushKey(int32_t sdlKey, bool down, bool repeat, bool alt)
{
    SDL_Event event = Blank(down ? SDL_KEYDOWN : SDL_KEYUP);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sdlKey;
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    return Push(event);
}

bool PushText(const char* utf8)
{
    SDL_Event event = Blank(SDL_TEXTINPUT);
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return Push(event);
}

bool PushMotion(int32_t x, int32_t y)
{
    SDL_Event event = Blank(SDL_MOUSEMOTION);
    event.motion.x = x;
    event.motion.y = y;
    return Push(event);
}

bool PushButton(int32_t button, bool down, int32_t clicks, int32_t x, int32_t y)
{
    SDL_Event event = Blank(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool PushWheel(int32_t notches, bool flipped)
{
    SDL_Event event = Blank(SDL_MOUSEWHEEL);
    event.wheel.y = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool PushWindow(Platform_ESdlTestWindowEvent kind, int32_t data1, int32_t data2)
{
    static const Uint8 s_aucEvents[] = {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MINIMIZED,    SDL_WINDOWEVENT_EXPOSED,
                                        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_ENTER,
                                        SDL_WINDOWEVENT_CLOSE};
    SDL_Event event = Blank(SDL_WINDOWEVENT);
    event.window.event = s_aucEvents[static_cast<int>(kind)];
    event.window.data1 = data1;
    event.window.data2 = data2;
    return Push(event);
}

bool PushQuit()
{
    SDL_Event event = Blank(SDL_QUIT);
    return Push(event);
}
}  // namespace Platform_SdlTestEvents
