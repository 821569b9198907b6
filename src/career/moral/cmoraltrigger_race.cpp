// The moral triggers of races: at the first stage of race R (value R), riders entered in or left
// out of a race of their list (5, 6), first grand tours (7), home country and region (8..11),
// race 18's riders aged 30 or more (12), the race level (13, 14); at the end of stage S (value
// S), stage and race winners (18) and good stage results (19).
#include "career/moral/cmoraltrigger.h"

#include "career/moral/gm2_cgameprocess_moral.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cdateymd.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "manager/cyclisttools_results.h"

#include <set>

namespace
{
constexpr int32_t RACE_OF_VETERANS = 18;

bool InRaceList(const CMoralTrigger& t, int32_t _iCyclist, int32_t _iRace)
{
    DBS_CAccessor list(t.Database(), DYN_cyclist_value_ilist_races);
    const int32_t size = list.GetListSize(EROW_Key, _iCyclist);
    for (int32_t i = 0; i < size; ++i)
        if (list.iListGet(EROW_Key, _iCyclist, i) == _iRace)
            return true;
    return false;
}

// Regular riders under contract entered in the race.
std::vector<int32_t> Entrants(const CMoralTrigger& t, int32_t _iRace)
{
    std::vector<int32_t> riders;
    for (int32_t rider : t.Riders(0))
        if (t.IsRegular(rider) && t.Read(DYN_cyclist_fkIDcontract, rider) >= 1 && t.Read(DYN_cyclist_fkIDrace, rider) == _iRace)
            riders.push_back(rider);
    return riders;
}

int32_t HomeValue(const CMoralTrigger& t, int32_t _iCyclist, int32_t _iRace)
{
    const int32_t country = t.Read(STA_region_fkIDcountry, t.Read(DYN_cyclist_fkIDregion, _iCyclist));
    return country == t.Read(STA_race_fkIDcountry, _iRace) ? 1 : 0;
}

bool IsGrandTourClass(int32_t _iClass)
{
    return _iClass == 1 || _iClass == 2;
}

// Entered in a race of his list.
bool Trigger5(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist)
{
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
        if (t.IsRegular(rider) && t.Read(DYN_cyclist_fkIDrace, rider) == _iRace && InRaceList(t, rider, _iRace))
            chosen |= t.m_fn_bPickAndGive(rider, 0, 1.0f, _iCyclist == 0);
    return chosen;
}

// Left out of a race of his list that his team rides.
bool Trigger6(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist)
{
    DBS_CDatabase* db = t.Database();
    std::set<int32_t> teams;
    DBS_CAccessor races(db, DYN_team_race_fkIDrace);
    DBS_CAccessor teamOf(db, DYN_team_race_fkIDteam);
    DBS_CAccessor statusOf(db, DYN_team_race_fkIDrace_status);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRace &&
            t.ReadRow(STA_team_race_status, STA_team_race_status_value_b_participating, statusOf.iGet(EROW_Index, row)) == 1)
            teams.insert(teamOf.iGet(EROW_Index, row));
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
    {
        if (!t.IsRegular(rider) || t.Read(DYN_cyclist_fkIDrace, rider) == _iRace || !InRaceList(t, rider, _iRace) ||
            teams.count(t.Read(DYN_cyclist_fkIDteam, rider)) == 0)
            continue;
        chosen |= t.m_fn_bPickAndGive(rider, 0, t.fGetMoralFactor(rider, 2.0f, 0.5f), _iCyclist == 0);
    }
    return chosen;
}

// A first grand tour.
bool Trigger7(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist)
{
    if (_iCyclist > 0)
        return true;
    if (!IsGrandTourClass(t.Read(STA_race_fkIDUCI_class, _iRace)))
        return false;
    DBS_CAccessor stats(t.Database(), DYN_cyclist_racestats);
    for (int32_t row = 0; row < stats.GetNumRows(); ++row)
    {
        const int32_t rider = stats.GetRow(row, EROW_Index, EROW_Key);
        if (!t.IsRegular(rider) || t.Read(DYN_cyclist_fkIDrace, rider) != _iRace)
            continue;
        if (t.Stats(DYN_cyclist_racestats_career_i_nb_gvx, rider) != 0 || t.Stats(DYN_cyclist_racestats_career_i_nb_giro, rider) != 0 ||
            t.Stats(DYN_cyclist_racestats_career_i_nb_vuelta, rider) != 0)
            continue;
        t.m_fn_bPickAndGive(rider, 0, 1.0f, true);
    }
    return true;
}

// Home country and region (8..11): which race passes, which entrants count.
bool HomeRace(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist, int32_t _iKind)
{
    static constexpr float s_afRole[7] = {0.5f, 0.5f, 1.0f, 1.0f, 3.0f, 5.0f, 7.0f};
    if (_iCyclist > 0)
        return _iKind != 8;
    const int32_t uciClass = t.Read(STA_race_fkIDUCI_class, _iRace);
    const int32_t iconic = t.Read(STA_race_fkID_iconic_region, _iRace);
    const bool passes = _iKind == 8    ? IsGrandTourClass(uciClass)
                        : _iKind == 9  ? uciClass == 6
                        : _iKind == 10 ? t.Read(STA_race_gene_b_national_tour, _iRace) == 1 && !IsGrandTourClass(uciClass)
                                       : iconic >= 1;
    if (!passes)
        return false;
    for (int32_t rider : Entrants(t, _iRace))
    {
        const int32_t home = HomeValue(t, rider, _iRace);
        if ((_iKind == 10 && home != 1) || (_iKind == 11 && t.Read(DYN_cyclist_fkIDregion, rider) != iconic))
            continue;
        t.m_fn_bPickAndGive(rider, home, t.fGetContractRoleFactor(rider, s_afRole) * (t.Division(rider) == 10 ? 0.5f : 3.0f), true);
    }
    return true;
}

template <int32_t KIND>
bool TriggerHome(CMoralTrigger& t, int32_t r, int32_t c)
{
    return HomeRace(t, r, c, KIND);
}

// Race 18: riders aged 30 or more whose team has a rider result in a grand tour class race.
bool Trigger12(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist)
{
    static constexpr float s_afRole[7] = {5.0f, 5.0f, 3.0f, 3.0f, 5.0f, 1.5f, 1.0f};
    if (_iRace != RACE_OF_VETERANS)
        return false;
    if (_iCyclist > 0)
        return true;
    const int32_t year = RegSignal_GetCurrentDateYMD::Fire().GetYear() - 30;
    const int32_t born = CDateYMD::CheckDate(year, 1, 1, false) ? CDateYMD::ToInt(year, 1, 1) : CDateYMD::DEFAULT_INT;
    std::set<int32_t> teams;
    DBS_CAccessor riderOf(t.Database(), DYN_result_season_fkIDcyclist);
    DBS_CAccessor stageOf(t.Database(), DYN_result_season_fkIDstage);
    for (int32_t row = 0; row < riderOf.GetNumRows(); ++row)
    {
        const int32_t rider = riderOf.iGet(EROW_Index, row);
        if (rider != 0 && IsGrandTourClass(t.Read(STA_race_fkIDUCI_class, t.Read(STA_stage_fkIDrace, stageOf.iGet(EROW_Index, row)))))
            teams.insert(t.Read(DYN_cyclist_fkIDteam, rider));
    }
    for (int32_t rider : Entrants(t, _iRace))
    {
        if (t.Read(DYN_cyclist_gene_i_birthdate, rider) > born || teams.count(t.Read(DYN_cyclist_fkIDteam, rider)) == 0)
            continue;
        const int32_t division = t.Division(rider);
        const float factor = Math_fLerp(Math_fLinearStepInt(division, 70, 80), 0.5f, 1.0f) * t.fGetContractRoleFactor(rider, s_afRole);
        t.m_fn_bPickAndGive(rider, division, factor, true);
    }
    return true;
}

// The race level: above 3 (13) or 2 and below (14).
bool RaceLevel(CMoralTrigger& t, int32_t _iRace, int32_t _iCyclist, bool _bHigh)
{
    static constexpr float s_afHigh[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 2.0f};
    static constexpr float s_afLow[7] = {3.0f, 3.0f, 2.0f, 2.0f, 1.5f, 1.0f, 1.0f};
    if (_iCyclist > 0)
        return true;
    const int32_t level = t.Read(STA_race_value_i_level, _iRace);
    if (_bHigh ? level <= 3 : level > 2)
        return false;
    for (int32_t rider : Entrants(t, _iRace))
    {
        const int32_t division = t.Division(rider);
        const float factor = _bHigh ? t.fGetContractRoleFactor(rider, s_afHigh) * (division == 10 ? 1.0f : division == 11 ? 2.0f : 3.0f) *
                                          static_cast<float>(level - 3)
                                    : t.fGetContractRoleFactor(rider, s_afLow) * (division == 10 ? 2.0f : 1.0f) *
                                          static_cast<float>(3 - level);
        t.m_fn_bPickAndGive(rider, 0, factor, true);
    }
    return true;
}

bool Trigger13(CMoralTrigger& t, int32_t r, int32_t c)
{
    return RaceLevel(t, r, c, true);
}

bool Trigger14(CMoralTrigger& t, int32_t r, int32_t c)
{
    return RaceLevel(t, r, c, false);
}

// Stage winners, and the race winner at its last stage: one choice per rider row.
bool Trigger18(CMoralTrigger& t, int32_t _iStage, int32_t _iCyclist)
{
    if (_iCyclist > 0)
        return true;
    const int32_t race = t.Read(STA_stage_fkIDrace, _iStage);
    const bool last = t.Read(STA_race_fkIDlast_stage, race) == _iStage;
    const int32_t uciClass = t.Read(STA_race_fkIDUCI_class, race);
    DBS_CDatabase* db = t.Database();
    DBS_CAccessor stageOf(db, DYN_result_season_fkIDstage);
    DBS_CAccessor riderOf(db, DYN_result_season_fkIDcyclist);
    DBS_CAccessor teamOf(db, DYN_result_season_fkIDteam);
    DBS_CAccessor stageRank(db, DYN_result_season_gene_i_rank_stage_time);
    DBS_CAccessor raceRank(db, DYN_result_season_gene_i_rank_race_time);
    for (int32_t row = 0; row < stageOf.GetNumRows(); ++row)
    {
        if (stageOf.iGet(EROW_Index, row) != _iStage || teamOf.iGet(EROW_Index, row) != 0)
            continue;
        if (stageRank.iGet(EROW_Index, row) == 1 || (last && raceRank.iGet(EROW_Index, row) == 1))
            t.m_fn_bPickAndGive(riderOf.iGet(EROW_Index, row), uciClass, 1.0f, true);
    }
    return true;
}

// Good stage results (team rows have no rider and get nothing).
bool Trigger19(CMoralTrigger& t, int32_t _iStage, int32_t _iCyclist)
{
    if (_iCyclist > 0)
        return true;
    DBS_CAccessor stageOf(t.Database(), DYN_result_season_fkIDstage);
    DBS_CAccessor riderOf(t.Database(), DYN_result_season_fkIDcyclist);
    DBS_CAccessor teamOf(t.Database(), DYN_result_season_fkIDteam);
    for (int32_t row = 0; row < stageOf.GetNumRows(); ++row)
    {
        if (stageOf.iGet(EROW_Index, row) != _iStage || teamOf.iGet(EROW_Index, row) != 0)
            continue;
        const int32_t rider = riderOf.iGet(EROW_Index, row);
        if (rider != 0 && bStageRankGoodResultOfRow(rider, _iStage, row))
            t.m_fn_bPickAndGive(rider, 0, 1.0f, true);
    }
    return true;
}
} // namespace

CMoralTrigger::FnEvaluate MoralTrigger_RaceKind(int32_t _iID)
{
    switch (_iID)
    {
    case 5: return &Trigger5;
    case 6: return &Trigger6;
    case 7: return &Trigger7;
    case 8: return &TriggerHome<8>;
    case 9: return &TriggerHome<9>;
    case 10: return &TriggerHome<10>;
    case 11: return &TriggerHome<11>;
    case 12: return &Trigger12;
    case 13: return &Trigger13;
    case 14: return &Trigger14;
    case 18: return &Trigger18;
    case 19: return &Trigger19;
    default: return nullptr;
    }
}
