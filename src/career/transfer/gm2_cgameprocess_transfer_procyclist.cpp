// The pro cyclist's contract period: the offer table, its tokens, the teams' offers, their news
// and the console group "transfer".
#include "career/transfer/gm2_cgameprocess_transfer.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/gameprocess_contract.h"
#include "career/training/procyclisttools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"
#include "platform/crt_random.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace
{
// Calendar points of the best (A) and last (B) team of the window, by pro-cyclist level 1..37.
struct SCalendarPoints
{
    int32_t m_iBest, m_iLast;
};
constexpr SCalendarPoints s_aCalendarPoints[ProCyclistTools::s_iTopLevel] = {
    {15, 15},   {15, 30},   {15, 45},   {15, 60},   {15, 70},   {15, 80},   {15, 90},   {17, 100},  {20, 120},  {23, 140},
    {27, 160},  {30, 180},  {33, 200},  {37, 220},  {40, 240},  {43, 260},  {47, 280},  {50, 300},  {53, 320},  {60, 360},
    {67, 400},  {73, 440},  {80, 480},  {87, 520},  {93, 560},  {100, 600}, {107, 640}, {113, 680}, {120, 720}, {127, 760},
    {133, 800}, {140, 840}, {147, 880}, {153, 920}, {160, 960}, {167, 1000}, {173, 1040}};

// The offer bands by interest: lowest interest of the band, whether the offer falls in the end
// month of the offers step (else its begin month), first day, day draw and chance in percent
// (100: always).
struct SOfferBand
{
    int32_t m_iMinInterest;
    bool m_bEndMonth;
    int32_t m_iFirstDay, m_iDayDraw, m_iChance;
};
constexpr SOfferBand s_aOfferBands[] = {{100, false, 1, 10, 100}, {91, false, 4, 10, 80}, {81, false, 8, 10, 60},
                                        {71, false, 13, 10, 40},  {61, false, 18, 10, 30}, {51, false, 25, 9, 20},
                                        {41, true, 1, 10, 10},    {INT32_MIN, true, 5, 10, 5}};

constexpr int32_t s_iProCyclistNewsType = 9;
constexpr int32_t s_iPageTextId = 1788;

bool IsFirstStep(const GM2_CEvent& _oEvent)
{
    return _oEvent.GetRepetitions().empty() || _oEvent.GetIndex() == 0;
}

bool IsLastStep(const GM2_CEvent& _oEvent)
{
    return !_oEvent.GetRepetitions().empty() && _oEvent.GetIndex() == static_cast<int32_t>(_oEvent.GetRepetitions().size()) - 1;
}

// A news of the contract period: press office, pro-cyclist mode only, its common tags filled.
void FillProCyclistNews(GM2_CNews& _oNews, const CDateYMD& _oDate)
{
    _oNews.m_fn_vSetSender(GM2_CNews::ESENDER_Localised, 0);
    _oNews.m_fn_vSetAudience(1);
    _oNews.m_fn_vSetTag("PAGEPROCYCLISTCONTRACT", "0", false);
    const char* page = RegSignal_GetLocText::Fire(s_iPageTextId);
    _oNews.m_fn_vSetTag("PAGEPROCYCLISTCONTRACTNAME", page ? page : "", false);
    _oNews.m_fn_vSetTagInt("NEXTYEAR", _oDate.GetYear() + 1, false);
}
} // namespace

// ---- Turns -------------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::m_fn_vMonthTurn(Timer_CTime* _poDate)
{
    // Without a pro cyclist (none chosen yet) nobody is courted: the table stays empty.
    if (_poDate == nullptr || RegSignal_GetUserCyclistID::Fire() == 0)
        return;
    const CDateYMD date = _poDate->ToDateYMD();
    for (GM2_CEvent* event : GetEventsAtDate(date))
    {
        if (event->GetKind() != EDATEDEVENT_ContractProCyclist)
            continue;
        const bool opening = event->GetStart() == date;
        if (IsFirstStep(*event))
        {
            if (opening)
            {
                ProCyclistTools::SetSkillUseValue(ProCyclistTools::s_iContractSkill,
                                                  ProCyclistTools::GetSkillLevel(ProCyclistTools::s_iContractSkill) + 1);
                BuildProCyclistContractOffers();
                SendProCyclistContractOpeningNews(date);
            }
            else
            {
                ApplyProCyclistContractTokens();
            }
        }
        else if (!IsLastStep(*event) && opening)
        {
            ApplyProCyclistContractTokens();
            ProposeProCyclistContracts();
        }
    }
}

// ---- The offer table ---------------------------------------------------------------------------

int32_t GM2_CGameProcess_Transfer::s_fn_iCalendarPoints(int32_t _iLevel, float _fPlace)
{
    const SCalendarPoints& points = s_aCalendarPoints[std::clamp(_iLevel, 1, ProCyclistTools::s_iTopLevel) - 1];
    return static_cast<int32_t>(std::lround(points.m_iBest + static_cast<double>(_fPlace) * (points.m_iLast - points.m_iBest)));
}

int32_t GM2_CGameProcess_Transfer::GetProCyclistCalendarPoints(float _fPlace)
{
    return s_fn_iCalendarPoints(ProCyclistTools::GetProCyclistLevel(0), _fPlace);
}

int32_t GM2_CGameProcess_Transfer::GetProCyclistTeamRegionInterest(int32_t _iTeamId, int32_t _iRegionId, int32_t _iOffset,
                                                                   bool _bCurrentTeam)
{
    struct SRegion
    {
        int32_t iRegion, iImportance, iPercent;
    };
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, _iTeamId);
    DBS_CAccessor sponsors(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    DBS_CAccessor regions(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor importances(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    DBS_CAccessor percents(m_poDatabase, DYN_sponsor_regions_value_i_percent);
    std::vector<SRegion> rows;
    for (int32_t row = 0; row < sponsors.GetNumRows(); ++row)
        if (sponsors.iGet(EROW_Index, row) == sponsor && importances.iGet(EROW_Index, row) > 0)
            rows.push_back({regions.iGet(EROW_Index, row), importances.iGet(EROW_Index, row), percents.iGet(EROW_Index, row)});
    std::stable_sort(rows.begin(), rows.end(), [](const SRegion& a, const SRegion& b) { return a.iImportance > b.iImportance; });

    int32_t base = 0;
    if (!rows.empty() && rows.front().iImportance == 3 && rows.front().iRegion == _iRegionId)
        base = rows.front().iPercent == 100 ? 50 : (_iRegionId >= 200 ? 30 : 25);
    else
        for (const SRegion& row : rows)
            if (row.iRegion == _iRegionId)
            {
                base = 10 * row.iImportance;
                break;
            }
    int32_t value = base + Crt_Rand() % 21;
    if (_iOffset >= 1 && _iOffset <= 19)
        value += _iOffset;
    return _bCurrentTeam ? value / 2 : value;
}

void GM2_CGameProcess_Transfer::BuildProCyclistContractOffers()
{
    struct STeam
    {
        int32_t iDivision;
        float fStrength;
        int32_t iTeam;
    };
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    std::vector<STeam> teams;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t team = keys.iGet(EROW_Index, row);
        const int32_t division = divisions.iGet(EROW_Index, row);
        if ((division >= 10 && division <= 12) || team == user)
            teams.push_back({division, ProCyclistTools::GetProCyclistContractTeamScore(team), team});
    }
    std::stable_sort(teams.begin(), teams.end(), [](const STeam& a, const STeam& b) {
        return a.iDivision != b.iDivision ? a.iDivision < b.iDivision : a.fStrength > b.fStrength;
    });

    const int32_t level = ProCyclistTools::GetProCyclistLevel(0);
    const int32_t skill = ProCyclistTools::GetSkillLevel(ProCyclistTools::s_iContractSkill);
    const int32_t window = ProCyclistTools::GetProCyclistContractBestRank(level, skill) - 1;
    const int32_t count = static_cast<int32_t>(teams.size());
    const int32_t last = std::min(count, ProCyclistTools::GetProCyclistContractWorstRank(level, skill));
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, RegSignal_GetUserCyclistID::Fire());

    DBS_CAccessor offers(m_poDatabase, DYN_procyclist_contract_offer);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t team = teams[i].iTeam;
        const bool current = team == user;
        if (!current && (i < window || i >= last))
            continue;
        const int32_t key = offers.AddRow(EROW_Key, 0);
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam).iSet(EROW_Key, key, team);
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_globale_rank).iSet(EROW_Key, key, i + 1);
        TWK_ASSERT_AS(2, last - 1 >= window, "_fmin<=_fmax", "Bad parameters.");
        float place = 1.0f;
        if (i <= window)
            place = 0.0f;
        else if (i < last - 1)
            place = static_cast<float>(i - window) / static_cast<float>(last - 1 - window);
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_calendar_points).iSet(EROW_Key, key, s_fn_iCalendarPoints(level, place));
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_interest)
            .iSet(EROW_Key, key, GetProCyclistTeamRegionInterest(team, region, i - window, current));
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_state).iSet(EROW_Key, key, NotProposed);
        if (current)
            DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_conn_token).iSet(EROW_Key, key, -1);
    }
}

void GM2_CGameProcess_Transfer::ApplyProCyclistContractTokens()
{
    DBS_CAccessor tokens(m_poDatabase, DYN_procyclist_contract_offer_value_i_conn_token);
    DBS_CAccessor interests(m_poDatabase, DYN_procyclist_contract_offer_value_i_interest);
    for (int32_t row = 0; row < tokens.GetNumRows(); ++row)
    {
        const int32_t spent = tokens.iGet(EROW_Index, row);
        if (spent < 0)
            continue;
        interests.iSet(EROW_Index, row, interests.iGet(EROW_Index, row) + ProcyclistPreContractInterestForToken(spent));
        tokens.iSet(EROW_Index, row, 0);
        // The 8-bit column wrapped past 127.
        if (interests.iGet(EROW_Index, row) < 0)
            interests.iSet(EROW_Index, row, 100);
    }
    ProCyclistTools::SetSkillUseValue(ProCyclistTools::s_iContractSkill, ProCyclistTools::GetProCyclistContractTokenCount());
}

std::string GM2_CGameProcess_Transfer::m_fn_szPrintProCyclistContractOffers()
{
    static constexpr int32_t s_aiColumns[] = {
        DYN_procyclist_contract_offer_IDprocyclist_contract_offer, DYN_procyclist_contract_offer_fkIDteam,
        DYN_procyclist_contract_offer_value_i_globale_rank,        DYN_procyclist_contract_offer_value_i_calendar_points,
        DYN_procyclist_contract_offer_value_i_interest,            DYN_procyclist_contract_offer_value_i_conn_token,
        DYN_procyclist_contract_offer_value_i_race_bonus,          DYN_procyclist_contract_offer_value_i_date_offer,
        DYN_procyclist_contract_offer_value_i_date_limit,          DYN_procyclist_contract_offer_value_i_state};
    static constexpr const char* s_aszNames[] = {"id", "team", "rank", "calendar_points", "interest", "conn_token",
                                                 "race_bonus", "date_offer", "date_limit", "state"};
    std::string text;
    for (const char* name : s_aszNames)
        text += std::string(text.empty() ? "" : "\t") + name;
    text += "\n";
    const int32_t rows = DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer).GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        for (size_t column = 0; column < std::size(s_aiColumns); ++column)
            text += String_Printf(column == 0 ? "%d" : "\t%d", DBS_CAccessor(m_poDatabase, s_aiColumns[column]).iGet(EROW_Index, row));
        text += "\n";
    }
    return text;
}

std::string GM2_CGameProcess_Transfer::Execute(const std::string& _sCommand)
{
    static const std::string s_sWrong = "Wrong transfert operation !";
    std::istringstream words(_sCommand);
    std::string action;
    words >> action;
    if (action == "contractProCyclist_print")
    {
        const std::string folder = DBS_CDatabase::GetDebugPrintFolder();
        const std::string text = m_fn_szPrintProCyclistContractOffers();
        Platform_CreateDirectories(folder);
        Platform_AtomicWriteFile(folder + "/DYN_procyclist_contract_offer.ods", text.data(), text.size());
        return "Pre contract DebugTxtPrint file create";
    }
    const bool tokens = action == "contractProCyclist_setConnToken";
    if (!tokens && action != "contractProCyclist_setState")
        return s_sWrong;
    int64_t rank = 0;
    if (!(words >> rank))
        return s_sWrong;
    DBS_CAccessor ranks(m_poDatabase, DYN_procyclist_contract_offer_value_i_globale_rank);
    int32_t found = -1, matches = 0;
    for (int32_t row = 0; row < ranks.GetNumRows(); ++row)
        if (ranks.iGet(EROW_Index, row) == rank)
        {
            found = row;
            ++matches;
        }
    if (matches != 1)
        return "Wrong team rank (DYN_procyclist_contract_offer_value_i_globale_rank) !";
    int64_t value = 0;
    if (tokens)
    {
        if (!(words >> value))
            return s_sWrong;
        if (value < -128 || value > 127)
            return "Uncorect value to set [-128;127]";
        DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_conn_token).iSet(EROW_Index, found, static_cast<int32_t>(value));
        return "Value set";
    }
    if (!(words >> value))
        value = 0;
    if (value < NotProposed || value > accepted)
        return "Uncorect value to set :\n-1 NotProposed\n0 Proposed\n1 Refused\n2 Expired\n3 accepted";
    DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_state).iSet(EROW_Index, found, static_cast<int32_t>(value));
    return "Value set";
}

// ---- News ----------------------------------------------------------------------------------------

void GM2_CGameProcess_Transfer::SendProCyclistContractOpeningNews(const CDateYMD& _oDate)
{
    GM2_CNews news(1460, 18081, s_iProCyclistNewsType);
    FillProCyclistNews(news, _oDate);
    news.m_fn_bSend();
}

void GM2_CGameProcess_Transfer::SendProCyclistOfferRowNews(int32_t _iSubject, int32_t _iBody, int32_t _iOfferRow,
                                                           const CDateYMD& _oDate, bool _bBlocking)
{
    GM2_CNews news(_iSubject, _iBody, s_iProCyclistNewsType, m_poDatabase, RegSignal_GetLocalDatabase::Fire());
    FillProCyclistNews(news, _oDate);
    const int32_t team = _iOfferRow >= 0 ? DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam).iGet(EROW_Index, _iOfferRow)
                                         : RegSignal_GetUserTeamID::Fire();
    news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team), false);
    const int32_t cyclist = RegSignal_GetUserCyclistID::Fire();
    const int32_t wage = m_poContract && cyclist > 0 ? std::max(0, m_poContract->GetCyclistWageDemand(cyclist)) : 0;
    news.m_fn_vSetTagInt("MONEY", wage, false);
    if (_iOfferRow >= 0)
    {
        const int32_t limit = DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit).iGet(EROW_Index, _iOfferRow);
        news.m_fn_vSetTag("DATE", RegSignal_GetDateText::Fire(Timer_CTime(CDateYMD::FromInt(limit)).GetTime(), 2), false);
    }
    if (_bBlocking)
        news.m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
    news.m_fn_bSend();
}

std::vector<int32_t> GM2_CGameProcess_Transfer::ProposedOffersOn(int32_t _iDateColumn, const CDateYMD& _oDate)
{
    DBS_CAccessor dates(m_poDatabase, _iDateColumn);
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < dates.GetNumRows(); ++row)
        if (dates.iGet(EROW_Index, row) == _oDate.ToInt() && states.iGet(EROW_Index, row) == Proposed)
            rows.push_back(row);
    return rows;
}

void GM2_CGameProcess_Transfer::SendProCyclistContractOfferNews(const CDateYMD& _oDate)
{
    const std::vector<int32_t> rows = ProposedOffersOn(DYN_procyclist_contract_offer_value_i_date_offer, _oDate);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        SendProCyclistOfferRowNews(18097, 18098, *row, _oDate, false);
}

void GM2_CGameProcess_Transfer::SendProCyclistContractDeadlineNews(const CDateYMD& _oDate)
{
    const std::vector<int32_t> rows = ProposedOffersOn(DYN_procyclist_contract_offer_value_i_date_limit, _oDate);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        SendProCyclistOfferRowNews(18099, 18100, *row, _oDate, false);
}

void GM2_CGameProcess_Transfer::SendProCyclistNoContractNews(const CDateYMD& _oDate)
{
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    DBS_CAccessor limits(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit);
    int32_t latest = 0;
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
    {
        const int32_t state = states.iGet(EROW_Index, row);
        if (state == accepted)
            return;
        if (state == Refused || state == Expired)
            latest = std::max(latest, limits.iGet(EROW_Index, row));
    }
    CDateYMD weekAgo = _oDate;
    weekAgo.AddDay(-7);
    if (latest == 0 || latest != weekAgo.ToInt())
        return;
    GM2_CNews news(1460, 18096, s_iProCyclistNewsType, m_poDatabase, RegSignal_GetLocalDatabase::Fire());
    FillProCyclistNews(news, _oDate);
    news.m_fn_bSend();
}

// ---- Proposals -------------------------------------------------------------------------------------

bool GM2_CGameProcess_Transfer::GetProCyclistTeamDateContract(int32_t _iInterest, CDateYMD& _oDate)
{
    CDateYMD to = CDateYMD::FromInt(CDateYMD::LATEST_INT);
    const GM2_CEvent* event = GetEvent(EDATEDEVENT_ContractProCyclist, CDateYMD::FromInt(CDateYMD::DEFAULT_INT), to);
    const GM2_CEvent* next = nullptr;
    if (event != nullptr)
    {
        const auto& steps = event->GetRepetitions();
        const size_t index = static_cast<size_t>(std::max(event->GetIndex(), 0)) + 1;
        if (index < steps.size())
            next = steps[index];
    }
    if (next == nullptr)
    {
        TWK_ASSERT_AS(2, false, "pEvent", "GetProCyclistTeamDateContract: event ContractProCyclist not found");
        return false;
    }
    const SOfferBand* band = &s_aOfferBands[std::size(s_aOfferBands) - 1];
    for (const SOfferBand& candidate : s_aOfferBands)
        if (_iInterest >= candidate.m_iMinInterest)
        {
            band = &candidate;
            break;
        }
    const int32_t day = band->m_iFirstDay + Crt_Rand() % band->m_iDayDraw;
    const int32_t month = band->m_bEndMonth ? next->GetEnd().GetMonth() : next->GetStart().GetMonth();
    _oDate = CDateYMD(RegSignal_GetCurrentYear::Fire(), CMonth(month), 1);
    _oDate.AddDay(day - 1);
    return band->m_iChance >= 100 || Crt_Rand() % 100 < band->m_iChance;
}

void GM2_CGameProcess_Transfer::ProposeProCyclistContracts()
{
    DBS_CAccessor interests(m_poDatabase, DYN_procyclist_contract_offer_value_i_interest);
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    DBS_CAccessor offered(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_offer);
    DBS_CAccessor limits(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit);
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < interests.GetNumRows(); ++row)
        rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int32_t a, int32_t b) { return interests.iGet(EROW_Index, a) > interests.iGet(EROW_Index, b); });

    CDateYMD date = RegSignal_GetCurrentDateYMD::Fire();
    int32_t proposed = 0;
    for (int32_t row : rows)
    {
        const bool offers = GetProCyclistTeamDateContract(interests.iGet(EROW_Index, row), date);
        offered.iSet(EROW_Index, row, date.ToInt());
        CDateYMD limit = date;
        limit.AddDay(6 + Crt_Rand() % 5);
        limits.iSet(EROW_Index, row, limit.ToInt());
        if (offers)
        {
            states.iSet(EROW_Index, row, Proposed);
            ++proposed;
        }
    }
    for (int32_t row : rows)
    {
        if (proposed >= 3)
            break;
        if (states.iGet(EROW_Index, row) != Proposed)
        {
            states.iSet(EROW_Index, row, Proposed);
            ++proposed;
        }
    }
    TWK_ASSERT_AS(2, proposed >= 3, "(iNumPropose >= 3)", String_Printf("number of pro cyclist contract is to low %d", proposed));
}

void GM2_CGameProcess_Transfer::ExpireProCyclistContractOffers(const CDateYMD& _oDate)
{
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    DBS_CAccessor limits(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit);
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
        if (states.iGet(EROW_Index, row) == Proposed && limits.iGet(EROW_Index, row) < _oDate.ToInt())
            states.iSet(EROW_Index, row, Expired);
}

void GM2_CGameProcess_Transfer::ProposeProCyclistCurrentTeamContract(const CDateYMD& _oDate)
{
    DBS_CAccessor states(m_poDatabase, DYN_procyclist_contract_offer_value_i_state);
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
        if (states.iGet(EROW_Index, row) == accepted)
            return;
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_fkIDteam).iFind(EROW_Index, RegSignal_GetUserTeamID::Fire());
    if (row < 0)
        return;
    states.iSet(EROW_Index, row, Proposed);
    DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_offer).iSet(EROW_Index, row, _oDate.ToInt());
    DBS_CAccessor(m_poDatabase, DYN_procyclist_contract_offer_value_i_date_limit).iSet(EROW_Index, row, _oDate.ToInt());
    SendProCyclistOfferRowNews(1580, 1581, -1, _oDate, true);
}
