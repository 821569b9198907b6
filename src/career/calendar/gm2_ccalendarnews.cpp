#include "career/calendar/gm2_ccalendarnews.h"

#include "career/calendar/uci_rules.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>

namespace
{
constexpr int32_t NEWS_TYPE = 1;
constexpr int32_t AUDIENCE_PROCYCLIST = 1;
constexpr int32_t AUDIENCE_CAREER = 2;
constexpr int32_t FLAG_BIT_REMINDER = 2; // flag word 4
constexpr int64_t DAY = 86400;

std::string Text(int32_t _iText)
{
    return GM2_GetNewsLocText(_iText);
}
std::string DateText(int64_t _i64Date)
{
    return RegSignal_GetDateText::Fire(_i64Date, 1);
}
std::unique_ptr<GM2_CNews> News(int32_t _iObject, int32_t _iBody)
{
    auto news = std::make_unique<GM2_CNews>(_iObject, _iBody, NEWS_TYPE);
    news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    return news;
}
// A list tag: the lines, or "-" for an empty list (a news never carries an empty tag).
std::string ListText(const std::string& _sLines)
{
    return _sLines.empty() ? "-" : _sLines;
}
int64_t StageTime(DBS_CDatabase* _poDatabase, int32_t _iRace, int32_t _iColumn)
{
    const int32_t stage = DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iRace);
    return static_cast<uint32_t>(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
}
}

std::string GM2_GetNewsLocText(int32_t _iText)
{
    const char* text = RegSignal_GetLocText::Fire(_iText);
    if (text != nullptr && *text != '\0')
        return text;
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    if (local == nullptr || !DBS_CAccessor(local, STA_LOC).IsKey(_iText))
        return "";
    return DBS_CAccessor(local, STA_LOC_gene_sz_text).szGet(EROW_Key, _iText);
}

std::string GM2_CCalendarNews::DivisionTenName()
{
    return Text(DBS_CAccessor(m_poDatabase, STA_division_fkIDloc_name).iGet(EROW_Key, 10));
}

std::vector<std::string> GM2_CCalendarNews::DivisionTenEntrants(int32_t _iRace)
{
    std::vector<std::string> names;
    for (const int32_t team : GM2_GetDivisionTenEntrants(m_poDatabase, _iRace))
        names.push_back(DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team));
    std::sort(names.begin(), names.end());
    return names;
}

void GM2_CCalendarNews::m_fn_vSend(const SCalendarEvent& _oEvent, int64_t _i64Date, const std::vector<SInvitationPeriod>& _vPeriods)
{
    switch (_oEvent.eKind)
    {
    case ECALENDAREVENT_WildcardAnnouncement: WildcardAnnouncement(_oEvent.iValue, _i64Date, _oEvent.i64Answer); break;
    case ECALENDAREVENT_WildcardRaces: WildcardRaces(_oEvent.iValue, _i64Date); break;
    case ECALENDAREVENT_PeriodOpening: PeriodOpening(_oEvent.iValue, _vPeriods); break;
    default: break; // the closing of a period and the wildcard answer (sent around the draw)
    }
}

void GM2_CCalendarNews::WildcardAnnouncement(int32_t _iRace, int64_t _i64Date, int64_t _i64Answer)
{
    const int32_t taken = static_cast<int32_t>(DivisionTenEntrants(_iRace).size());
    const int32_t free = RegSignal_GetMaxTeamForRace::Fire(_iRace) - taken;
    std::vector<std::string> applicants;
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRace && states.iGet(EROW_Index, row) == EINVITATION_WaitingWildcard)
            applicants.push_back(DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, teams.iGet(EROW_Index, row)));
    std::sort(applicants.begin(), applicants.end());
    const std::string raceName = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace);
    std::unique_ptr<GM2_CNews> news;
    if (free > 0 && !applicants.empty())
    {
        news = News(9691, 9679);
        news->m_fn_vSetAudience(AUDIENCE_CAREER);
        news->m_fn_vSetTagInt("NUMWANTEDWILDCARD", static_cast<int32_t>(applicants.size()), false);
        news->m_fn_vSetTagInt("NUMGIVENWILDCARD", free, false);
        news->m_fn_vSetTagInt("RACE", _iRace, false);
        news->m_fn_vSetTag("DATEANNOUNCEMENT", DateText(_i64Answer), false);
        news->m_fn_vSetTag("RACENAME", raceName, false);
        std::string list;
        for (const std::string& name : applicants)
            list += name + "\n";
        news->m_fn_vSetTag("TEAMLIST", ListText(list), false);
    }
    else
    {
        news = News(9683, 9682);
        news->m_fn_vSetTag("RACENAME", raceName, false);
        news->m_fn_vSetTagInt("NUMPTTEAMS", taken, false);
        news->m_fn_vSetTag("RACECATEGORY", DivisionTenName(), false);
    }
    news->m_fn_vSetDate(_i64Date);
    news->m_fn_bSend();
}

std::unique_ptr<GM2_CNews> GM2_CCalendarNews::PrepareWildcardAnswer(int32_t _iRace, int64_t _i64Date)
{
    const std::vector<std::string> entrants = DivisionTenEntrants(_iRace);
    const int32_t free = RegSignal_GetMaxTeamForRace::Fire(_iRace) - static_cast<int32_t>(entrants.size());
    if (free <= 0)
        return nullptr;
    auto news = News(9694, 9692);
    news->m_fn_vSetAudience(AUDIENCE_CAREER);
    news->m_fn_vSetTag("NUMGIVENWILDCARD", String_Printf("%d", free), false);
    news->m_fn_vSetTag("RACENAME", DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace), false);
    news->m_fn_vSetTagInt("NUMPTFORCED", static_cast<int32_t>(entrants.size()), false);
    news->m_fn_vSetTag("RACECATEGORY", DivisionTenName(), false);
    std::string list;
    for (const std::string& name : entrants)
        list += name + "\n";
    news->m_fn_vSetTag("LISTE_PT", ListText(list), false);
    news->m_fn_vSetDate(_i64Date);
    return news;
}

void GM2_CCalendarNews::SendWildcardAnswer(std::unique_ptr<GM2_CNews> _poNews, const std::string& _sGranted)
{
    if (_poNews == nullptr)
        return;
    _poNews->m_fn_vSetTag("LISTE_INVITS", ListText(_sGranted), false);
    _poNews->m_fn_bSend();
}

void GM2_CCalendarNews::WildcardRaces(int32_t _iKind, int64_t _i64Date)
{
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, user);
    std::set<int32_t> classes;
    for (const int32_t uciClass : GetUCIClassesOfRaceCategory(m_poDatabase, 0))
        if (GetParticipationRule(division, uciClass, true) == EPARTICIPATION_Wildcard)
            classes.insert(uciClass);
    if (classes.empty())
        return;
    // The races of those classes by the date of their first stage.
    std::vector<std::pair<int64_t, int32_t>> races;
    DBS_CAccessor raceClasses(m_poDatabase, STA_race_fkIDUCI_class);
    for (int32_t row = 0; row < raceClasses.GetNumRows(); ++row)
        if (classes.count(raceClasses.iGet(EROW_Index, row)) != 0)
        {
            const int32_t race = raceClasses.GetRow(row, EROW_Index, EROW_Key);
            races.emplace_back(StageTime(m_poDatabase, race, STA_race_fkIDfirst_stage), race);
        }
    std::stable_sort(races.begin(), races.end(), [](const auto& _a, const auto& _b) { return _a.first < _b.first; });
    std::string list;
    for (const auto& [start, race] : races)
    {
        const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, race);
        if (DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race) < 2)
            list += String_Printf("- %s (%s)\n", name.c_str(), DateText(start).c_str());
        else
            list += String_Printf("- %s (%s - %s)\n", name.c_str(), DateText(start).c_str(),
                                  DateText(StageTime(m_poDatabase, race, STA_race_fkIDlast_stage)).c_str());
    }
    auto news = _iKind == 0 ? News(9531, 9532) : News(9680, 9681);
    if (_iKind == 1)
        news->m_fn_vSetFlag(FLAG_BIT_REMINDER);
    news->m_fn_vSetAudience(AUDIENCE_CAREER);
    news->m_fn_vSetTag("RACECATEGORY", DivisionTenName(), false);
    news->m_fn_vSetTag("PAGECALENDAR", "0", false);
    news->m_fn_vSetTag("PAGECALENDARNAME", Text(1349), false);
    news->m_fn_vSetTag("LISTE_FKIDCALENDAR1", ListText(list), false);
    news->m_fn_vSetDate(_i64Date);
    news->m_fn_bSend();
}

void GM2_CCalendarNews::PeriodOpening(int32_t _iPeriod, const std::vector<SInvitationPeriod>& _vPeriods)
{
    if (_iPeriod < 0 || static_cast<size_t>(_iPeriod) >= _vPeriods.size())
        return;
    const SInvitationPeriod& period = _vPeriods[static_cast<size_t>(_iPeriod)];
    if (m_bProCyclist)
    {
        auto news = News(1401, 1400);
        news->m_fn_vSetAudience(AUDIENCE_PROCYCLIST);
        news->m_fn_vSetTag("PAGECALENDAR", "0", false);
        news->m_fn_vSetTag("PAGECALENDARNAME", Text(1349), false);
        news->m_fn_vSetTag("STARTDATE", DateText(period.i64Start), false);
        news->m_fn_vSetTag("ENDDATE", DateText(period.i64End), false);
        news->m_fn_bSend();
        return;
    }
    auto news = _iPeriod == 0 ? News(9540, 9541) : News(9542, 9543);
    news->m_fn_vSetAudience(AUDIENCE_CAREER);
    news->m_fn_vSetTag("PAGECALENDAR", "0", false);
    news->m_fn_vSetTag("PAGECALENDARNAME", Text(1349), false);
    news->m_fn_vSetTag("DEADLINE", DateText(period.i64Deadline), false);
    news->m_fn_vSetTag("STARTDATE", DateText(period.i64Start), false);
    news->m_fn_vSetTag("ENDDATE", DateText(period.i64End), false);
    if (_iPeriod == 0)
    {
        std::string list;
        for (const SInvitationPeriod& each : _vPeriods)
            list += String_Printf("%s - %s : %s %s.\n", DateText(each.i64Start).c_str(), DateText(each.i64End).c_str(),
                                  Text(316).c_str(), DateText(each.i64Deadline).c_str());
        news->m_fn_vSetTag("PERIODELIST", list, false);
    }
    else
    {
        const int64_t days = (period.i64Deadline - period.i64Opening) / DAY;
        news->m_fn_vSetTag("TIMELEFT",
                           days >= 20 ? String_Printf("%d %s", static_cast<int32_t>(days / 7), Text(633).c_str())
                                      : String_Printf("%d %s", static_cast<int32_t>(days), Text(1294).c_str()),
                           false);
    }
    news->m_fn_vSetDate(period.i64Opening);
    news->m_fn_bSend();

    auto reminder = News(9684, 9685);
    reminder->m_fn_vSetFlag(FLAG_BIT_REMINDER);
    reminder->m_fn_vSetAudience(AUDIENCE_CAREER);
    reminder->m_fn_vSetTag("PAGECALENDAR", "0", false);
    reminder->m_fn_vSetTag("PAGECALENDARNAME", Text(1349), false);
    reminder->m_fn_vSetTag("STARTDATE", DateText(period.i64Start), false);
    reminder->m_fn_vSetTag("ENDDATE", DateText(period.i64End), false);
    reminder->m_fn_vSetDate(period.i64Deadline);
    reminder->m_fn_bSend();
}
