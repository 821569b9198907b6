#include "app/game_dadider_progress.h"

#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "net/net_cmessage.h"
#include "script/vm_cparser.h"

namespace
{
int32_t s_iLastProgressValue = -1;

void CallScript(const Game_SProgressHooks& _oHooks, const char* _szFunction, const std::vector<int32_t>& _aiArguments)
{
    if (_oHooks.m_fnCallScript)
    {
        _oHooks.m_fnCallScript(_szFunction, _aiArguments);
        return;
    }
    std::vector<Net_CArgument> arguments(_aiArguments.size());
    for (size_t i = 0; i < _aiArguments.size(); ++i)
        arguments[i].SetInt(_aiArguments[i]);
    Net_CArgument result;
    VM_CParser::m_fn_iCallScriptFunction(_szFunction, static_cast<uint32_t>(arguments.size()), arguments.data(), &result);
}

void SendToGui(const Game_SProgressHooks& _oHooks, const Net_CMessage& _oMessage)
{
    TWK_ASSERT_AS(2, static_cast<bool>(_oHooks.m_fnSendExternMessage), "m_poObject", "Gui : Can't send extern message !");
    if (_oHooks.m_fnSendExternMessage)
        _oHooks.m_fnSendExternMessage(_oMessage);
}

int32_t ProgressType(const Game_SProgressHooks& _oHooks)
{
    return _oHooks.m_fnGetProgressType ? _oHooks.m_fnGetProgressType() : 0;
}
}

int32_t Game_GetLoadProgressValue(int32_t _iIndex, int32_t _iCount, float _fFrom, float _fTo)
{
    // 0 at or below the first index, 1 from the last on (n = 1: 0 for i = 0, 1 above); a count
    // below 1 is reported.
    const float t = Math_fLinearStepInt(_iIndex, 0, _iCount - 1);
    const float p = _fFrom + t * (_fTo - _fFrom);
    const int32_t v = Math_iTruncateToInt(p * 129.0f);
    return static_cast<uint32_t>(v) > 128u ? 128 : v;
}

int32_t Game_GetLastLoadProgressValue()
{
    return s_iLastProgressValue;
}

void Game_ResetLoadProgressForTests()
{
    s_iLastProgressValue = -1;
}

void Game_Dadider_OnLoadProgress(const Game_SProgressHooks& _oHooks, int32_t _iIndex, int32_t _iCount, float _fFrom,
                                 float _fTo, const char* _szText)
{
    const int32_t v = Game_GetLoadProgressValue(_iIndex, _iCount, _fFrom, _fTo);
    if (v != s_iLastProgressValue)
    {
        s_iLastProgressValue = v;
        const int32_t type = ProgressType(_oHooks);
        Net_CMessage message;
        message.AddString(type == 2 ? "LoadStageProgress" : "LoadProgress");
        message.AddString(_szText ? _szText : "");
        message.AddFloat(static_cast<float>(v) / 128.0f);
        message.AddInt(-1);
        message.AddInt(-1);
        if (type != 0)
            SendToGui(_oHooks, message);
    }
    if (_oHooks.m_fnPumpOneWindowMessage)
        _oHooks.m_fnPumpOneWindowMessage();
}

void Game_Dadider_OnEndProgress(const Game_SProgressHooks& _oHooks)
{
    if (ProgressType(_oHooks) == 0)
        return;
    Net_CMessage message;
    message.AddString("EndProgress");
    SendToGui(_oHooks, message);
}

void Game_Dadider_SendSoundEvent(const Game_SProgressHooks& _oHooks, int32_t _iEvent, int32_t _iValue)
{
    CallScript(_oHooks, "SendSoundEvent", {_iEvent, _iValue});
}

void Game_Dadider_SendInRaceEvent(const Game_SProgressHooks& _oHooks, const int32_t* _piValues, int32_t _iCount,
                                  bool _bClientOnly)
{
    std::vector<int32_t> arguments(GAME_INRACE_EVENT_VALUES, -1);
    for (int32_t i = 0; i < _iCount && i < GAME_INRACE_EVENT_VALUES && _piValues != nullptr; ++i)
        arguments[static_cast<size_t>(i)] = _piValues[i];
    CallScript(_oHooks, _bClientOnly ? "SendInRaceEventClientOnly" : "SendInRaceEvent", arguments);
}

void Game_Dadider_SendSprintEvent(const Game_SProgressHooks& _oHooks, int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4)
{
    CallScript(_oHooks, "SendSprintEvent", {_i1, _i2, _i3, _i4});
}

void Game_Dadider_SendLandmarkEvent(const Game_SProgressHooks& _oHooks, int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4)
{
    CallScript(_oHooks, "SendLandmarkEvent", {_i1, _i2, _i3, _i4});
}

void Game_Dadider_OnRaceWaitingToStop(const Game_SProgressHooks& _oHooks, int32_t _iValue)
{
    CallScript(_oHooks, "NotifyRaceWaitingToStop", {_iValue});
}

Game_CProgressForwarder::Game_CProgressForwarder(Game_SProgressHooks _oHooks) : m_oHooks(std::move(_oHooks))
{
    RegSignal_LoadProgress::Connect(m_oLoadProgressSlot, this, &Game_CProgressForwarder::OnLoadProgress);
    RegSignal_EndProgress::Connect(m_oEndProgressSlot, this, &Game_CProgressForwarder::OnEndProgress);
    RegSignal_SendSoundEvent::Connect(m_oSoundSlot, this, &Game_CProgressForwarder::OnSoundEvent);
    RegSignal_SendSprintEvent::Connect(m_oSprintSlot, this, &Game_CProgressForwarder::OnSprintEvent);
    RegSignal_SendLandmarkEvent::Connect(m_oLandmarkSlot, this, &Game_CProgressForwarder::OnLandmarkEvent);
    RegSignal_NotifyRaceWaitingToStop::Connect(m_oWaitingToStopSlot, this, &Game_CProgressForwarder::OnRaceWaitingToStop);
}

void Game_CProgressForwarder::OnLoadProgress(int32_t _iIndex, int32_t _iCount, float _fFrom, float _fTo, const char* _szText)
{
    Game_Dadider_OnLoadProgress(m_oHooks, _iIndex, _iCount, _fFrom, _fTo, _szText);
}

void Game_CProgressForwarder::OnEndProgress()
{
    Game_Dadider_OnEndProgress(m_oHooks);
}

void Game_CProgressForwarder::OnSoundEvent(int32_t _iEvent, int32_t _iValue)
{
    Game_Dadider_SendSoundEvent(m_oHooks, _iEvent, _iValue);
}

void Game_CProgressForwarder::OnSprintEvent(int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4)
{
    Game_Dadider_SendSprintEvent(m_oHooks, _i1, _i2, _i3, _i4);
}

void Game_CProgressForwarder::OnLandmarkEvent(int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4)
{
    Game_Dadider_SendLandmarkEvent(m_oHooks, _i1, _i2, _i3, _i4);
}

void Game_CProgressForwarder::OnRaceWaitingToStop(int32_t _iValue)
{
    Game_Dadider_OnRaceWaitingToStop(m_oHooks, _iValue);
}
