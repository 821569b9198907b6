#pragma once
// Load progress and script event forwarding of the game object.
//
// Long operations report progress through RegSignal_LoadProgress (index i of n, a range from ..
// to, a text). The report becomes a 129-step value v = (from + t x (to - from)) x 129, t = i / (n
// - 1) clamped to [0, 1]; only a changed value sends the GUI message
//   ("LoadStageProgress" for progress type 2, else "LoadProgress"; text; v / 128; -1; -1)
// to the GUI manager's external-message receiver (progress type 0 sends none). Every report then
// pumps one window message, so the window stays responsive. RegSignal_EndProgress sends
// "EndProgress" the same way.
//
// Race events reach the compiled script program: "SendSoundEvent" (event, value),
// "SendInRaceEvent" or "SendInRaceEventClientOnly" (11 integers, -1 past the record's count),
// "SendSprintEvent" and "SendLandmarkEvent" (4 integers), "NotifyRaceWaitingToStop" (1 integer).
// Without a script program the call reports "no program compiled for function %s".
//
// Game_CProgressForwarder connects the listeners for the game object while it exists.
#include "foundation/regsignal.h"

#include <cstdint>
#include <functional>
#include <vector>

class Net_CMessage;

// What the progress needs of the game object and the GUI. Empty members: no receiver (reported
// when a message is due), no window, the compiled script program of the process.
struct Game_SProgressHooks
{
    std::function<int32_t()> m_fnGetProgressType;
    std::function<void(const Net_CMessage&)> m_fnSendExternMessage;
    std::function<void()> m_fnPumpOneWindowMessage;
    std::function<void(const char* _szFunction, const std::vector<int32_t>& _aiArguments)> m_fnCallScript;
};

inline constexpr int32_t GAME_INRACE_EVENT_VALUES = 11;

// The 129-step value of a report (0..128).
int32_t Game_GetLoadProgressValue(int32_t _iIndex, int32_t _iCount, float _fFrom, float _fTo);
// The last value sent (-1 before the first); the reset hook restores -1.
int32_t Game_GetLastLoadProgressValue();
void Game_ResetLoadProgressForTests();

void Game_Dadider_OnLoadProgress(const Game_SProgressHooks& _oHooks, int32_t _iIndex, int32_t _iCount, float _fFrom,
                                 float _fTo, const char* _szText);
void Game_Dadider_OnEndProgress(const Game_SProgressHooks& _oHooks);
void Game_Dadider_SendSoundEvent(const Game_SProgressHooks& _oHooks, int32_t _iEvent, int32_t _iValue);
// The record's first values (at most 11 are sent), -1 for the positions beyond its count.
void Game_Dadider_SendInRaceEvent(const Game_SProgressHooks& _oHooks, const int32_t* _piValues, int32_t _iCount,
                                  bool _bClientOnly);
void Game_Dadider_SendSprintEvent(const Game_SProgressHooks& _oHooks, int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4);
void Game_Dadider_SendLandmarkEvent(const Game_SProgressHooks& _oHooks, int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4);
void Game_Dadider_OnRaceWaitingToStop(const Game_SProgressHooks& _oHooks, int32_t _iValue);

// The listeners of the progress and race-event signals, connected while the object exists.
class Game_CProgressForwarder
{
public:
    explicit Game_CProgressForwarder(Game_SProgressHooks _oHooks);
    Game_CProgressForwarder(const Game_CProgressForwarder&) = delete;
    Game_CProgressForwarder& operator=(const Game_CProgressForwarder&) = delete;

private:
    void OnLoadProgress(int32_t _iIndex, int32_t _iCount, float _fFrom, float _fTo, const char* _szText);
    void OnEndProgress();
    void OnSoundEvent(int32_t _iEvent, int32_t _iValue);
    void OnSprintEvent(int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4);
    void OnLandmarkEvent(int32_t _i1, int32_t _i2, int32_t _i3, int32_t _i4);
    void OnRaceWaitingToStop(int32_t _iValue);

    Game_SProgressHooks m_oHooks;
    RegSignal_LoadProgress::Connection m_oLoadProgressSlot;
    RegSignal_EndProgress::Connection m_oEndProgressSlot;
    RegSignal_SendSoundEvent::Connection m_oSoundSlot;
    RegSignal_SendSprintEvent::Connection m_oSprintSlot;
    RegSignal_SendLandmarkEvent::Connection m_oLandmarkSlot;
    RegSignal_NotifyRaceWaitingToStop::Connection m_oWaitingToStopSlot;
};
