#pragma once
// The process "Find Leader Types": gives riders their leader type (DYN_cyclist_fkIDtype_leader,
// a key of STA_type_leader) for the season.
//
// Every rider of the database is ranked in five criteria (mountain, hill, hill-and-time-trial,
// cobbles, sprint; common services' GetLeaderTypeScore). Riders of division-10 teams or rated
// 75 or more take the type of the first criterion, in the order of their ranks, in which they
// rank below its quota (criterion 0: a climber type 15, 16 or 17 by rank, age, race list and
// country); division-10 riders who qualify nowhere get 25 or 26 by their best criterion; the
// others get 28 when they rank below 100 in sprint, else a national type 29..32 or 33.
//
// Runs before the team is chosen (riders who have a type keep it) and at every inter-season
// (every type computed again). Writes DYN_cyclist_fkIDtype_leader only; missing rows read 0.
// Draws come from the shared generator.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <functional>

class GM2_CGameProcess_FindLeaderTypes : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_FindLeaderTypes(GM2_CAbstractGameManager* _poManager);

    void m_fn_vFindLeaderTypes(bool _bReset);
    // 16, 15 or 17 for a rider ranked _iRank (below 40) in criterion 0.
    int32_t m_fn_iChooseClimberType(int32_t _iRider, int32_t _iRank);
    // Rating above the threshold and the characteristic column's value above 68.
    bool m_fn_bIsNationalLeader(int32_t _iRider, float _fRatingThreshold, int32_t _iColumn);
    // The criterion scores (rider, criterion 0..4); null: the common services' leader-type
    // score over the riders' characteristics.
    using CriterionScore = std::function<float(int32_t _iRider, int32_t _iCriterion)>;
    void SetCriterionScore(CriterionScore _fnScore) { m_fnScore = std::move(_fnScore); }

    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;

private:
    void OnInitBeforeTeamSelected();
    void OnInterSeason();

    CriterionScore m_fnScore;
};
