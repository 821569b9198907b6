#include "roster_invariants.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gametools.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace twkrosters
{
namespace
{
struct SEntry
{
    int32_t m_iKey, m_iTeam, m_iRace;
    int64_t m_i64Begin, m_i64End;
    std::vector<int32_t> m_aiRiders;
};

int64_t StageDate(DBS_CDatabase* _poDatabase, int32_t _iRace, int32_t _iColumn)
{
    const int32_t stage = DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iRace);
    return Timer_CTime::FromCell(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
}

std::vector<SEntry> CommittedRosters(DBS_CDatabase* _poDatabase)
{
    std::vector<SEntry> entries;
    DBS_CAccessor teams(_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor riders(_poDatabase, DYN_team_race_ilist_fkIDcyclist);
    DBS_CAccessor participation(_poDatabase, STA_invitation_state_value_i_participation);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (participation.iGet(EROW_Key, states.iGet(EROW_Index, row)) != 1)
            continue;
        SEntry entry{teams.GetRow(row, EROW_Index, EROW_Key), teams.iGet(EROW_Index, row), races.iGet(EROW_Index, row), 0, 0, {}};
        entry.m_i64Begin = StageDate(_poDatabase, entry.m_iRace, STA_race_fkIDfirst_stage);
        entry.m_i64End = StageDate(_poDatabase, entry.m_iRace, STA_race_fkIDlast_stage);
        for (int32_t i = 0; i < riders.GetListSize(EROW_Index, row); ++i)
            entry.m_aiRiders.push_back(riders.iListGet(EROW_Index, row, i));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string RaceName(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    return String_Printf("race %d (%s)", _iRace, DBS_CAccessor(_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace));
}
}

std::vector<std::string> CheckRosterSizesAndOverlaps(DBS_CDatabase* _poDatabase, const SRosterCheck& _oCheck)
{
    std::vector<std::string> findings;
    const std::vector<SEntry> entries = CommittedRosters(_poDatabase);
    std::map<int32_t, std::vector<const SEntry*>> byRider;
    std::map<int32_t, int32_t> teamSize;
    DBS_CAccessor riderTeam(_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < riderTeam.GetNumRows(); ++row)
        ++teamSize[riderTeam.iGet(EROW_Index, row)];
    for (const SEntry& entry : entries)
    {
        for (int32_t rider : entry.m_aiRiders)
            byRider[rider].push_back(&entry);
        if (entry.m_i64Begin < _oCheck.m_i64From || (_oCheck.m_i64Until != 0 && entry.m_i64Begin >= _oCheck.m_i64Until))
            continue;
        const int32_t size = static_cast<int32_t>(entry.m_aiRiders.size());
        // A world championship takes each nation's starters instead.
        const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, entry.m_iRace);
        const int32_t maximum = uciClass == 20 || uciClass == 21 ? GetNumTitulaires(_poDatabase, entry.m_iTeam, entry.m_iRace)
                                                                 : Tools_iGetRaceCyclistByTeam(_poDatabase, entry.m_iRace, 1);
        const int32_t minimum = Tools_iGetRaceCyclistByTeam(_poDatabase, entry.m_iRace, 0);
        if (size > maximum)
            findings.push_back(String_Printf("team %d holds %d riders in %s (maximum %d)", entry.m_iTeam, size,
                                             RaceName(_poDatabase, entry.m_iRace).c_str(), maximum));
        if (_oCheck.m_bMinimum && entry.m_iTeam != _oCheck.m_iUserTeam && size < minimum &&
            teamSize[entry.m_iTeam] >= 2 * maximum)
            findings.push_back(String_Printf("team %d (%d riders) holds %d riders in %s (minimum %d)", entry.m_iTeam,
                                             teamSize[entry.m_iTeam], size, RaceName(_poDatabase, entry.m_iRace).c_str(), minimum));
    }
    for (const auto& [rider, rosters] : byRider)
        for (size_t a = 0; a < rosters.size(); ++a)
            for (size_t b = a + 1; b < rosters.size(); ++b)
                if (rosters[a]->m_i64End >= rosters[b]->m_i64Begin && rosters[b]->m_i64End >= rosters[a]->m_i64Begin)
                    findings.push_back(String_Printf("rider %d rides %s and %s at once", rider,
                                                     RaceName(_poDatabase, rosters[a]->m_iRace).c_str(),
                                                     RaceName(_poDatabase, rosters[b]->m_iRace).c_str()));
    return findings;
}

std::vector<std::string> CheckInjuredRiders(DBS_CDatabase* _poDatabase, int64_t _i64Now)
{
    std::vector<std::string> findings;
    DBS_CAccessor injury(_poDatabase, DYN_cyclist_fkIDinjury);
    DBS_CAccessor recovery(_poDatabase, DYN_injury_value_b_recovery);
    DBS_CAccessor daysLeft(_poDatabase, DYN_injury_value_f_days_left);
    std::map<int32_t, int64_t> injuredUntil;
    for (int32_t row = 0; row < injury.GetNumRows(); ++row)
    {
        const int32_t key = injury.iGet(EROW_Index, row);
        if (key <= 0 || recovery.iGet(EROW_Key, key) != 0)
            continue;
        const int64_t days = static_cast<int64_t>(std::ceil(std::max(0.0f, daysLeft.fGet(EROW_Key, key))));
        injuredUntil[injury.GetRow(row, EROW_Index, EROW_Key)] = _i64Now + std::max<int64_t>(days - 1, 0) * 86400;
    }
    for (const SEntry& entry : CommittedRosters(_poDatabase))
    {
        if (entry.m_i64Begin < _i64Now)
            continue;
        for (int32_t rider : entry.m_aiRiders)
            if (const auto it = injuredUntil.find(rider); it != injuredUntil.end() && entry.m_i64Begin <= it->second)
                findings.push_back(String_Printf("injured rider %d is in %s", rider, RaceName(_poDatabase, entry.m_iRace).c_str()));
    }
    return findings;
}

int32_t CountFilledRosters(DBS_CDatabase* _poDatabase)
{
    int32_t count = 0;
    for (const SEntry& entry : CommittedRosters(_poDatabase))
        count += entry.m_aiRiders.empty() ? 0 : 1;
    return count;
}
}
