#include "app/shell_utilities.h"

#include "foundation/regsignal.h"

#include <cstring>

// ---- Input sink ------------------------------------------------------------------------------

void App_CGameInputSink::KeyPressed(int32_t _iVirtualKey, int32_t _iPressKind)
{
    RegSignal_KeyDown::Fire(_iVirtualKey, _iPressKind);
}

void App_CGameInputSink::KeyReleased(int32_t _iVirtualKey)
{
    RegSignal_KeyUp::Fire(_iVirtualKey);
}

void App_CGameInputSink::Character(int32_t _iCharacter, int32_t _iPressKind)
{
    RegSignal_Char::Fire(static_cast<uint8_t>(_iCharacter), static_cast<int16_t>(_iPressKind));
}

bool App_CGameInputSink::IsKeyDown(int32_t _iVirtualKey)
{
    if (m_pfnKeyState == nullptr)
        return false;
    return static_cast<uint16_t>(m_pfnKeyState(_iVirtualKey)) >= 256;
}

void App_CGameInputSink::CreateWindow()
{
    if (m_pfnCreateWindow)
        m_pfnCreateWindow();
}

bool App_DispatchKeyMessage(App_IInputSink& _oSink, uint32_t _uiMessage, uint64_t _uiWParam, uint64_t _uiLParam)
{
    const int32_t iPressKind = (_uiLParam & APP_KEYDATA_PREVIOUS_STATE) != 0 ? APP_PRESS_REPEAT : APP_PRESS_FIRST;
    switch (_uiMessage)
    {
    case APP_WM_KEYDOWN:
    case APP_WM_SYSKEYDOWN:
        _oSink.KeyPressed(static_cast<int32_t>(_uiWParam), iPressKind);
        return true;
    case APP_WM_KEYUP:
    case APP_WM_SYSKEYUP:
        _oSink.KeyReleased(static_cast<int32_t>(_uiWParam));
        return true;
    case APP_WM_CHAR:
        _oSink.Character(static_cast<int32_t>(_uiWParam & 0xFF), iPressKind);
        return true;
    default:
        return false;
    }
}

// ---- Option values ---------------------------------------------------------------------------

bool Option_IsModifiedInt(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault)
{
    return _oCurrent.Get_i32Value() != _oDefault.Get_i32Value();
}

bool Option_IsModifiedFloat(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault)
{
    return !(_oCurrent.GetFloat() == _oDefault.GetFloat());
}

bool Option_IsModifiedString(const Net_CArgument& _oCurrent, const Net_CArgument& _oDefault)
{
    return std::strcmp(_oCurrent.GetString(), _oDefault.GetString()) != 0;
}

std::string Option_IntToText(int32_t _iValue)
{
    return std::to_string(_iValue);
}

// ---- Journal binding -------------------------------------------------------------------------

namespace
{
struct SJournalToken
{
    uint8_t m_ucUnused = 0;
};
SJournalToken* s_poJournalToken = nullptr;
}  // namespace

namespace App_JournalBinding
{
void* Acquire()
{
    if (s_poJournalToken == nullptr)
        s_poJournalToken = new SJournalToken();
    return s_poJournalToken;
}

bool IsBound()
{
    return s_poJournalToken != nullptr;
}

void Release()
{
    delete s_poJournalToken;
    s_poJournalToken = nullptr;
}
}  // namespace App_JournalBinding
