#include "career/calendar/gm2_cgameprocess_calendar.h"

#include "career/calendar/gm2_ccalendarnews.h"
#include "career/calendar/gm2_ccalendarteam.h"
#include "career/calendar/gm2_procyclistcalendar.h"
#include "career/calendar/uci_rules.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "career/race/gm2_raceseams.h"
#include "manager/cstagedatalist.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_cprocessstandin.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace
{
// Score of a palmares line by palmares type (1..5) and rank.
int32_t PalmaresScore(int32_t _iType, int32_t _iRank)
{
    static const int32_t s_aiFirst[] = {0, 6, 3, 2, 1, 4};
    if (_iType < 1 || _iType > 5)
        return 0;
    if (_iRank == 1)
        return s_aiFirst[_iType];
    return (_iType == 1 && (_iRank == 2 || _iRank == 3)) ? 5 : 0;
}

int32_t DivisionRank(int32_t _iDivision)
{
    switch (_iDivision)
    {
    case 10: return 1;
    case 11: return 2;
    case 12: return 3;
    case 20: return 4;
    default: return 0;
    }
}

// Weighted mean of the five best values (5, 4, 3, 2, 1 over 15; not renormalised).
float TopFiveMean(std::vector<float> _vValues)
{
    std::sort(_vValues.begin(), _vValues.end(), std::greater<float>());
    float sum = 0.0f;
    for (size_t i = 0; i < _vValues.size() && i < 5; ++i)
        sum += _vValues[i] * static_cast<float>(5 - i) / 15.0f;
    return sum;
}

std::vector<int32_t> RacesOfClasses(DBS_CDatabase* _poDatabase, std::initializer_list<int32_t> _oClasses)
{
    std::vector<int32_t> races;
    DBS_CAccessor classes(_poDatabase, STA_race_fkIDUCI_class);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
        if (std::find(_oClasses.begin(), _oClasses.end(), classes.iGet(EROW_Index, row)) != _oClasses.end())
            races.push_back(classes.GetRow(row, EROW_Index, EROW_Key));
    return races;
}
}

GM2_CGameProcess_Calendar::GM2_CGameProcess_Calendar(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oCalendarManager(m_poDatabase),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_Calendar::m_fn_vOnInitBeforeTeamSelected),
      m_oOnNewSeasonDate(this, &GM2_CGameProcess_Calendar::m_fn_vOnSeasonStart),
      m_oOnDayTurn(this, &GM2_CGameProcess_Calendar::m_fn_vOnDayTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Calendar::m_fn_vOnWeekTurn)
{
    m_sName = "Build CALENDAR";
}

namespace
{
// The manager's run journal (run-order tests, the career driver's trace), under the slot name.
void Journal(const std::string& _sWhat)
{
    if (std::vector<std::string>* journal = GM2_CProcessStandIn::GetJournal())
        journal->push_back("Calendar." + _sWhat);
}
std::string DateText(const Timer_CTime* _poDate)
{
    return std::to_string(_poDate->GetYear()) + "-" + std::to_string(_poDate->GetMonth()) + "-" +
           std::to_string(_poDate->GetDay());
}
}

void GM2_CGameProcess_Calendar::m_fn_vOnInitBeforeTeamSelected()
{
    Journal("InitBeforeTeamSelected");
    m_fn_vPruneStaticRaceData();
    DBS_CAccessor years(m_poDatabase, GAM_config_game_i_starting_year);
    if (years.GetNumRows() > 0)
        SFLB12_Calendar_FillVariants(years.iGet(EROW_Index, 0));
}

void GM2_CGameProcess_Calendar::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    Journal("DayTurn " + DateText(_poDate));
    FireCalendarDay(_poDate->GetTime());
    // A week of career played: the seventh day of the year.
    if (m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER && _poDate->GetDayOfYearFromZero() == 6)
        if (GM2_IAchievements* achievements = GM2_GetAchievements())
            achievements->UnlockAchievement("CAR_ONEWEEK");
}

void GM2_CGameProcess_Calendar::m_fn_vOnWeekTurn(Timer_CTime* _poDate)
{
    Journal("WeekTurn " + DateText(_poDate));
}

void GM2_CGameProcess_Calendar::m_fn_vOnSeasonStart(CDateYMD _oDate, int32_t _iFlag)
{
    Journal("NewSeasonDate " + _oDate.ToString(false) + " " + std::to_string(_iFlag));
    if (_iFlag == 1)
    {
        // The last season's participation rows have served: one row per (team, race) and season.
        m_oCalendarManager.m_fn_vResetYear(_oDate.GetYear());
        DBS_CAccessor rows(m_poDatabase, DYN_team_race);
        rows.DeleteAllRows();
        rows.DeleteNow();
        DBS_CAccessor(m_poDatabase, STA_race_gene_sz_variant).szSetAllRows("");
        SFLB12_Calendar_FillVariants(_oDate.GetYear());
    }
    m_fn_vBuildSeasonCalendar(_oDate.GetYear());
}

// ---- Static race data -------------------------------------------------------------------------

void GM2_CGameProcess_Calendar::m_fn_vPruneStaticRaceData()
{
    const int32_t mode = m_poManager->GetGameMode();
    if (mode != GM2_CAbstractGameManager::GAMEMODE_CAREER && mode != GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST &&
        mode != GM2_CAbstractGameManager::GAMEMODE_MULTI)
        return;
    std::set<int32_t> kept = {20, 21, 22, 23, 1, 2, 3, 6, 7, 8, 4, 31, 32, 19, 13, 10, 11, 16, 17, 18, 12};
    if (mode == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        kept.insert(26);
    if (mode == GM2_CAbstractGameManager::GAMEMODE_MULTI)
        kept.insert(30);
    DBS_CAccessor classes(m_poDatabase, STA_UCI_class);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
        if (kept.count(classes.GetRow(row, EROW_Index, EROW_Key)) == 0)
            classes.DeleteRow(row, EROW_Index);
    classes.DeleteNow();

    DBS_CAccessor races(m_poDatabase, STA_race);
    DBS_CAccessor raceClass(m_poDatabase, STA_race_fkIDUCI_class);
    DBS_CAccessor raceTour(m_poDatabase, STA_race_fkIDtype_tour);
    DBS_CAccessor raceActive(m_poDatabase, STA_race_gene_b_active);
    DBS_CAccessor tours(m_poDatabase, STA_type_tour);
    bool lastIs1007 = false;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
    {
        if (raceActive.iGet(EROW_Index, row) != 0 && classes.IsKey(raceClass.iGet(EROW_Index, row)) &&
            tours.IsKey(raceTour.iGet(EROW_Index, row)))
            lastIs1007 = races.GetRow(row, EROW_Index, EROW_Key) == 1007;
        else
            races.DeleteRow(row, EROW_Index);
    }
    races.DeleteNow();

    DBS_CAccessor stageRace(m_poDatabase, STA_stage_fkIDrace);
    if (lastIs1007)
    {
        const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, 1007);
        const int32_t last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, 1007);
        if (first > 0 && last > 0)
            for (int32_t stage = first; stage <= last; ++stage)
                if (stageRace.IsKey(stage))
                    stageRace.iSet(EROW_Key, stage, 1007);
    }
    DBS_CAccessor stageActive(m_poDatabase, STA_stage_gene_b_active);
    DBS_CAccessor stages(m_poDatabase, STA_stage);
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        if (!races.IsKey(stageRace.iGet(EROW_Index, row)) || stageActive.iGet(EROW_Index, row) == 0)
            stages.DeleteRow(row, EROW_Index);
    stages.DeleteNow();
}

void GM2_CGameProcess_Calendar::SFLB12_Calendar_FillVariants(long _lYear)
{
    DBS_CAccessor races(m_poDatabase, STA_race);
    DBS_CAccessor raceClass(m_poDatabase, STA_race_fkIDUCI_class);
    DBS_CAccessor variants(m_poDatabase, STA_race_gene_sz_variant);
    DBS_CAccessor numStages(m_poDatabase, STA_race_gene_i_number_stages);
    DBS_CAccessor prefixes(m_poDatabase, STA_race_gene_sz_stage_file);
    DBS_CAccessor firstStage(m_poDatabase, STA_race_fkIDfirst_stage);
    DBS_CAccessor lastStage(m_poDatabase, STA_race_fkIDlast_stage);
    DBS_CAccessor stageFiles(m_poDatabase, STA_stage_gene_sz_file);
    const std::string yearText = std::to_string(_lYear);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
    {
        if (raceClass.iGet(EROW_Index, row) == 30)
            continue;
        const std::string stored = variants.szGet(EROW_Index, row);
        const std::string prefix = prefixes.szGet(EROW_Index, row);
        const std::string proposal = stored.empty() ? yearText : stored;
        std::unique_ptr<CStageDataList> list;
        if (numStages.iGet(EROW_Index, row) == 1)
            list = std::make_unique<CStageDataListClassic>(prefix, proposal);
        else
            list = std::make_unique<CStageDataListStage>(prefix, proposal);
        if (list->GetNumVariants() == 0)
        {
            // No stage file of the race anywhere: its stored route stays as it is.
            TWK_ASSERT_AS(2, false, "0", "No stage data for the race " + std::to_string(races.GetRow(row, EROW_Index, EROW_Key)) + ", its route is kept");
            continue;
        }
        std::string variant = stored;
        if (stored.empty())
        {
            variant = list->ChooseVariant(yearText);
            variants.szSet(EROW_Index, row, variant.c_str());
        }
        const int32_t last = lastStage.iGet(EROW_Index, row);
        int32_t number = 1;
        for (int32_t stage = firstStage.iGet(EROW_Index, row); stage <= last; stage += 1000, ++number)
            stageFiles.szSet(EROW_Key, stage, list->GetStageName(number, variant).c_str());
    }
    m_fn_vSetRaceCountryFromStageData(175);
    m_fn_vSetRaceCountryFromStageData(248);
}

void GM2_CGameProcess_Calendar::m_fn_vSetRaceCountryFromStageData(int32_t _iRaceId)
{
    if (!DBS_CAccessor(m_poDatabase, STA_race).IsKey(_iRaceId))
        return;
    const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(stage);
    if (!facts)
    {
        TWK_ASSERT_AS(2, false, "0", "No stage data for the first stage " + std::to_string(stage) + " of the race " + std::to_string(_iRaceId));
        return;
    }
    const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, facts->iRegion);
    DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iSet(EROW_Key, _iRaceId, country);
}

// ---- Inputs -----------------------------------------------------------------------------------

void GM2_CGameProcess_Calendar::m_fn_vGetPreviousSeasonResults(GM2_PreviousResultsMap& _mapResults, int32_t _iYear)
{
    DBS_CAccessor years(m_poDatabase, DYN_palmares_value_i_year);
    DBS_CAccessor ranks(m_poDatabase, DYN_palmares_value_i_rank);
    DBS_CAccessor types(m_poDatabase, DYN_palmares_fkIDpalmares_type);
    DBS_CAccessor races(m_poDatabase, DYN_palmares_fkIDrace);
    DBS_CAccessor lines(m_poDatabase, DYN_palmares_fkIDpalmares_cyclist);
    DBS_CAccessor riderOfLine(m_poDatabase, DYN_palmares_cyclist_fkIDcyclist);
    DBS_CAccessor teamOfRider(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < years.GetNumRows(); ++row)
    {
        const int32_t rank = ranks.iGet(EROW_Index, row);
        const int32_t type = types.iGet(EROW_Index, row);
        if (years.iGet(EROW_Index, row) != _iYear - 1 || !(rank == 1 || (rank <= 3 && type == 1)))
            continue;
        const int32_t line = lines.iGet(EROW_Index, row);
        const int32_t rider = line > 0 ? riderOfLine.iGet(EROW_Key, line) : 0;
        if (rider == 0)
            continue;
        const int32_t team = teamOfRider.iGet(EROW_Key, rider);
        const int32_t score = PalmaresScore(type, rank);
        GM2_TeamResultsMap& teams = _mapResults[races.iGet(EROW_Index, row)];
        auto [it, added] = teams.emplace(team, score);
        if (!added)
            it->second = std::max(it->second, score);
    }
}

void GM2_CGameProcess_Calendar::m_fn_vGetNationalRiders(GM2_NationalRidersMap& _mapRiders)
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor levels(m_poDatabase, DYN_cyclist_value_f_level);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t country = RegSignal_GetCountryOfRegion::Fire(regions.iGet(EROW_Index, row));
        const float level = levels.fGet(EROW_Index, row);
        auto [it, added] = _mapRiders.emplace(std::make_pair(teams.iGet(EROW_Index, row), country), SNationalRiders{level, 1});
        if (!added)
        {
            it->second.fBestLevel = std::max(it->second.fBestLevel, level);
            ++it->second.iCount;
        }
    }
}

void GM2_CGameProcess_Calendar::m_fn_vGetTeamStrengths(GM2_TeamStrengthMap& _mapStrengths)
{
    _mapStrengths.clear();
    struct SFamilies
    {
        std::vector<float> vOverall, vFirst, vSecond;
    };
    std::map<int32_t, SFamilies> families;
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    const auto carac = [](int32_t _iRider, int32_t _iCarac) {
        return static_cast<float>(RegSignal_GetCyclistCarac::Fire(_iRider, _iCarac));
    };
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
        const float first = std::max(carac(rider, 4), carac(rider, 6));
        const float second = std::max({carac(rider, 1), carac(rider, 3), carac(rider, 5)});
        SFamilies& team = families[teams.iGet(EROW_Index, row)];
        team.vOverall.push_back(std::max(first, second));
        team.vFirst.push_back(first);
        team.vSecond.push_back(second);
    }
    for (const auto& [team, values] : families)
        _mapStrengths[team] = STeamStrength{TopFiveMean(values.vOverall), TopFiveMean(values.vFirst), TopFiveMean(values.vSecond)};
}

std::vector<int32_t> GM2_CGameProcess_Calendar::SelectCalendarRaces()
{
    std::vector<int32_t> races;
    DBS_CAccessor classes(m_poDatabase, STA_race_fkIDUCI_class);
    for (int32_t row = 0; row < classes.GetNumRows(); ++row)
    {
        const int32_t category = GetRaceCategoryFromUCIClass(classes.iGet(EROW_Index, row));
        if (category == 0 || category == 1)
            races.push_back(classes.GetRow(row, EROW_Index, EROW_Key));
    }
    return races;
}

// ---- Build ------------------------------------------------------------------------------------

void GM2_CGameProcess_Calendar::m_fn_vBuildSeasonCalendar(int32_t _iYear)
{
    // The progress bar: four texts over the steps of the build.
    const auto text = [](int32_t _iText) {
        const char* loc = RegSignal_GetLocText::Fire(_iText);
        return std::string(loc != nullptr ? loc : "");
    };
    const auto progress = [](size_t _uStep, size_t _uCount, float _fFrom, float _fTo, const std::string& _sText) {
        RegSignal_LoadProgress::Fire(static_cast<int32_t>(_uStep), static_cast<int32_t>(_uCount), _fFrom, _fTo, _sText.c_str());
    };
    const std::string building = text(83);
    progress(1, 1, 0.0f, 0.1f, building);
    GM2_PreviousResultsMap previous;
    GM2_NationalRidersMap national;
    GM2_TeamStrengthMap strengths;
    m_fn_vGetPreviousSeasonResults(previous, _iYear);
    m_fn_vGetNationalRiders(national);
    m_fn_vGetTeamStrengths(strengths);

    std::vector<std::unique_ptr<GM2_CCalendarRace>> ownedRaces;
    std::set<GM2_CCalendarRace*, SCalendarRaceOrder> races;
    const std::vector<int32_t> calendarRaces = SelectCalendarRaces();
    for (size_t i = 0; i < calendarRaces.size(); ++i)
    {
        const int32_t race = calendarRaces[i];
        progress(i, calendarRaces.size(), 0.1f, 0.2f, building);
        auto it = previous.find(race);
        ownedRaces.push_back(std::make_unique<GM2_CCalendarRace>(m_poDatabase, race, &national,
                                                                 it != previous.end() ? &it->second : nullptr, &strengths));
        races.insert(ownedRaces.back().get());
    }

    std::vector<std::unique_ptr<GM2_CCalendarTeam>> ownedTeams;
    std::set<GM2_CCalendarTeam*, SCalendarTeamOrder> teams;
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    for (int32_t row = 0; row < divisions.GetNumRows(); ++row)
    {
        progress(static_cast<size_t>(row), static_cast<size_t>(divisions.GetNumRows()), 0.2f, 0.3f, building);
        const int32_t division = divisions.iGet(EROW_Index, row);
        const int32_t rank = DivisionRank(division);
        if (rank == 0)
            continue;
        ownedTeams.push_back(std::make_unique<GM2_CCalendarTeam>(m_poDatabase, divisions.GetRow(row, EROW_Index, EROW_Key),
                                                                 division, rank));
        for (GM2_CCalendarRace* race : races)
            ownedTeams.back()->m_fn_vAddRaceWish(race);
        teams.insert(ownedTeams.back().get());
    }

    // Bookings: automatic entries first, then the other wishes; a period's walk stops at the
    // first refused booking.
    const std::string inviting = text(84);
    size_t position = 0;
    for (GM2_CCalendarTeam* team : teams)
    {
        progress(position, teams.size(), 0.3f, 0.6f, String_Printf("%s %i/%i", inviting.c_str(), static_cast<int32_t>(position + 1),
                                                                   static_cast<int32_t>(teams.size())));
        ++position;
        for (int32_t pass = 0; pass < 2; ++pass)
            for (auto& [period, wishes] : team->m_mapEvals)
            {
                for (const SCalendarWish& wish : wishes)
                {
                    if (pass == 0 && wish.iPriority != 3)
                        break;
                    if (pass == 1 && wish.iPriority == 3)
                        continue;
                    if (!team->m_fn_bBookRace(wish))
                        break;
                }
                team->m_fn_vCheckRaceDays(period);
            }
    }

    const std::string choosing = text(85);
    position = 0;
    for (GM2_CCalendarRace* race : races)
    {
        ++position;
        progress(position, races.size(), 0.6f, 0.9f, String_Printf("%s %i/%i", choosing.c_str(), static_cast<int32_t>(position),
                                                                   static_cast<int32_t>(races.size())));
        race->m_fn_vSelectTeams();
    }
    progress(1, 1, 0.9f, 1.0f, text(86));

    // The player's own invitation list: the wishes still open after the selection.
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    GM2_CCalendarTeam* userCalendar = nullptr;
    for (GM2_CCalendarTeam* team : teams)
        if (team->m_iTeamId == user)
            userCalendar = team;
    TWK_ASSERT_AS(2, userCalendar != nullptr, "0", "Team not found wtf ???");
    if (userCalendar != nullptr)
    {
        const int32_t young = userCalendar->m_iYoungTeamId;
        for (auto& [period, wishes] : userCalendar->m_mapEvals)
        {
            for (const SCalendarWish& wish : wishes)
            {
                GM2_CCalendarRace* race = wish.poRace;
                int32_t state;
                if (young > 0 && RegSignal_GetInvitationState::Fire(young, race->m_iRaceId) == EINVITATION_Registered)
                    state = EINVITATION_NotEligible;
                else if (GetParticipationRule(userCalendar->m_iDivision, race->m_iUCIClass, race->m_fn_bIsRestrictedZone()) ==
                         EPARTICIPATION_Wildcard)
                    state = EINVITATION_RefusedWildcardPossible;
                else
                    state = EINVITATION_Refused;
                const SRaceCandidate* candidate = race->m_fn_poFindCandidate(user);
                RegSignal_AddInvitationState::Fire(user, race->m_iRaceId, state, candidate ? candidate->fScore : -1.0f);
            }
            userCalendar->m_fn_vCheckRaceDays(period);
        }
    }
    teams.clear();
    races.clear();
    ownedTeams.clear();
    ownedRaces.clear();

    m_fn_vInviteNationalChampionships(national);
    m_fn_vInviteNationalTeams();
    PostPass();
    // The calendar events of 1 January of the current year come again for the new calendar.
    FireCalendarDay(Timer_CTime(CDateYMD(RegSignal_GetCurrentYear::Fire(), CMonth(1), 1)).GetTime());
}

void GM2_CGameProcess_Calendar::FireCalendarDay(int64_t _i64Date)
{
    const bool proCyclist = m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST;
    GM2_CCalendarNews news(m_poDatabase, proCyclist);
    for (const SCalendarEvent& event : m_oCalendarManager.m_fn_vDayTurn(_i64Date))
    {
        if (event.eKind == ECALENDAREVENT_WildcardAnswer)
        {
            std::unique_ptr<GM2_CNews> answer = news.PrepareWildcardAnswer(event.iValue, _i64Date);
            GM2_CCalendarNews::SendWildcardAnswer(std::move(answer), m_oCalendarManager.m_fn_vApplyEvent(event, proCyclist));
            continue;
        }
        news.m_fn_vSend(event, _i64Date, m_oCalendarManager.GetPeriods());
        m_oCalendarManager.m_fn_vApplyEvent(event, proCyclist);
    }
}

void GM2_CGameProcess_Calendar::PostPass()
{
    if (m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        // The career level (trigger 9) comes from the pro-cyclist triggers, not built yet: 0.
        GM2_BuildProCyclistCalendar(m_poDatabase, 0);
    else
        m_fn_vReleaseForeignRaces();
}

// ---- Development team and subscription changes ------------------------------------------------

bool GM2_CGameProcess_Calendar::m_fn_bIsRaceOpenToRequest(int32_t _iRaceId, int32_t _iTeamId)
{
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    static const std::set<int32_t> s_oOpen = {11, 12, 13, 17, 18, 19};
    if (s_oOpen.count(uciClass) == 0)
    {
        TWK_ASSERT_AS(2, IsKnownUCIClass(uciClass), "0", "Unexpected UCI Class wtf");
        return false;
    }
    const int32_t state = RegSignal_GetInvitationState::Fire(_iTeamId, _iRaceId);
    if (state > 0 && DBS_CAccessor(m_poDatabase, STA_invitation_state_value_i_participation).iGet(EROW_Key, state) > 0)
        return false;
    const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    const int64_t start = static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
    return start > static_cast<int64_t>(RegSignal_GetCurrentDate::Fire()) + 1209600;
}

bool GM2_CGameProcess_Calendar::m_fn_bMakeRoomInRace(const GM2_CCalendarRace& _oRace)
{
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor interest(m_poDatabase, DYN_team_race_value_f_interest);
    DBS_CAccessor participation(m_poDatabase, STA_invitation_state_value_i_participation);
    std::vector<std::pair<float, int32_t>> committed;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _oRace.m_iRaceId && participation.iGet(EROW_Key, states.iGet(EROW_Index, row)) > 0)
            committed.emplace_back(interest.fGet(EROW_Index, row), races.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(committed.begin(), committed.end(), [](const auto& _oA, const auto& _oB) { return _oA.first < _oB.first; });
    if (!committed.empty() && static_cast<int32_t>(committed.size()) >= _oRace.m_iMaxTeams)
        states.iSet(EROW_Key, committed.front().second, EINVITATION_Refused);
    return true;
}

void GM2_CGameProcess_Calendar::m_fn_vBuildU23Calendar(int32_t _iLinkRow)
{
    const int32_t young = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, _iLinkRow);
    const int32_t main = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDmain_team).iGet(EROW_Key, _iLinkRow);
    GM2_CCalendarTeam calendar(m_poDatabase, young, 20, 4);
    const GM2_NationalRidersMap national;
    const GM2_TeamStrengthMap strengths;
    std::vector<std::unique_ptr<GM2_CCalendarRace>> races;
    for (int32_t race : SelectCalendarRaces())
        if (m_fn_bIsRaceOpenToRequest(race, main))
        {
            races.push_back(std::make_unique<GM2_CCalendarRace>(m_poDatabase, race, &national, nullptr, &strengths));
            calendar.m_fn_vAddRaceWish(races.back().get());
        }
    for (auto& [period, wishes] : calendar.m_mapEvals)
        for (const SCalendarWish& wish : wishes)
        {
            m_fn_bMakeRoomInRace(*wish.poRace);
            calendar.m_fn_bBookRace(wish);
            if (wish.bBooked)
            {
                RegSignal_AddInvitationState::Fire(young, wish.poRace->m_iRaceId, EINVITATION_Registered, 100.0f);
                RegSignal_ChangeInvitationState::Fire(main, wish.poRace->m_iRaceId, EINVITATION_NotEligible);
            }
        }
}

std::set<int32_t> GM2_CGameProcess_Calendar::m_fn_vGetOverlappingEntries(const std::vector<int32_t>& _vRows, int32_t _iRaceId,
                                                                          bool _bCommittedOnly)
{
    DBS_CAccessor first(m_poDatabase, STA_race_fkIDfirst_stage);
    DBS_CAccessor last(m_poDatabase, STA_race_fkIDlast_stage);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor subscriptions(m_poDatabase, DYN_team_race_fkIDsubscription_state);
    DBS_CAccessor participation(m_poDatabase, STA_invitation_state_value_i_participation);
    const int32_t f = first.iGet(EROW_Key, _iRaceId);
    const int32_t l = last.iGet(EROW_Key, _iRaceId);
    std::set<int32_t> overlapping;
    for (int32_t key : _vRows)
    {
        const int32_t race = races.iGet(EROW_Key, key);
        const int32_t state = subscriptions.iGet(EROW_Key, key);
        if (_bCommittedOnly && participation.iGet(EROW_Key, state) <= 0 && state != EINVITATION_Requested)
            continue;
        if (race == _iRaceId)
            continue;
        if (first.iGet(EROW_Key, race) > l)
            break;
        if (last.iGet(EROW_Key, race) >= f)
            overlapping.insert(key);
    }
    return overlapping;
}

void GM2_CGameProcess_Calendar::m_fn_vReleaseEntry(const std::vector<int32_t>& _vRows, int32_t _iRowKey)
{
    DBS_CAccessor subscriptions(m_poDatabase, DYN_team_race_fkIDsubscription_state);
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDrace).iGet(EROW_Key, _iRowKey);
    if (!m_fn_vGetOverlappingEntries(_vRows, race, true).empty())
        return;
    subscriptions.iSet(EROW_Key, _iRowKey, subscriptions.iGet(EROW_Key, _iRowKey) == 2 ? 5 : 6);
}

void GM2_CGameProcess_Calendar::m_fn_vNotifySubscriptionChange(const std::vector<int32_t>& _vRows, int32_t _iRaceId,
                                                               bool _bSubscribed)
{
    DBS_CAccessor subscriptions(m_poDatabase, DYN_team_race_fkIDsubscription_state);
    for (int32_t key : m_fn_vGetOverlappingEntries(_vRows, _iRaceId, false))
    {
        if (_bSubscribed)
        {
            const int32_t state = subscriptions.iGet(EROW_Key, key);
            subscriptions.iSet(EROW_Key, key, (state == 5 || state == 2) ? 2 : 10);
        }
        else
            m_fn_vReleaseEntry(_vRows, key);
    }
}

// ---- Fixed entries ----------------------------------------------------------------------------

void GM2_CGameProcess_Calendar::m_fn_vInviteNationalChampionships(const GM2_NationalRidersMap& _mapRiders)
{
    const std::vector<int32_t> races = RacesOfClasses(m_poDatabase, {22, 23});
    DBS_CAccessor raceCountry(m_poDatabase, STA_race_fkIDcountry);
    std::set<int32_t> countries;
    for (int32_t race : races)
        countries.insert(raceCountry.iGet(EROW_Key, race));
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    // Per country, highest score first; equal scores keep their insertion order.
    std::map<int32_t, std::multimap<float, int32_t, std::greater<float>>> lists;
    for (const auto& [key, riders] : _mapRiders)
    {
        const auto [team, country] = key;
        if (countries.count(country) == 0)
            continue;
        auto& list = lists[country];
        const float draw = s_fn_poGetRandomGenerator()->fGetUnit();
        float score;
        if (team == user)
            score = std::numeric_limits<float>::max();
        else
        {
            score = static_cast<float>(riders.iCount) * 100.0f + riders.fBestLevel + draw;
            if (DivisionRank(divisions.iGet(EROW_Key, team)) == 0)
                continue;
        }
        list.emplace(score, team);
    }
    for (int32_t race : races)
    {
        const int32_t country = raceCountry.iGet(EROW_Key, race);
        auto it = lists.find(country);
        if (it == lists.end())
        {
            TWK_ASSERT_AS(2, false, "0", "Error, no teams found with rider from the country " + std::to_string(country));
            continue;
        }
        std::set<int32_t> linked;
        const int32_t limit = RegSignal_GetMaxTeamForRace::Fire(race);
        int32_t entered = 0;
        for (const auto& [score, team] : it->second)
        {
            if (linked.count(team) == 0 && entered < limit)
            {
                const int32_t partner = m_fn_iGetLinkedTeam(team);
                if (partner > 0)
                    linked.insert(partner);
                RegSignal_AddInvitationState::Fire(team, race, 8, score);
                ++entered;
            }
            else
                RegSignal_AddInvitationState::Fire(team, race, EINVITATION_FinallyRefused, score);
        }
    }
}

int32_t GM2_CGameProcess_Calendar::m_fn_iGetLinkedTeam(int32_t _iTeamId)
{
    const int32_t asMain = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDmain_team).iFind(EROW_Key, _iTeamId);
    if (asMain > 0)
        return DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Key, asMain);
    const int32_t asYoung = DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iFind(EROW_Key, _iTeamId);
    if (asYoung > 0)
        return DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDmain_team).iGet(EROW_Key, asYoung);
    return 0;
}

void GM2_CGameProcess_Calendar::m_fn_vInviteNationalTeams()
{
    const std::vector<int32_t> races = RacesOfClasses(m_poDatabase, {31, 32});
    DBS_CAccessor ranking(m_poDatabase, DYN_national_team_value_i_ranking);
    std::vector<std::pair<int32_t, int32_t>> nationalTeams; // (ranking, key), table order kept on ties
    for (int32_t row = 0; row < ranking.GetNumRows(); ++row)
        nationalTeams.emplace_back(ranking.iGet(EROW_Index, row), ranking.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(nationalTeams.begin(), nationalTeams.end(),
                     [](const auto& _oA, const auto& _oB) { return _oA.first > _oB.first; });
    const size_t count = std::min<size_t>(nationalTeams.size(), 25);
    for (size_t i = 0; i < count; ++i)
        for (int32_t race : races)
            RegSignal_ChangeInvitationState::Fire(nationalTeams[i].second, race, EINVITATION_Registered);
}

void GM2_CGameProcess_Calendar::m_fn_vReleaseForeignRaces()
{
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    const int32_t country = DBS_CAccessor(m_poDatabase, DYN_team_fkIDcountry).iGet(EROW_Key, user);
    const int32_t zone = DBS_CAccessor(m_poDatabase, DYN_team_fkIDcalendar1).iGet(EROW_Key, user);
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor raceCountry(m_poDatabase, STA_race_fkIDcountry);
    DBS_CAccessor countryZone(m_poDatabase, STA_country_fkIDcalendar);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != user || states.iGet(EROW_Index, row) != EINVITATION_WaitingWildcard)
            continue;
        const int32_t raceCountryId = raceCountry.iGet(EROW_Key, races.iGet(EROW_Index, row));
        if (raceCountryId != country && countryZone.iGet(EROW_Key, raceCountryId) != zone)
            states.iSet(EROW_Index, row, EINVITATION_RefusedWildcardPossible);
    }
}
