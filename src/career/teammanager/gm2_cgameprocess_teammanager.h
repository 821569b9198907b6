#pragma once
// The Team Manager process ("Team Manager"): how strong every team and national team is. It
// keeps a squad evaluation (gm2_csquadeval.h) per team (DYN_cyclist_fkIDteam) and per national
// team (STA_country_fkIDnational_team of the rider's region's country), rebuilt from the riders'
// rider-type scores on the month turn, before the team is chosen and on demand, and writes the
// team values (DYN_team / DYN_national_team squad value). In the multiplayer game it also packs
// the team classes of every team into DYN_team_fkIDcalendar1.
//
// Turns: init before team selected (rebuild; multiplayer: team classes), init (career: maps
// emptied; pro cyclist: national team and welcome news), month turn (rebuild), year turn (maps
// emptied), inter-season (team regions rebuilt). The sponsor localities of every team are kept
// from construction (career and pro cyclist) and answer RegSignal_GetRegionInterest.
// Divisions: every day turn values each team by its riders under contract after this year and
// projects its division (DYN_team_fkIDdivision_next); the career's init presents the player's
// division; the inter-season saves the season's division and value, places the teams of
// divisions 10..12 by next-season value (each keeps its number of teams) and sends the standings
// news. The player's development team is created, configured and charged here too.
//
// The rider-type scores come from the fitness process's characteristic managers (the manager's
// fitness process, found on the first rebuild), or from SetRiderScoresSource; without either the
// rebuild has no riders, leaves the team values alone and says so in the log once.
#include "career/teammanager/gm2_csquadeval.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Answered by the Team Manager: how much a team's sponsor cares about a locality.
TWK_REGSIGNAL(GetRegionInterest, float, int32_t, int32_t) // team, locality
// Answered by the Team Manager: the value of a team's riders (development teams).
TWK_REGSIGNAL(ComputeTeamRiderValue, float, int32_t) // team

class GM2_CGameProcess_TeamManager : public GM2_CGameProcess
{
public:
    // Rider id -> (rider type -> score), in ascending rider id.
    using RiderScores = std::map<int32_t, std::map<int32_t, float>>;

    explicit GM2_CGameProcess_TeamManager(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_TeamManager() override;

    void SetRiderScoresSource(std::function<RiderScores()> _fnSource) { m_fnRiderScores = std::move(_fnSource); }

    void m_fn_vRebuild();
    const GM2_CSquadEval* m_fn_poGetSquadEval(int32_t _iTeam) const;
    int32_t m_fn_iGetBestRider(int32_t _iTeam, int32_t _iPosition, bool _bNational);
    float m_fn_fGetTeamTypeEvaluation(int32_t _iTeam, int32_t _iType, bool _bNational);
    int32_t m_fn_iGetRelativeLevelInTeam(float _fValue, int32_t _iTeam, int32_t _iType) const;
    int32_t m_fn_iGetNumRiders(int32_t _iTeam) const;
    void m_fn_vComputeTeamClasses();
    int32_t m_fn_iGetTeamClass(int32_t _iType, int32_t _iTeam) const;

    // Team regions and the pro cyclist's team choice (gm2_cgameprocess_teammanager_regions.cpp).
    void m_fn_vBuildTeamRegions();
    float m_fn_fGetRegionInterest(int32_t _iTeam, int32_t _iLocality);
    int32_t m_fn_iGetSponsorRegionValue(int32_t _iSponsor, int32_t _iLocality);
    int32_t m_fn_iChooseProCyclistTeam(int32_t _iLocality, int32_t _iFirst, int32_t _iSecond);
    std::string m_fn_szGetProCyclistTeamChoice(int32_t _iLocality);
    const std::map<int32_t, std::map<int32_t, int32_t>>& GetTeamRegions() const { return m_mapTeamRegions; }

    // Divisions and next-season values (gm2_cgameprocess_teammanager_divisions.cpp).
    float m_fn_fComputeNextSeasonValue(int32_t _iTeam);
    int32_t m_fn_iUpdateNextSeason();
    int32_t m_fn_iAssignDivisions(int32_t _iColumn);
    void m_fn_vSaveLastSeason();
    int32_t m_fn_iGetRankedLowerDivisionTeams(std::vector<std::pair<int32_t, float>>& _rvOut, int32_t _iExcluded1,
                                              int32_t _iExcluded2);
    // (5 r0 + 4 r1 + 3 r2 + 2 r3 + r4) / 15 over the five best ratings (missing ones count 0).
    static float TopFiveValue(std::vector<float> _vRatings);
    // The same weights over the first five DYN_cyclist rows of a database subset in its current
    // sort order, as they are (the script function GameManager_ComputeTeamValue); null: 0.
    static float ComputeTopFiveValue(DBS_CDatabase* _poSubset);
    // The first "MarketOpening" event's day at 12:00 in the career-like modes, else today.
    Timer_CTime m_fn_oGetMarketOpeningDate();

    // Development teams (gm2_cgameprocess_teammanager_devteam.cpp): the player's under-23 team
    // in division 20 with its own sponsor, tied to his team by a DYN_u23_link row. Creation
    // answers 0 or the text id of the refusal (1647 name taken, 1648 length not 4..20 bytes,
    // 3075 no money); the settings recruit at once at scope x scope x 200 a rider (finance kind
    // 1649); every month the player's development team books a line of kind 1644 that is never
    // an income: min(0, 500 (10 - n - 10 floor(n / 5))) with n its exact number of riders.
    int32_t m_fn_iCreateDevTeam(const std::string& _sName, int32_t _iRegion);
    int32_t m_fn_iCheckDevTeamName(const std::string& _sName);
    void m_fn_vSetDevTeamConfig(bool _bRecruitNow, int32_t _iRiders, int32_t _iScope, int32_t _iRiderType,
                                int32_t _iAutoRecruit);
    void m_fn_vChargeDevTeam(int32_t _iU23Team);
    static int32_t s_fn_iDevTeamMonthlyAmount(int32_t _iNumRiders);
    // The value of a team's riders (top five ratings), stored as its squad value; also the
    // answer of RegSignal_ComputeTeamRiderValue.
    float m_fn_fComputeTeamRiderValue(int32_t _iTeam);

    void OnInterSeason()
    {
        OnInterSeasonDivisions();
        m_fn_vBuildTeamRegions();
    }
    void OnProCyclistInit();
    void OnInitBeforeTeamSelected();
    void OnInit();
    // Next-season values every day; the inter-season preview on the market-opening day.
    void OnDayTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);

    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;

private:
    void Clear();
    std::map<int32_t, float> NextSeasonValues();
    std::string DivisionName(int32_t _iDivision) const;
    void OnInterSeasonDivisions();
    void SendMarketOpeningNews();
    static float WeightedTopFive(const std::vector<float>& _vRatings);
    void OnCareerInitDivisions();
    RiderScores FitnessScores() const;
    bool HasFitness() const;
    const GM2_CSquadEval* Find(int32_t _iTeam, bool _bNational) const;
    int32_t NumTypes() const;

    // Either init handler, by mode: the career's or the pro cyclist's.
    void OnInitOfMode();

    std::map<int32_t, std::map<int32_t, int32_t>> m_mapTeamRegions; // team -> locality -> sponsor row
    RegSignal_GetRegionInterest::Connection m_oSlotGetRegionInterest;
    RegSignal_ComputeTeamRiderValue::Connection m_oSlotComputeTeamRiderValue;
    std::map<int32_t, GM2_CSquadEval> m_mapBestRiders;
    std::map<int32_t, GM2_CSquadEval> m_mapBestNationalRiders;
    std::function<RiderScores()> m_fnRiderScores;
    bool m_bReportedNoSource = false;
};
