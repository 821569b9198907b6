// The moral triggers of the week and month turns: fatigue (2, 3), time without racing (4), good
// results without a win (15), recent racing without a win (16), teams without a win (17) and the
// monthly race days of each division (20..25). The value they get is the turn's date YYYYMMDD.
#include "career/moral/cmoraltrigger.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/moral/gm2_cgameprocess_moral.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int32_t RIDER_TYPE_SPRINT = 4;

// The stored fatigue (x600, unsigned 16 bits) of a rider's fitness row.
int32_t StoredFatigue(const CMoralTrigger& _oTrigger, int32_t _iCyclist)
{
    return static_cast<uint16_t>(_oTrigger.ReadRow(DYN_cyclist_fitness, DYN_cyclist_fitness_value_i_fatigue, _iCyclist));
}

// The victory rows of the season (a stage won, or a race won on its final stage) and the
// top-10 rows, as row indices of DYN_result_season.
std::vector<int32_t> ResultRows(DBS_CDatabase* _poDatabase, int32_t _iBest)
{
    DBS_CAccessor stageRank(_poDatabase, DYN_result_season_gene_i_rank_stage_time);
    DBS_CAccessor raceRank(_poDatabase, DYN_result_season_gene_i_rank_race_time);
    DBS_CAccessor final(_poDatabase, DYN_result_season_gene_b_isFinalStage);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < stageRank.GetNumRows(); ++row)
    {
        const int32_t s = stageRank.iGet(EROW_Index, row);
        const int32_t r = raceRank.iGet(EROW_Index, row);
        if ((s >= 1 && s <= _iBest) || (final.iGet(EROW_Index, row) == 1 && r >= 1 && r <= _iBest))
            rows.push_back(row);
    }
    return rows;
}

bool Fatigue(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist, bool _bHigh)
{
    DBS_CAccessor fitness(t.Database(), DYN_cyclist_fitness);
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
    {
        if (!t.IsRegular(rider) || !fitness.IsKey(rider))
            continue;
        const float fatigue = static_cast<float>(StoredFatigue(t, rider)) / 600.0f;
        if (_bHigh ? !(fatigue > 80.0f) : !(fatigue > 60.0f && fatigue <= 80.0f))
            continue;
        float factor = t.fGetMoralFactor(rider, 2.0f, 1.0f);
        if (_bHigh)
            factor *= std::max((fatigue - 75.0f) / 5.0f, 1.0f);
        chosen |= t.m_fn_bPickAndGive(rider, _iValue, factor, _iCyclist == 0);
    }
    return chosen;
}

bool Trigger2(CMoralTrigger& t, int32_t v, int32_t c)
{
    return Fatigue(t, v, c, false);
}

bool Trigger3(CMoralTrigger& t, int32_t v, int32_t c)
{
    return Fatigue(t, v, c, true);
}

// Time without racing: the days since the last race (since 1 January without one).
bool Trigger4(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist)
{
    const CDateYMD date = CDateYMD::FromInt(_iValue);
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
    {
        if (!t.IsRegular(rider) || StoredFatigue(t, rider) >= 30000 || t.IsInjuryException(rider))
            continue;
        const CDateYMD from = t.Stats(DYN_cyclist_racestats_fkIDlaststage, rider) <= 0 ? CDateYMD(date.GetYear(), CMonth(1), 1)
                                                                                      : t.LastRaceDate(rider, date);
        chosen |= t.m_fn_bPickAndGive(rider, CDateYMD::DiffInDay(from, date, false), t.fGetMoralFactor(rider, 3.0f, 0.2f),
                                      _iCyclist == 0);
    }
    return chosen;
}

// Many top-10 results and no win.
bool Trigger15(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist)
{
    DBS_CDatabase* db = t.Database();
    const CDateYMD date = CDateYMD::FromInt(_iValue);
    const std::vector<int32_t> top10 = ResultRows(db, 10);
    DBS_CAccessor riderOf(db, DYN_result_season_fkIDcyclist);
    DBS_CAccessor stageRank(db, DYN_result_season_gene_i_rank_stage_time);
    DBS_CAccessor raceRank(db, DYN_result_season_gene_i_rank_race_time);
    DBS_CAccessor final(db, DYN_result_season_gene_b_isFinalStage);
    GM2_CGameProcess_Fitness* fitness = t.Moral()->m_fn_poGetFitness();
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
    {
        if (!t.IsRegular(rider) || t.Stats(DYN_cyclist_racestats_fkIDlaststage, rider) == 0)
            continue;
        const cCaracManager* caracs = nullptr;
        if (fitness)
        {
            const auto it = fitness->GetCaracManagers().find(rider);
            caracs = it == fitness->GetCaracManagers().end() ? nullptr : it->second.get();
        }
        TWK_ASSERT_AS(2, caracs != nullptr, "iter != m_mapCaracManager.end()", "Cyclist not loaded, error");
        if (caracs && caracs->m_fn_iGetBestRiderType() == RIDER_TYPE_SPRINT)
            continue;
        if (fitness && caracs && fitness->m_fn_iGetCyclistSecondaryRiderType(rider) == RIDER_TYPE_SPRINT)
            continue;
        if (t.IsInjuryException(rider) || CDateYMD::DiffInDay(t.LastRaceDate(rider, date), date, false) > 30)
            continue;
        std::vector<int32_t> rows;
        for (int32_t row : top10)
            if (riderOf.iGet(EROW_Index, row) == rider)
                rows.push_back(row);
        const bool won = std::any_of(rows.begin(), rows.end(), [&](int32_t row) {
            return stageRank.iGet(EROW_Index, row) == 1 || raceRank.iGet(EROW_Index, row) == 1;
        });
        if (won)
            continue;
        int32_t podiums = 0, top5 = 0, top10s = 0;
        auto count = [&](int32_t rank) {
            podiums += rank < 4 ? 1 : 0;
            top5 += rank < 6 ? 1 : 0;
            top10s += rank < 11 ? 1 : 0;
        };
        // Every second row of the rider's selection, from the first.
        for (size_t i = 0; i < rows.size(); i += 2)
        {
            count(stageRank.iGet(EROW_Index, rows[i]));
            if (final.iGet(EROW_Index, rows[i]) == 1)
                count(raceRank.iGet(EROW_Index, rows[i]));
        }
        if (podiums >= 2 && top5 >= 3 && top10s >= 5)
            chosen |= t.m_fn_bPickAndGive(rider, 0, 1.0f, _iCyclist == 0);
    }
    return chosen;
}

std::set<int32_t> Winners(DBS_CDatabase* _poDatabase)
{
    std::set<int32_t> riders;
    DBS_CAccessor riderOf(_poDatabase, DYN_result_season_fkIDcyclist);
    for (int32_t row : ResultRows(_poDatabase, 1))
        riders.insert(riderOf.iGet(EROW_Index, row));
    return riders;
}

// Racing in the last 30 days and no win.
bool Trigger16(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist)
{
    static constexpr float s_afRole[7] = {5.0f, 7.0f, 3.0f, 5.0f, 1.0f, 0.5f, 0.2f};
    const CDateYMD date = CDateYMD::FromInt(_iValue);
    const std::set<int32_t> winners = Winners(t.Database());
    bool chosen = false;
    for (int32_t rider : t.Riders(_iCyclist))
    {
        if (!t.IsRegular(rider) || t.Read(DYN_cyclist_fkIDcontract, rider) < 1 ||
            t.Stats(DYN_cyclist_racestats_season_i_nbraces, rider) < 1 || t.IsInjuryException(rider))
            continue;
        if (CDateYMD::DiffInDay(t.LastRaceDate(rider, date), date, false) > 30 || winners.count(rider) != 0)
            continue;
        const int32_t days = std::min(t.Stats(DYN_cyclist_racestats_season_i_nbstages, rider) / 10, 2);
        chosen |= t.m_fn_bPickAndGive(rider, rider, t.fGetContractRoleFactor(rider, s_afRole) * static_cast<float>(days),
                                      _iCyclist == 0);
    }
    return chosen;
}

// Teams without a win: one choice per team, given to its riders under contract.
bool Trigger17(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist)
{
    static constexpr float s_afRole[7] = {3.0f, 3.0f, 2.0f, 2.0f, 1.5f, 1.0f, 1.0f};
    DBS_CDatabase* db = t.Database();
    const CDateYMD date = CDateYMD::FromInt(_iValue);
    std::set<int32_t> winningTeams;
    DBS_CAccessor riderOf(db, DYN_result_season_fkIDcyclist);
    DBS_CAccessor teamOf(db, DYN_result_season_fkIDteam);
    for (int32_t row : ResultRows(db, 1))
    {
        winningTeams.insert(t.Read(DYN_cyclist_fkIDteam, riderOf.iGet(EROW_Index, row)));
        winningTeams.insert(teamOf.iGet(EROW_Index, row));
    }
    DBS_CAccessor teams(db, DYN_team_IDteam);
    const int32_t onlyTeam = _iCyclist > 0 ? t.Read(DYN_cyclist_fkIDteam, _iCyclist) : 0;
    const float months = static_cast<float>(std::min(date.GetMonth() - 1, 5));
    bool chosen = false;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.iGet(EROW_Index, row);
        if ((_iCyclist > 0 && team != onlyTeam) || winningTeams.count(team) != 0)
            continue;
        const CMoralTrigger::SPick pick = t.m_fn_oPickImpact(0);
        if (pick.m_iImpact == 0)
            continue;
        chosen = true;
        if (_iCyclist > 0)
            continue;
        for (int32_t rider : t.Riders(0))
            if (t.Read(DYN_cyclist_fkIDteam, rider) == team && t.Read(DYN_cyclist_fkIDcontract, rider) >= 1)
                t.m_fn_vGive(rider, pick, t.fGetContractRoleFactor(rider, s_afRole) * months);
    }
    return chosen;
}

// Race days against availability, riders of one division: the value is their race days.
bool RaceDays(CMoralTrigger& t, int32_t _iValue, int32_t _iCyclist, int32_t _iDivision)
{
    if (_iCyclist > 0)
        return true;
    const CDateYMD date = CDateYMD::FromInt(_iValue);
    const float days = static_cast<float>(CDateYMD::DiffInDay(CDateYMD(date.GetYear(), CMonth(1), 1), date, false));
    const int32_t limit = static_cast<int32_t>(days * 0.2f);
    // Riders with race statistics only (the joined rows): the impacts' end tests read them.
    DBS_CAccessor stats(t.Database(), DYN_cyclist_racestats);
    for (int32_t rider : t.Riders(0))
        if (t.Division(rider) == _iDivision && stats.IsKey(rider) && t.Stats(DYN_cyclist_racestats_season_i_indispo, rider) < limit)
            t.m_fn_bPickAndGive(rider, t.Stats(DYN_cyclist_racestats_season_i_nbstages, rider), 1.0f, true);
    return true;
}

template <int32_t DIVISION>
bool TriggerRaceDays(CMoralTrigger& t, int32_t v, int32_t c)
{
    return RaceDays(t, v, c, DIVISION);
}
} // namespace

CMoralTrigger::FnEvaluate MoralTrigger_SeasonKind(int32_t _iID)
{
    switch (_iID)
    {
    case 2: return &Trigger2;
    case 3: return &Trigger3;
    case 4: return &Trigger4;
    case 15: return &Trigger15;
    case 16: return &Trigger16;
    case 17: return &Trigger17;
    case 20:
    case 21: return &TriggerRaceDays<10>;
    case 22:
    case 23: return &TriggerRaceDays<11>;
    case 24:
    case 25: return &TriggerRaceDays<12>;
    default: return nullptr;
    }
}
