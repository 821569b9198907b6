#pragma once
// The world championships (races 175 and 248, UCI classes 20 and 21), entered by national teams.
//
// Preselection of a nation for a race (s_fn_vPreselectNation): the nation's riders (region ->
// country -> national team) are ranked by the criterion of the race's class and first-stage
// relief; from the best, each rider in state 0 (DYN_cyclist_value_i_wc_state_class20/21) is asked
// (RegSignal_WCCyclistAcceptPreselect: 4 accepts, else 1 refuses and the window widens by one);
// riders in states 2, 3, 4 count without being asked, others are passed over; the player's own
// rider is always taken. Stops at min(riders ranked, places x 1.5 + 0.5, or the places with the
// final flag). The national team is entered (state 3) and the roster stored with its row.
//
// The process "Choose WorldChampionship" (career and pro cyclist) runs the season's cycle on its
// day turn: 30 January reset of the states and the player's national team (career), 1 July and
// the last stage of race 18 news, 31 August the preselection of every nation. It answers
// RegSignal_WCCyclistAcceptPreselect, WCCyclistAnswer, GetNationalTeamState, GetNationalTeamDate.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <optional>

class DBS_CDatabase;

class GM2_CGameProcess_ChooseWorldChampionship : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_ChooseWorldChampionship(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_ChooseWorldChampionship() override;

    static int32_t s_fn_iGetNumPreselection(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam, int32_t _iRaceId, int32_t _bFinal);
    static void s_fn_vPreselectNation(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam, int32_t _iRaceId, int32_t _bFinal);
    // The ranking criterion of a rider for a world championship of the class and relief; nothing
    // for a class-20 race of another relief or another class.
    static std::optional<float> s_fn_fGetCriterion(int32_t _iUCIClass, int32_t _iRelief, int32_t _iRider);

    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    void m_fn_vChooseUserNationalTeam(const Timer_CTime& _oDate);
    void m_fn_vPreselectAllNations();
    int32_t m_fn_bCyclistAcceptPreselect(int32_t _iRider, int32_t _iRaceId);
    int32_t m_fn_iGetCyclistAnswerText(int32_t _iAnswer);
    int32_t m_fn_iGetNationalTeamState();
    int32_t m_fn_iGetNationalTeamStateAt(int64_t _iTime);
    RegSignalTime m_fn_iGetNationalTeamDate(int32_t _iKind);

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

private:
    void SendNews(int32_t _iObject, int32_t _iBody);

    RegSignal_WCCyclistAcceptPreselect::Connection m_oOnAcceptPreselect;
    RegSignal_WCCyclistAnswer::Connection m_oOnCyclistAnswer;
    RegSignal_GetNationalTeamState::Connection m_oOnGetNationalTeamState;
    RegSignal_GetNationalTeamDate::Connection m_oOnGetNationalTeamDate;
};
