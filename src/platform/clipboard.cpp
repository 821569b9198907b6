#include "platform/clipboard.h"

#include "platform/text_codec.h"
#include "platform/window.h"

#include <SDL.h>

#include <mutex>

namespace
{
class SdlClipboard final : public Platform_CClipboardBackend
{
public:
    bool SetText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }
    bool GetText(std::string& out) override
    {
        out.clear();
        if (!SDL_HasClipboardText())
            return false;
        char* text = SDL_GetClipboardText();
        if (!text)
            return false;
        out = text;
        SDL_free(text);
        return !out.empty();
    }
    const char* GetName() const override { return "sdl"; }
};

struct ClipboardState
{
    std::mutex oLock;
    Platform_CClipboardBackend* poInstalled = nullptr;
    Platform_CClipboardBackend* poDefault = nullptr; // chosen at first use
    Platform_CInProcessClipboard oInProcess;
    SdlClipboard oSdl;
};

ClipboardState& State()
{
    static ClipboardState* s_poState = new ClipboardState; // used until the process ends
    return *s_poState;
}

// SDL's clipboard needs its video part; it is started here only when a display exists.
bool SdlVideoReady()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    return Platform_HasDisplay() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

Platform_CClipboardBackend& BackendLocked(ClipboardState& state)
{
    if (state.poInstalled)
        return *state.poInstalled;
    if (!state.poDefault)
        state.poDefault = SdlVideoReady() ? static_cast<Platform_CClipboardBackend*>(&state.oSdl) : &state.oInProcess;
    return *state.poDefault;
}

// Malformed UTF-8 becomes U+FFFD; a text that is already well formed comes back unchanged.
std::string WellFormed(std::string_view text) { return Platform_Utf16ToUtf8(Platform_Utf8ToUtf16(text)); }
}

bool Platform_CInProcessClipboard::SetText(const std::string& text)
{
    m_sText = text;
    m_bHasText = true;
    return true;
}

bool Platform_CInProcessClipboard::GetText(std::string& out)
{
    out = m_bHasText ? m_sText : std::string();
    return m_bHasText;
}

void Platform_CInProcessClipboard::Clear()
{
    m_sText.clear();
    m_bHasText = false;
}

bool Platform_SetClipboardText(std::string_view text)
{
    ClipboardState& state = State();
    const std::string clean = WellFormed(text);
    std::lock_guard<std::mutex> guard(state.oLock);
    return BackendLocked(state).SetText(clean);
}

bool Platform_GetClipboardText(std::string& out)
{
    ClipboardState& state = State();
    std::string text;
    bool ok = false;
    {
        std::lock_guard<std::mutex> guard(state.oLock);
        ok = BackendLocked(state).GetText(text);
    }
    out = ok ? WellFormed(text) : std::string();
    return ok;
}

Platform_CClipboardBackend* Platform_SetClipboardBackend(Platform_CClipboardBackend* backend)
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> guard(state.oLock);
    Platform_CClipboardBackend* previous = state.poInstalled;
    state.poInstalled = backend;
    return previous;
}

const char* Platform_GetClipboardBackendName()
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> guard(state.oLock);
    return BackendLocked(state).GetName();
}

void Platform_ResetClipboardForTests()
{
    ClipboardState& state = State();
    std::lock_guard<std::mutex> guard(state.oLock);
    state.poInstalled = nullptr;
    state.poDefault = nullptr;
    state.oInProcess.Clear();
}
