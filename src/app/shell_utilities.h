#pragma once
// Small operations of components the shell starts: the input sink through which the game
// framework's window reports keys, the value helpers of the option classes, the command-line
// switch query and the release of the journal's script binding token. (The compiled rule of the
// regular-expression checks is RegexPattern, foundation/regextable.h.)
#include "net/net_cargument.h"

#include <cstdint>
#include <set>
#include <string>

// ---- Input sink ------------------------------------------------------------------------------

// Window messages and the key-data bit the window procedure reads (the numbers of the system the
// game was written for; the platform window layer translates its events into them).
constexpr uint32_t APP_WM_KEYDOWN = 0x0100;
constexpr uint32_t APP_WM_KEYUP = 0x0101;
constexpr uint32_t APP_WM_CHAR = 0x0102;
constexpr uint32_t APP_WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t APP_WM_SYSKEYUP = 0x0105;
constexpr uint32_t APP_KEYDATA_PREVIOUS_STATE = 1u << 30; // set for an auto-repeat

// Press kinds of key-down and character reports.
constexpr int32_t APP_PRESS_FIRST = 1;
constexpr int32_t APP_PRESS_REPEAT = 2;

// The game framework's input interface, in slot order.
class App_IInputSink
{
public:
    virtual ~App_IInputSink() = default;
    virtual void KeyPressed(int32_t _iVirtualKey, int32_t _iPressKind) = 0; // slot 0
    virtual void KeyReleased(int32_t _iVirtualKey) = 0;                     // slot 1
    virtual void Character(int32_t _iCharacter, int32_t _iPressKind) = 0;   // slot 2
    virtual bool IsKeyDown(int32_t _iVirtualKey) = 0;                        // slot 3
    virtual void CreateWindow() = 0;                                         // slot 4
};

// The system's asynchronous state of a key: bit 15 while the key is down (0 when unknown).
using App_FnAsyncKeyState = int16_t (*)(int32_t _iVirtualKey);
// The game framework's window creation.
using App_FnCreateWindow = void (*)();

// The game's sink: keys and characters go to the registered signals KeyDown, KeyUp and Char
// (each fired under its signal's lock); the key state and the window creation go to the hooks
// the platform layer installs.
class App_CGameInputSink final : public App_IInputSink
{
public:
    explicit App_CGameInputSink(App_FnAsyncKeyState _pfnKeyState = nullptr, App_FnCreateWindow _pfnCreateWindow = nullptr)
        : m_pfnKeyState(_pfnKeyState), m_pfnCreateWindow(_pfnCreateWindow)
    {
    }
    void KeyPressed(int32_t _iVirtualKey, int32_t _iPressKind) override;
    void KeyReleased(int32_t _iVirtualKey) override;
    void Character(int32_t _iCharacter, int32_t _iPressKind) override;
    // True when the key's state, read as an unsigned 16-bit value, is at least 256.
    bool IsKeyDown(int32_t _iVirtualKey) override;
    void CreateWindow() override;

private:
    App_FnAsyncKeyState m_pfnKeyState;
    App_FnCreateWindow m_pfnCreateWindow;
};

// The window procedure's key part: key-down and system-key-down go to slot 0 (press kind 2 for an
// auto-repeat), key-up and system-key-up to slot 1, characters to slot 2 with the character's low
// byte. False for any other message.
bool App_DispatchKeyMessage(App_IInputSink& _oSink, uint32_t _uiMessage, uint64_t _uiWParam, uint64_t _uiLParam);

// ---- Option values ---------------------------------------------------------------------------

// Whether an option's current value differs from its default: integers compared as integers,
// floats as floats (a NaN always differs), texts by their bytes.
bool Option_IsModifiedInt(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault);
bool Option_IsModifiedFloat(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault);
bool Option_IsModifiedString(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault);
// The text an integer is set through ("%d"), handed to the option's set-from-text operation,
// which parses and validates it.
std::string Option_IntToText(int32_t _iValue);

// ---- Start-up helpers ------------------------------------------------------------------------

// The switches of the command line, by name.
class App_CCommandLineSwitches
{
public:
    void Add(const std::string& _sName) { m_setSwitches.insert(_sName); }
    // Whether the set holds exactly that name (byte-wise, case-sensitive).
    bool HasSwitch(std::string _sName) const { return m_setSwitches.count(_sName) != 0; }
    const std::set<std::string>& GetSwitches() const { return m_setSwitches; }

private:
    std::set<std::string> m_setSwitches;
};

// The token the journal's script functions are bound with, once per process: Acquire makes it
// on first use and answers the same token afterwards; Release (at shutdown) deletes it and clears
// the pointer, so a later Acquire binds anew.
namespace App_JournalBinding
{
void* Acquire();
bool IsBound();
void Release();
}  // namespace App_JournalBinding
