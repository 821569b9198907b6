#pragma once
// The Young Riders process ("Young Riders"): the new riders of the world and the reserve (U23)
// teams.
//
// New riders: about 500 per season, spread over the regions of STA_region by their young-riders
// weight, each with a first and last name of his region (STA_firstname / STA_lastname of the
// local database, or those of region id / 100), a rider type and level drawn from the region's
// percents and the level table, a birth date 19..22 years before the season, and no team
// (DYN_team_LOOSER_TEAM). They are created for the current season when a career starts (before
// the team is chosen) and for the next season at every inter-season. Their characteristics come
// from the rider-type files through the Random Init process's signals: the current value from
// the "basecaracs" section by age and level, the maximum from "potentialmax" by level (a
// characteristic the generator lacks is left as it is), both written to the rider's value and
// maximum columns and to the characteristic manager's value and potential columns; then their
// weather preferences. At the inter-season the new riders are also registered with the fitness,
// satisfaction and training processes of the running game.
//
// Year turn: free riders below level 3 retire; free riders of level 3 or 4 with a chance of 5 %
// rising by 1 % a year from age 24 to 15 % (DYN_cyclist_value_b_retiring).
//
// Reserve teams (DYN_u23_link): at every inter-season each link that asks for it recruits free
// young riders up to its target size, best score first (contracts for next season through the
// Contracts process, salary 1000, one season); on the day of the InterSeason event (career
// only) the reserve teams of the main teams below the second-division places are closed (their
// team, sponsor, sponsor localities, equipment, brand contracts, offers and contracts go, the
// riders become free) and the player hears about his own. CloseUserReserveTeam is the script
// function "GameManager_CloseReserveTeam".
//
// Every draw comes from the shared generator; the names are put in a random order by it too.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class GM2_CGameProcess_YoungRiders : public GM2_CGameProcess
{
public:
    static constexpr int32_t s_iRidersPerSeason = 500;
    // A new rider: id and key (rider type x 10 + level).
    using NewRider = std::pair<int32_t, float>;
    // Reserve candidates by score, ascending.
    using Candidates = std::multimap<float, int32_t>;

    explicit GM2_CGameProcess_YoungRiders(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_YoungRiders() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;

    // ---- Turn handlers ----------------------------------------------------------------------
    void m_fn_vOnInitBeforeTeamSelected() { m_fn_vGenerateYoungRiders(true); }
    void m_fn_vOnInterSeason();
    void m_fn_vOnYearTurn(Timer_CTime*) { m_fn_vRetireFreeRiders(); }
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);

    // ---- New riders -----------------------------------------------------------------------------
    // The new riders made (ids in creation order).
    std::vector<int32_t> m_fn_vGenerateYoungRiders(bool _bCareerStart);
    void m_fn_vGenerateCaracs(std::vector<NewRider> _vRiders, int32_t _iNumRegions);
    void m_fn_vRetireFreeRiders();

    // The draws of a new rider, from draws in [0, 100].
    static int32_t s_fn_iRiderTypeFromDraw(const float (&_afPercents)[7], float _fDraw);
    static int32_t s_fn_iLevelFromDraw(float _fDraw);
    static int32_t s_fn_iBirthOffsetFromDraw(float _fDraw);
    // The riders of a region of weight w out of a total weight.
    static int32_t s_fn_iRegionCount(int32_t _iWeight, int32_t _iTotal);
    // The retirement chance of a free rider of level 3 or 4 at an age.
    static float s_fn_fRetireChance(int32_t _iAge);

    // ---- Reserve teams (gm2_cgameprocess_youngriders_reserve.cpp) ----------------------------
    void m_fn_vFillReserveTeams();
    void m_fn_vFillReserveTeam(int32_t _iLink);
    static void s_fn_vSelectReserveCandidates(DBS_CDatabase* _poDatabase, Candidates& _rmapOut, int32_t _iLink,
                                              int32_t _iYear);
    // The score of a candidate from his draws and the link's preferences.
    static float s_fn_fCandidateScore(float _fBestDraw, bool _bPreferredType, int32_t _iMode, bool _bSponsorRegion,
                                      bool _bTeamCountry);
    void m_fn_vCloseReserveTeam(int32_t _iLink, bool _bLast);
    // "GameManager_CloseReserveTeam": the player's reserve team, closed at once.
    void m_fn_vCloseUserReserveTeam();
    // The link whose main team is the team; -1 when there is none.
    static int32_t s_fn_iGetLinkOfMainTeam(DBS_CDatabase* _poDatabase, int32_t _iTeam);

private:
    void SendReserveNews(int32_t _iSubject, int32_t _iBody, bool _bQuestion);
};
