#include "career/calendar/gm2_procyclistcalendar.h"

#include "career/calendar/gm2_ccalendarrace.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace
{
GM2_ProCyclistRaceScorer s_fnScorer;

int64_t RaceStageDate(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iRaceId)
{
    const int32_t stage = DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iRaceId);
    return static_cast<uint32_t>(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
}
}

GM2_ProCyclistRaceScorer GM2_SetProCyclistRaceScorer(GM2_ProCyclistRaceScorer _fnScorer)
{
    std::swap(s_fnScorer, _fnScorer);
    return _fnScorer;
}

int32_t GetDayOccupancyState(int32_t _iFirstDay, int32_t _iLastDay, const GM2_DayMap& _oDays)
{
    if (_iFirstDay > _iLastDay + 10)
        return 3;
    const int32_t last = static_cast<int32_t>(_oDays.size()) - 1;
    bool after = false;
    for (int32_t day = std::max(_iFirstDay, 0); day <= std::min(_iLastDay + 10, last); ++day)
    {
        if (!_oDays.test(static_cast<size_t>(day)))
            continue;
        if (day <= _iLastDay)
            return 10;
        after = true;
    }
    return after ? 6 : 3;
}

void GM2_BuildProCyclistCalendar(DBS_CDatabase* _poDatabase, int32_t _iCareerLevel)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor teams(_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor subscriptions(_poDatabase, DYN_team_race_fkIDsubscription_state);
    DBS_CAccessor participation(_poDatabase, STA_invitation_state_value_i_participation);
    // The team's rows, by the date of the race's first stage (stable on ties).
    std::vector<std::pair<int64_t, int32_t>> rows;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t state = states.iGet(EROW_Index, row);
        if (teams.iGet(EROW_Index, row) != team || !(state == 2 || state == 4 || participation.iGet(EROW_Key, state) == 1))
            continue;
        rows.emplace_back(RaceStageDate(_poDatabase, STA_race_fkIDfirst_stage, races.iGet(EROW_Index, row)),
                          teams.GetRow(row, EROW_Index, EROW_Key));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& _oA, const auto& _oB) { return _oA.first < _oB.first; });
    const int32_t country = RegSignal_GetCountryOfRegion::Fire(DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider));
    std::vector<std::pair<float, int32_t>> candidates;
    bool reported = false;
    for (const auto& [date, key] : rows)
    {
        subscriptions.iSet(EROW_Key, key, 6);
        const int32_t race = races.iGet(EROW_Key, key);
        const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
        if (uciClass == 22 || uciClass == 23)
        {
            subscriptions.iSet(EROW_Key, key, DBS_CAccessor(_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, race) == country ? 1 : 7);
            continue;
        }
        if (_iCareerLevel < DBS_CAccessor(_poDatabase, STA_UCI_class_value_i_procyclist_level).iGet(EROW_Key, uciClass))
            continue;
        float score = 0.0f;
        if (s_fnScorer)
            score = s_fnScorer(rider, race);
        else if (!reported)
        {
            TWK_ASSERT_AS(2, false, "0", "No rider race scoring: the rider's races are taken in date order");
            reported = true;
        }
        candidates.emplace_back(score, key);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& _oA, const auto& _oB) { return _oA.first > _oB.first; });
    GM2_DayMap days;
    for (const auto& [score, key] : candidates)
    {
        const int32_t race = races.iGet(EROW_Key, key);
        const int32_t first = GM2_StageDayOfYear(_poDatabase, DBS_CAccessor(_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race));
        const int32_t last = GM2_StageDayOfYear(_poDatabase, DBS_CAccessor(_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race));
        const int32_t state = GetDayOccupancyState(first, last, days);
        subscriptions.iSet(EROW_Key, key, state);
        if (participation.iGet(EROW_Key, state) > 0)
            for (int32_t day = std::max(first, 0); day <= std::min(last, static_cast<int32_t>(days.size()) - 1); ++day)
                days.set(static_cast<size_t>(day));
    }
    GM2_SubscribeClass26Races(_poDatabase);
}

void GM2_SubscribeClass26Races(DBS_CDatabase* _poDatabase)
{
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    const int32_t ownTeam = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider);
    const bool january = RegSignal_GetCurrentMonth::Fire() == 1;
    DBS_CAccessor classes(_poDatabase, STA_race_fkIDUCI_class);
    DBS_CAccessor lists(_poDatabase, STA_race_gene_ilist_fkIDteam);
    DBS_CAccessor teamTable(_poDatabase, DYN_team);
    DBS_CAccessor divisions(_poDatabase, DYN_team_fkIDdivision);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
    {
        if (classes.iGet(EROW_Index, row) != 26)
            continue;
        const int32_t race = classes.GetRow(row, EROW_Index, EROW_Key);
        int32_t size = lists.GetListSize(EROW_Index, row);
        if (lists.iListFind(EROW_Index, row, ownTeam) < 0)
        {
            lists.SetListSize(EROW_Index, row, size + 1);
            lists.iListSet(EROW_Index, row, size, ownTeam);
            ++size;
        }
        for (int32_t i = 0; i < size; ++i)
        {
            const int32_t team = lists.iListGet(EROW_Index, row, i);
            if (!teamTable.IsKey(team) || divisions.iGet(EROW_Key, team) == 10)
                continue;
            const int32_t key = RegSignal_AddInvitationState::Fire(team, race, 1, 1.0f);
            GM2_PickRaceRiders(_poDatabase, rider, key);
            if (team == ownTeam)
                DBS_CAccessor(_poDatabase, DYN_team_race_fkIDsubscription_state).iSet(EROW_Key, key, january ? 1 : 3);
        }
    }
}

void GM2_PickRaceRiders(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iTeamRaceKey)
{
    const int32_t wanted = DBS_CAccessor(_poDatabase, STA_UCI_class_value_i_num_riders).iGet(EROW_Key, 26);
    const int32_t team = DBS_CAccessor(_poDatabase, DYN_team_race_fkIDteam).iGet(EROW_Key, _iTeamRaceKey);
    std::multimap<float, int32_t, std::greater<float>> draws;
    DBS_CAccessor riderTeams(_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < riderTeams.GetNumRows(); ++row)
    {
        const int32_t rider = riderTeams.GetRow(row, EROW_Index, EROW_Key);
        if (riderTeams.iGet(EROW_Index, row) != team || rider == _iRider)
            continue;
        const float x = s_fn_poGetRandomGenerator()->fGetFloat(0.0f, 100.0f);
        if (x > 0.0f)
            draws.emplace(x, rider);
    }
    const int32_t count = std::max(0, std::min(wanted, static_cast<int32_t>(draws.size())));
    DBS_CAccessor list(_poDatabase, DYN_team_race_ilist_fkIDcyclist);
    list.SetListSize(EROW_Key, _iTeamRaceKey, count);
    int32_t i = 0;
    for (auto it = draws.begin(); i < count; ++it, ++i)
        list.iListSet(EROW_Key, _iTeamRaceKey, i, it->second);
}
