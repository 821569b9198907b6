#pragma once
// The clipboard's plain text, UTF-8 both ways. When a display exists the SDL2 clipboard serves
// (SDL's video part is started on first use when the program has not started it yet); without a
// display, or when SDL's video cannot start, an in-process clipboard stands in, so copy and
// paste still work within the program. Tests install their own backend.
#include <string>
#include <string_view>

class Platform_CClipboardBackend
{
public:
    virtual ~Platform_CClipboardBackend() = default;
    // Puts the text on the clipboard; false when the clipboard refused it.
    virtual bool SetText(const std::string& text) = 0;
    // The clipboard's text in out; false when it holds no text or cannot be read.
    virtual bool GetText(std::string& out) = 0;
    virtual const char* GetName() const = 0;
};

// The stand-in clipboard: one text kept in the process.
class Platform_CInProcessClipboard final : public Platform_CClipboardBackend
{
public:
    bool SetText(const std::string& text) override;
    bool GetText(std::string& out) override;
    const char* GetName() const override { return "in-process"; }
    void Clear();

private:
    std::string m_sText;
    bool m_bHasText = false;
};

// Puts a UTF-8 text on the clipboard (malformed sequences become U+FFFD first). False when the
// clipboard refused it.
bool Platform_SetClipboardText(std::string_view text);
// The clipboard's text as UTF-8 in out (empty on failure). False when it holds no text or cannot
// be read.
bool Platform_GetClipboardText(std::string& out);

// Installs a backend (not owned; it must outlive its use); null goes back to the default choice.
// Returns the backend installed before (null for the default).
Platform_CClipboardBackend* Platform_SetClipboardBackend(Platform_CClipboardBackend* backend);
// The name of the backend that serves now ("sdl", "in-process" or an installed one's name).
const char* Platform_GetClipboardBackendName();
// Test hook: removes an installed backend, empties the in-process clipboard and chooses the
// default backend again at the next use.
void Platform_ResetClipboardForTests();
