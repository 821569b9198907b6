#include "career/staff/gm2_cgameprocess_scout.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32_t NEWS_SCOUT_FIRED = 1;
constexpr int32_t NEWS_STAGE_TEST_ANNOUNCE = 3;
constexpr int32_t NEWS_STAGE_TEST_DAY = 7;
constexpr int32_t TEXT_SCOUT_FIRED_OBJECT = 1585;
constexpr int32_t TEXT_SCOUT_FIRED_BODY = 1586;
constexpr int32_t TEXT_SCOUTING_TASK = 1588;
constexpr int32_t TEXT_ANNOUNCE_OBJECT = 1621;
constexpr int32_t TEXT_ANNOUNCE_BODY = 1622;
constexpr int32_t TEXT_TEST_DAY_OBJECT = 1623;
constexpr int32_t TEXT_TEST_DAY_BODY = 1624;
constexpr int32_t TEXT_TRAINING_PAGE = 5097;
constexpr int32_t SAME_COUNTRY_BONUS = 30000;
constexpr int32_t FREE_RIDER_BONUS = 10000;

std::string LocText(int32_t _iText)
{
    const char* text = RegSignal_GetLocText::Fire(_iText);
    return text != nullptr ? text : "";
}
} // namespace

GM2_CGameProcess_Scout::GM2_CGameProcess_Scout(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_Scout::m_fn_vOnInit),
      m_oOnDayTurn(this, &GM2_CGameProcess_Scout::OnDayTurn),
      m_oOnScoutHired(this, &GM2_CGameProcess_Scout::OnScoutHired),
      m_oOnScoutFired(this, &GM2_CGameProcess_Scout::OnScoutFired),
      m_oOnScoutTeamCyclists(this, &GM2_CGameProcess_Scout::OnScoutTeamCyclists),
      m_poFitness(_poFitness)
{
    m_sName = "Scout";
    RegSignal_ScoutHired::Connect(m_oOnScoutHired);
    RegSignal_ScoutFired::Connect(m_oOnScoutFired);
    RegSignal_ScoutTeamCyclists::Connect(m_oOnScoutTeamCyclists);
}

GM2_CGameProcess_Scout::~GM2_CGameProcess_Scout() = default;

bool GM2_CGameProcess_Scout::m_fn_bUpdateUserScouts()
{
    m_setUserScouts.clear();
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_scout_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == team)
            m_setUserScouts.insert(teams.GetRow(row, EROW_Index, EROW_Key));
    return !m_setUserScouts.empty();
}

void GM2_CGameProcess_Scout::m_fn_vOnInit()
{
    if (HasUserScouts())
        m_fn_vScoutTeamCyclists(RegSignal_GetUserTeamID::Fire());
}

void GM2_CGameProcess_Scout::OnDayTurn(Timer_CTime* _poDate)
{
    m_fn_vOnDayTurn(_poDate);
}

void GM2_CGameProcess_Scout::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    if (!HasUserScouts())
        return;
    m_fn_vUpdateScoutTasks();
    if (_poDate != nullptr)
        m_fn_vUpdateStageTest(*_poDate);
}

void GM2_CGameProcess_Scout::m_fn_vUpdateScoutTasks()
{
    DBS_CAccessor scouts(m_poDatabase, DYN_scout_report_fkIDscout);
    DBS_CAccessor states(m_poDatabase, DYN_scout_report_value_i_state);
    DBS_CAccessor orders(m_poDatabase, DYN_scout_report_value_i_order);
    // A copy: a scout fired by a handler on the way must not disturb the walk.
    const std::set<int32_t> userScouts = m_setUserScouts;
    for (const int32_t scout : userScouts)
    {
        // The scout's unfinished rows: state descending, then order ascending.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < scouts.GetNumRows(); ++row)
            if (scouts.iGet(EROW_Index, row) == scout && states.iGet(EROW_Index, row) < STATE_REPORTED + 1)
                rows.push_back(scouts.GetRow(row, EROW_Index, EROW_Key));
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int32_t a, int32_t b) { return orders.iGet(EROW_Key, a) < orders.iGet(EROW_Key, b); });
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int32_t a, int32_t b) { return states.iGet(EROW_Key, a) > states.iGet(EROW_Key, b); });
        bool occupied = false;
        for (const int32_t row : rows)
        {
            const int32_t state = states.iGet(EROW_Key, row);
            if (state >= STATE_QUEUED && state <= STATE_QUEUED + 2)
            {
                if (!occupied)
                    states.iSet(EROW_Key, row, state + STATE_RUNNING);
                occupied = true;
            }
            else if (state >= STATE_RUNNING && state <= STATE_RUNNING + 2)
            {
                if (!occupied)
                    m_fn_vProgressTask(row);
                occupied = true;
            }
        }
        if (!occupied)
            m_fn_vChooseCyclistToScout(scout);
    }
}

void GM2_CGameProcess_Scout::m_fn_vProgressTask(int32_t _iReportRow)
{
    DBS_CAccessor daysLeft(m_poDatabase, DYN_scout_report_value_i_days_left);
    daysLeft.iAdd(EROW_Key, _iReportRow, -1);
    // A task already at 0 days or less ends now as well.
    if (daysLeft.iGet(EROW_Key, _iReportRow) > 0)
        return;
    m_fn_vWriteReport(_iReportRow);
    if (GM2_IAchievements* achievements = GM2_GetAchievements())
        achievements->UnlockAchievement("CAR_SCOUT");
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_state).iAdd(EROW_Key, _iReportRow, STATE_RUNNING);
}

void GM2_CGameProcess_Scout::m_fn_vChooseCyclistToScout(int32_t _iScoutId)
{
    DBS_CAccessor reports(m_poDatabase, DYN_cyclist_fkIDscout_report);
    std::vector<int32_t> candidates;
    for (int32_t row = 0; row < reports.GetNumRows(); ++row)
        if (reports.iGet(EROW_Index, row) == 0)
            candidates.push_back(reports.GetRow(row, EROW_Index, EROW_Key));
    if (candidates.empty())
        return;
    const int32_t country =
        RegSignal_GetCountryOfRegion::Fire(DBS_CAccessor(m_poDatabase, DYN_scout_fkIDregion).iGet(EROW_Key, _iScoutId));
    DBS_CAccessor birth(m_poDatabase, DYN_cyclist_gene_i_birthdate);
    DBS_CAccessor region(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    int32_t chosen = 0;
    int32_t best = 0;
    for (int32_t draw = 0; draw < CHOICE_DRAWS; ++draw)
    {
        const int32_t rider =
            candidates[random->uiGetRange(0, static_cast<uint32_t>(candidates.size() - 1))];
        int32_t score = birth.iGet(EROW_Key, rider);
        if (RegSignal_GetCountryOfRegion::Fire(region.iGet(EROW_Key, rider)) == country)
            score += SAME_COUNTRY_BONUS;
        if (team.iGet(EROW_Key, rider) == FREE_TEAM)
            score += FREE_RIDER_BONUS;
        if (chosen == 0 || score > best)
        {
            chosen = rider;
            best = score;
        }
    }
    m_fn_iAssignScout(_iScoutId, chosen, 0);
}

int32_t GM2_CGameProcess_Scout::m_fn_iAssignScout(int32_t _iScoutId, int32_t _iCyclistId, int32_t _iKind)
{
    DBS_CAccessor riders(m_poDatabase, DYN_scout_report_fkIDcyclist);
    DBS_CAccessor orders(m_poDatabase, DYN_scout_report_value_i_order);
    int32_t key = 0;
    int32_t lastOrder = 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (key == 0 && riders.iGet(EROW_Index, row) == _iCyclistId)
            key = riders.GetRow(row, EROW_Index, EROW_Key);
        lastOrder = std::max(lastOrder, orders.iGet(EROW_Index, row));
    }
    if (key == 0)
        key = DBS_CAccessor(m_poDatabase, DYN_scout_report).AddRow(EROW_Key);
    if (key <= 0)
        return 0;
    riders.iSet(EROW_Key, key, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_scout_report_fkIDscout).iSet(EROW_Key, key, _iScoutId);
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_state).iSet(EROW_Key, key, _iKind);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDscout_report).iSet(EROW_Key, _iCyclistId, key);
    orders.iSet(EROW_Key, key, lastOrder + 1);
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_days_left)
        .iSet(EROW_Key, key, m_fn_iGetTaskDuration(_iScoutId, _iKind) - 1);
    return key;
}

int32_t GM2_CGameProcess_Scout::m_fn_iGetTaskDuration(int32_t _iScoutId, int32_t _iKind)
{
    if (_iKind > 1)
        return 5;
    const int32_t d = 6 - DBS_CAccessor(m_poDatabase, DYN_scout_value_i_level).iGet(EROW_Key, _iScoutId);
    const int32_t r = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(0, 2)) - 1;
    return std::clamp(d + r, 2, 6);
}

void GM2_CGameProcess_Scout::m_fn_vSelectCyclistForScouting(int32_t _iReportRow, bool _bStageTest)
{
    DBS_CAccessor states(m_poDatabase, DYN_scout_report_value_i_state);
    if (!states.IsKey(_iReportRow))
        return;
    if (!_bStageTest)
    {
        states.iSet(EROW_Key, _iReportRow, STATE_QUEUED + 2);
        return;
    }
    states.iSet(EROW_Key, _iReportRow, STATE_STAGE_TEST);
    const int32_t rider = DBS_CAccessor(m_poDatabase, DYN_scout_report_fkIDcyclist).iGet(EROW_Key, _iReportRow);
    const std::string name = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, rider);
    RegSignal_AddFinanceLine::Fire(FINANCE_KIND_STAGE_TEST, name.c_str(), -STAGE_TEST_PRICE);
}

void GM2_CGameProcess_Scout::m_fn_vScoutTeamCyclists(int32_t _iTeamId)
{
    DBS_CAccessor mainTeams(m_poDatabase, DYN_u23_link_fkIDmain_team);
    for (int32_t row = 0; row < mainTeams.GetNumRows(); ++row)
        if (mainTeams.iGet(EROW_Index, row) == _iTeamId)
        {
            const int32_t u23 = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Index, row);
            // A link of a team to itself would never end.
            if (u23 != _iTeamId)
                m_fn_vScoutTeamCyclists(u23);
            break;
        }
    if (!HasUserScouts())
        return;
    const int32_t scout = *m_setUserScouts.begin();
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<int32_t> riders;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeamId)
            riders.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
    DBS_CAccessor states(m_poDatabase, DYN_scout_report_value_i_state);
    for (const int32_t rider : riders)
    {
        const int32_t row = m_fn_iAssignScout(scout, rider, STATE_RUNNING + 1);
        if (row <= 0)
            continue;
        m_fn_vWriteReport(row);
        states.iAdd(EROW_Key, row, STATE_RUNNING);
    }
}

void GM2_CGameProcess_Scout::m_fn_vUpdateStageTest(const Timer_CTime& _oDate)
{
    if (_oDate.GetDay() != STAGE_TEST_DAY)
        return;
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    switch (_oDate.GetMonth())
    {
    case 1:
    {
        GM2_CNews news(TEXT_ANNOUNCE_OBJECT, TEXT_ANNOUNCE_BODY, NEWS_STAGE_TEST_ANNOUNCE);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
        news.m_fn_vSetTag("BIRTHYEAR", String_Printf("%d", _oDate.GetYear() - 22), false);
        news.m_fn_vSetTag("MONEY1", RegSignal_GetNumberText::Fire(STAGE_TEST_PRICE), false);
        news.m_fn_vSetTag("DATE1",
                          RegSignal_GetDateText::Fire(Timer_CTime::MakeDate(_oDate.GetYear(), 2, STAGE_TEST_DAY), 1),
                          false);
        news.m_fn_bSend();
        break;
    }
    case 2:
    {
        GM2_CNews news(TEXT_TEST_DAY_OBJECT, TEXT_TEST_DAY_BODY, NEWS_STAGE_TEST_DAY);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
        news.m_fn_vSetTag("PAGEFORMATION", "0", false);
        news.m_fn_vSetTag("PAGEFORMATIONAME", LocText(TEXT_TRAINING_PAGE), false);
        news.m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
        news.m_fn_bSend();
        break;
    }
    case 6: m_fn_vStageTestResults(); break;
    default: break;
    }
}

// The registered signals reach every scout process alive; each answers for its own game only
// (the running game's database), so that a second game in the process is left alone.
bool GM2_CGameProcess_Scout::IsRunningGame() const
{
    DBS_CDatabase* running = RegSignal_GetGameDatabase::Fire();
    return running == nullptr || running == m_poDatabase;
}

void GM2_CGameProcess_Scout::OnScoutHired(int32_t _iScoutId)
{
    if (IsRunningGame())
        m_fn_vOnScoutHired(_iScoutId);
}

void GM2_CGameProcess_Scout::OnScoutFired(int32_t _iScoutId)
{
    if (IsRunningGame())
        m_fn_vOnScoutFired(_iScoutId);
}

void GM2_CGameProcess_Scout::OnScoutTeamCyclists(int32_t _iTeamId)
{
    if (IsRunningGame())
        m_fn_vScoutTeamCyclists(_iTeamId);
}

void GM2_CGameProcess_Scout::m_fn_vOnScoutHired(int32_t)
{
    m_fn_bUpdateUserScouts();
}

void GM2_CGameProcess_Scout::m_fn_vOnScoutFired(int32_t _iScoutId)
{
    m_fn_bUpdateUserScouts();
    DBS_CAccessor scouts(m_poDatabase, DYN_scout_report_fkIDscout);
    DBS_CAccessor states(m_poDatabase, DYN_scout_report_value_i_state);
    DBS_CAccessor riders(m_poDatabase, DYN_scout_report_fkIDcyclist);
    DBS_CAccessor links(m_poDatabase, DYN_cyclist_fkIDscout_report);
    std::set<int32_t> observed;
    bool any = false;
    for (int32_t row = 0; row < scouts.GetNumRows(); ++row)
        if (scouts.iGet(EROW_Index, row) == _iScoutId && states.iGet(EROW_Index, row) < STATE_REPORTED)
        {
            const int32_t rider = riders.iGet(EROW_Index, row);
            observed.insert(rider);
            scouts.DeleteRow(row, EROW_Index);
            links.iSet(EROW_Key, rider, 0);
            any = true;
        }
    if (any)
        scouts.DeleteNow();
    if (observed.empty())
        return;
    std::string names;
    DBS_CAccessor display(m_poDatabase, DYN_cyclist_gene_sz_firstlastname);
    for (const int32_t rider : observed)
    {
        if (!names.empty())
            names += ", ";
        names += display.szGet(EROW_Key, rider);
    }
    GM2_CNews news(TEXT_SCOUT_FIRED_OBJECT, TEXT_SCOUT_FIRED_BODY, NEWS_SCOUT_FIRED);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTag("SCOUTNAME", DBS_CAccessor(m_poDatabase, DYN_scout_gene_sz_lastname).szGet(EROW_Key, _iScoutId), false);
    news.m_fn_vSetTag("PAGEFORMATION", "0", false);
    news.m_fn_vSetTag("PAGEFORMATIONAME", LocText(TEXT_TRAINING_PAGE), false);
    news.m_fn_vSetTag("STAGETEST", "", false);
    news.m_fn_vSetTag("SCOUTINGTASK", LocText(TEXT_SCOUTING_TASK) + names, false);
    news.m_fn_bSend();
}
