#include "career/calendar/gm2_ccalendarmanager.h"

#include "career/calendar/gm2_ccalendarrace.h"
#include "career/calendar/uci_rules.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int64_t DAY = 86400;

int64_t Date(int32_t _iYear, int32_t _iMonth, int32_t _iDay)
{
    return Timer_CTime(CDateYMD(_iYear, CMonth(_iMonth), _iDay)).GetTime();
}

// The announcement day of the races that have their own (month, day).
struct SAnnouncement
{
    std::initializer_list<int32_t> oRaces;
    int32_t iMonth, iDay;
};
const SAnnouncement s_aAnnouncements[] = {
    {{4, 15, 25, 74, 87, 133}, 1, 8}, {{12, 19}, 1, 26},          {{77, 135, 139}, 1, 17},
    {{91, 173}, 1, 22},               {{11, 13, 39}, 2, 3},       {{18}, 4, 7},
    {{49, 359}, 5, 5},                {{26, 93, 405, 406}, 6, 3}, {{172}, 7, 2},
};
}

GM2_CCalendarManager::GM2_CCalendarManager(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase)
{
    RegSignal_GetCalendarPeriodeInfo::Connect(m_oPeriodInfoSlot, this, &GM2_CCalendarManager::m_fn_iGetPeriodInfo);
}

void GM2_CCalendarManager::EnsureYear()
{
    if (!m_bInitialized)
        m_fn_vBuildYear(RegSignal_GetCurrentYear::Fire());
}

void GM2_CCalendarManager::m_fn_vBuildYear(int32_t _iYear)
{
    const int32_t y = _iYear;
    m_vPeriods = {{Date(y, 1, 1), Date(y, 3, 31), Date(y, 1, 3), Date(y, 1, 1)},
                  {Date(y, 4, 1), Date(y, 5, 31), Date(y, 3, 15), Date(y, 3, 1)},
                  {Date(y, 6, 1), Date(y, 7, 31), Date(y, 5, 15), Date(y, 5, 1)},
                  {Date(y, 8, 1), Date(y, 12, 31), Date(y, 7, 15), Date(y, 7, 1)}};
    for (int32_t i = 0; i < 4; ++i)
    {
        m_mmapEvents.emplace(m_vPeriods[i].i64Opening, SCalendarEvent{ECALENDAREVENT_PeriodOpening, i, 0});
        m_mmapEvents.emplace(m_vPeriods[i].i64Deadline + DAY, SCalendarEvent{ECALENDAREVENT_PeriodClosing, i, 0});
    }
    m_mmapEvents.emplace(m_vPeriods[0].i64Opening, SCalendarEvent{ECALENDAREVENT_WildcardRaces, 0, 0});
    m_mmapEvents.emplace(m_vPeriods[0].i64Deadline, SCalendarEvent{ECALENDAREVENT_WildcardRaces, 1, 0});

    const std::set<int32_t> top = GetUCIClassesOfRaceCategory(m_poDatabase, 0);
    DBS_CAccessor classes(m_poDatabase, STA_race_fkIDUCI_class);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
    {
        const int32_t uciClass = classes.iGet(EROW_Index, row);
        if (top.count(uciClass) == 0)
            continue;
        if (uciClass == 4 || uciClass == 8)
            continue;
        if (uciClass != 1 && uciClass != 2 && uciClass != 3 && uciClass != 6 && uciClass != 7)
        {
            TWK_ASSERT_AS(2, false, "0", "Unexpected UCI Class wtf");
            continue;
        }
        const int32_t race = classes.GetRow(row, EROW_Index, EROW_Key);
        int64_t announcement = 0;
        for (const SAnnouncement& fixed : s_aAnnouncements)
            if (std::find(fixed.oRaces.begin(), fixed.oRaces.end(), race) != fixed.oRaces.end())
                announcement = Date(y, fixed.iMonth, fixed.iDay);
        if (announcement == 0)
        {
            const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race);
            const int32_t month = std::clamp(DBS_CAccessor(m_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, stage), 1, 12);
            const int32_t day = std::clamp(DBS_CAccessor(m_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, stage), 1, 31);
            announcement = std::max(Date(y, month, day) - 100 * DAY, Date(y, 1, 5));
        }
        const int64_t answer = announcement + 7 * DAY;
        m_mmapEvents.emplace(announcement, SCalendarEvent{ECALENDAREVENT_WildcardAnnouncement, race, answer});
        m_mmapEvents.emplace(answer, SCalendarEvent{ECALENDAREVENT_WildcardAnswer, race, 0});
    }
    m_bInitialized = true;
}

void GM2_CCalendarManager::m_fn_vResetYear(int32_t _iYear)
{
    m_mmapEvents.clear();
    m_vPeriods.clear();
    m_fn_vBuildYear(_iYear);
}

std::vector<SCalendarEvent> GM2_CCalendarManager::m_fn_vDayTurn(int64_t _i64Date)
{
    EnsureYear();
    m_fn_vAnswerInvitationRequests();
    std::vector<SCalendarEvent> due;
    auto [first, last] = m_mmapEvents.equal_range(_i64Date);
    for (auto it = first; it != last; ++it)
        due.push_back(it->second);
    return due;
}

RegSignalTime GM2_CCalendarManager::m_fn_iGetPeriodInfo(RegSignalTime _iValue, int32_t _iKind)
{
    EnsureYear();
    const auto period = [&]() -> const SInvitationPeriod* {
        return _iValue < m_vPeriods.size() ? &m_vPeriods[_iValue] : nullptr;
    };
    switch (_iKind)
    {
    case 0: return static_cast<RegSignalTime>(m_vPeriods.size());
    case 1:
    {
        RegSignalTime index = 0;
        for (size_t i = 0; i < m_vPeriods.size(); ++i)
            if (m_vPeriods[i].i64Deadline <= static_cast<int64_t>(_iValue))
                index = static_cast<RegSignalTime>(i);
        return index;
    }
    case 2: return period() ? static_cast<RegSignalTime>(period()->i64Start) : 0;
    case 3: return period() ? static_cast<RegSignalTime>(period()->i64End) : 0;
    case 4: return period() ? static_cast<RegSignalTime>(period()->i64Deadline) : 0;
    default: return 0;
    }
}

void GM2_CCalendarManager::m_fn_vAnswerInvitationRequests(std::vector<int32_t>* _pvAccepted, std::vector<int32_t>* _pvRefused)
{
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor interest(m_poDatabase, DYN_team_race_value_f_interest);
    std::vector<int32_t> requests; // row keys, ascending
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
        if (states.iGet(EROW_Index, row) == EINVITATION_Requested)
            requests.push_back(states.GetRow(row, EROW_Index, EROW_Key));
    std::sort(requests.begin(), requests.end());
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    for (int32_t request : requests)
    {
        const int32_t race = races.iGet(EROW_Key, request);
        const int32_t max = RegSignal_GetMaxTeamForRace::Fire(race);
        std::vector<std::pair<float, int32_t>> field; // (interest, row key), highest first, stable
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
        {
            const int32_t state = states.iGet(EROW_Index, row);
            if (races.iGet(EROW_Index, row) == race && (state == EINVITATION_Registered || state == EINVITATION_Requested))
                field.emplace_back(interest.fGet(EROW_Index, row), races.GetRow(row, EROW_Index, EROW_Key));
        }
        std::stable_sort(field.begin(), field.end(), [](const auto& _oA, const auto& _oB) { return _oA.first > _oB.first; });
        int32_t rank = -1;
        for (size_t i = 0; i < field.size(); ++i)
            if (teams.iGet(EROW_Key, field[i].second) == user)
                rank = static_cast<int32_t>(i);
        if (rank >= 0 && rank < max)
        {
            states.iSet(EROW_Key, request, EINVITATION_Registered);
            if (_pvAccepted)
                _pvAccepted->push_back(race);
            for (size_t i = static_cast<size_t>(std::max(max, 0)); i < field.size(); ++i)
            {
                states.iSet(EROW_Key, field[i].second, EINVITATION_Refused);
                const std::string team = DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, teams.iGet(EROW_Key, field[i].second));
                const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, race);
                TWK_ASSERT_AS(2, false, "0", String_Printf("Team %s is excluded from the race %s", team.c_str(), name.c_str()));
            }
        }
        else
        {
            states.iSet(EROW_Key, request, EINVITATION_Refused);
            DBS_CAccessor(m_poDatabase, DYN_team_race_ilist_fkIDcyclist).SetListSize(EROW_Key, request, 0);
            if (_pvRefused)
                _pvRefused->push_back(race);
        }
    }
    if (_pvAccepted)
        std::sort(_pvAccepted->begin(), _pvAccepted->end());
    if (_pvRefused)
        std::sort(_pvRefused->begin(), _pvRefused->end());
}

std::vector<int32_t> GM2_GetDivisionTenEntrants(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    std::vector<int32_t> entrants;
    DBS_CAccessor teams(_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor participation(_poDatabase, STA_invitation_state_value_i_participation);
    DBS_CAccessor divisions(_poDatabase, DYN_team_fkIDdivision);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRace && participation.iGet(EROW_Key, states.iGet(EROW_Index, row)) == 1 &&
            divisions.iGet(EROW_Key, teams.iGet(EROW_Index, row)) == 10)
            entrants.push_back(teams.iGet(EROW_Index, row));
    return entrants;
}

std::string GM2_CCalendarManager::m_fn_vApplyEvent(const SCalendarEvent& _oEvent, bool _bProCyclist)
{
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    if (_oEvent.eKind == ECALENDAREVENT_WildcardAnswer)
    {
        const int32_t race = _oEvent.iValue;
        const int32_t taken = static_cast<int32_t>(GM2_GetDivisionTenEntrants(m_poDatabase, race).size());
        GM2_CCalendarRace calendarRace(m_poDatabase, race, nullptr, nullptr, nullptr);
        return calendarRace.m_fn_vSelectWildcards(std::max(0, RegSignal_GetMaxTeamForRace::Fire(race) - taken), _bProCyclist);
    }
    else if (_oEvent.eKind == ECALENDAREVENT_PeriodClosing)
    {
        if (_oEvent.iValue < 0 || static_cast<size_t>(_oEvent.iValue) >= m_vPeriods.size())
            return "";
        const int64_t end = m_vPeriods[static_cast<size_t>(_oEvent.iValue)].i64End;
        const int32_t user = RegSignal_GetUserTeamID::Fire();
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            if (teams.iGet(EROW_Index, row) != user)
                continue;
            const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, races.iGet(EROW_Index, row));
            if (static_cast<int64_t>(static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage))) > end)
                continue;
            const int32_t state = states.iGet(EROW_Index, row);
            if (state == EINVITATION_Registered)
                states.iSet(EROW_Index, row, EINVITATION_Confirmed);
            else if (state == EINVITATION_Requested || state == EINVITATION_RefusedWildcardPossible || state == EINVITATION_Refused)
                states.iSet(EROW_Index, row, EINVITATION_FinallyRefused);
        }
    }
    return "";
}
