// The reserve (U23) teams of the Young Riders process: recruitment at the inter-season, closing on
// the InterSeason event's day and on the player's demand.
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/youngriders/youngriders_tools.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/gameprocess_contract.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "manager/gm2_cnews.h"

#include <set>

namespace
{
constexpr int32_t RESERVE_SALARY = 1000;
constexpr int32_t TEXT_RESERVE_CLOSED = 1655;
constexpr int32_t TEXT_RESERVE_QUESTION = 1656;
constexpr int32_t TEXT_RESERVE_CLOSED_RELEGATED = 1657;
constexpr int32_t TEXT_RESERVE_CLOSED_NO_MONEY = 1658;
constexpr int32_t TEXT_RESERVE_KEEP = 1659;
constexpr int32_t TEXT_TRAINING_PAGE = 5097;

int32_t Get(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iKey);
}

// Next season's contracts of a team: those running beyond the current year.
int32_t NextSeasonContracts(DBS_CDatabase* _poDatabase, int32_t _iTeam)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor teams(_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(_poDatabase, DYN_contract_cyclist_iYearEnd);
    int32_t count = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        count += teams.iGet(EROW_Index, row) == _iTeam && ends.iGet(EROW_Index, row) > year;
    return count;
}

// Marks the rows of a table whose column equals a value.
void MarkRows(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iValue)
{
    DBS_CAccessor column(_poDatabase, _iColumn);
    for (int32_t row = 0; row < column.GetNumRows(); ++row)
        if (column.iGet(EROW_Index, row) == _iValue)
            column.DeleteRow(row, EROW_Index);
}

void MarkKey(DBS_CDatabase* _poDatabase, int32_t _iTable, int32_t _iKey)
{
    DBS_CAccessor table(_poDatabase, _iTable);
    if (_iKey > 0 && table.IsKey(_iKey))
        table.DeleteRow(_iKey, EROW_Key);
}
} // namespace

int32_t GM2_CGameProcess_YoungRiders::s_fn_iGetLinkOfMainTeam(DBS_CDatabase* _poDatabase, int32_t _iTeam)
{
    DBS_CAccessor main(_poDatabase, DYN_u23_link_fkIDmain_team);
    if (_iTeam <= 0 || main.GetNumRows() <= 0)
        return -1;
    const int32_t link = main.iFind(EROW_Key, _iTeam);
    return link > 0 ? link : -1;
}

void GM2_CGameProcess_YoungRiders::m_fn_vFillReserveTeams()
{
    DBS_CAccessor autoRecruit(m_poDatabase, DYN_u23_link_value_i_auto_recruit);
    std::vector<int32_t> links;
    for (int32_t row = 0; row < autoRecruit.GetNumRows(); ++row)
        if (autoRecruit.iGet(EROW_Index, row) > 0)
            links.push_back(autoRecruit.GetRow(row, EROW_Index, EROW_Key));
    for (const int32_t link : links)
        m_fn_vFillReserveTeam(link);
}

void GM2_CGameProcess_YoungRiders::m_fn_vFillReserveTeam(int32_t _iLink)
{
    const int32_t u23 = Get(m_poDatabase, DYN_u23_link_fkIDu23team, _iLink);
    const int32_t count = Get(m_poDatabase, DYN_u23_link_value_i_num_cyclists, _iLink) - NextSeasonContracts(m_poDatabase, u23);
    if (count <= 0 || u23 <= 0)
        return;
    auto* contracts = YoungRiders_FindProcess<GameProcess_Contract>(m_poManager);
    if (contracts == nullptr)
        return;
    const int32_t year = RegSignal_GetCurrentYear::Fire() + 1;
    Candidates candidates;
    s_fn_vSelectReserveCandidates(m_poDatabase, candidates, _iLink, year);
    int32_t recruited = 0;
    for (auto it = candidates.rbegin(); it != candidates.rend() && recruited < count; ++it, ++recruited)
    {
        const int32_t contract = contracts->CreateContract(it->second, u23, false);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iSalary).iSet(EROW_Key, contract, RESERVE_SALARY);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearBegin).iSet(EROW_Key, contract, year);
        DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iSet(EROW_Key, contract, year);
    }
}

float GM2_CGameProcess_YoungRiders::s_fn_fCandidateScore(float _fBestDraw, bool _bPreferredType, int32_t _iMode,
                                                         bool _bSponsorRegion, bool _bTeamCountry)
{
    float score = _fBestDraw;
    if (_bPreferredType)
        score *= 1.2f;
    if (_iMode == 1)
        score += _bSponsorRegion ? 1.6f : _bTeamCountry ? 0.8f : 0.0f;
    else if (_iMode == 2 && _bTeamCountry)
        score += 0.8f;
    return score;
}

void GM2_CGameProcess_YoungRiders::s_fn_vSelectReserveCandidates(DBS_CDatabase* _poDatabase, Candidates& _rmapOut,
                                                                 int32_t _iLink, int32_t _iYear)
{
    const int32_t mode = Get(_poDatabase, DYN_u23_link_value_i_recruit_mode, _iLink);
    const int32_t preferred = Get(_poDatabase, DYN_u23_link_fkIDtype_rider, _iLink);
    const int32_t u23 = Get(_poDatabase, DYN_u23_link_fkIDu23team, _iLink);
    const int32_t country = Get(_poDatabase, DYN_team_fkIDcountry, u23);
    const int32_t sponsorRegion = Get(_poDatabase, DYN_sponsor_fkIDregion, Get(_poDatabase, DYN_team_fkIDsponsor, u23));

    std::set<int32_t> underContract;
    DBS_CAccessor contracted(_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    for (int32_t row = 0; row < contracted.GetNumRows(); ++row)
        underContract.insert(contracted.iGet(EROW_Index, row));

    DBS_CAccessor teams(_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor births(_poDatabase, DYN_cyclist_gene_i_birthdate);
    DBS_CAccessor levels(_poDatabase, DYN_cyclist_value_i_level);
    DBS_CAccessor regions(_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor types(_poDatabase, DYN_cyclist_fkIDtype_rider);
    const int32_t earliest = (_iYear - 22) * 10000 + 101;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
        if (teams.iGet(EROW_Index, row) != DYN_team_LOOSER_TEAM || births.iGet(EROW_Index, row) < earliest ||
            underContract.count(rider) != 0)
            continue;
        const int32_t draws = std::max(1, (levels.iGet(EROW_Index, row) + 1) / 2);
        const float best = s_fn_poGetRandomGenerator()->fGetMaxOfUnits(static_cast<uint32_t>(draws));
        const int32_t region = regions.iGet(EROW_Index, row);
        const float score = s_fn_fCandidateScore(best, types.iGet(EROW_Index, row) == preferred, mode,
                                                 region == sponsorRegion,
                                                 YoungRiders_CountryOfRegion(_poDatabase, region) == country);
        _rmapOut.emplace(score, rider);
    }
}

void GM2_CGameProcess_YoungRiders::m_fn_vCloseReserveTeam(int32_t _iLink, bool _bLast)
{
    if (_iLink < 1)
    {
        TWK_ASSERT_AS(1, false, "iU23Link > 0", "No u23 link");
        return;
    }
    const int32_t team = Get(m_poDatabase, DYN_u23_link_fkIDu23team, _iLink);
    DBS_CAccessor contractTeam(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor contractCyclist(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < contractTeam.GetNumRows(); ++row)
    {
        if (contractTeam.iGet(EROW_Index, row) != team)
            continue;
        const int32_t rider = contractCyclist.iGet(EROW_Index, row);
        if (riderTeam.IsKey(rider) && riderTeam.iGet(EROW_Key, rider) == team)
        {
            riderTeam.iSet(EROW_Key, rider, DYN_team_LOOSER_TEAM);
            DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iSet(EROW_Key, rider, 0);
        }
        if (Get(m_poDatabase, DYN_cyclist_fkIDnext_contract, rider) == contractTeam.GetRow(row, EROW_Index, EROW_Key))
            DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, rider, 0);
        contractTeam.DeleteRow(row, EROW_Index);
    }
    MarkRows(m_poDatabase, DYN_contract_offer_fkIDteam, team);
    MarkKey(m_poDatabase, DYN_u23_link, _iLink);
    const int32_t sponsor = Get(m_poDatabase, DYN_team_fkIDsponsor, team);
    if (sponsor > 0)
        MarkRows(m_poDatabase, DYN_sponsor_regions_fkIDsponsor, sponsor);
    MarkRows(m_poDatabase, DYN_brand_contract_fkIDteam, team);
    MarkRows(m_poDatabase, DYN_team_equipment_fkIDteam, team);
    MarkKey(m_poDatabase, DYN_sponsor, sponsor);
    MarkKey(m_poDatabase, DYN_team, team);
    if (_bLast)
    {
        // The sponsor localities go in the same step, so no later compaction of that table
        // removes them by surprise.
        for (const int32_t table : {DYN_contract_cyclist, DYN_contract_offer, DYN_u23_link, DYN_team, DYN_sponsor,
                                    DYN_team_equipment, DYN_brand_contract, DYN_sponsor_regions})
            DBS_CAccessor(m_poDatabase, table).DeleteNow();
    }
}

void GM2_CGameProcess_YoungRiders::m_fn_vCloseUserReserveTeam()
{
    m_fn_vCloseReserveTeam(s_fn_iGetLinkOfMainTeam(m_poDatabase, RegSignal_GetUserTeamID::Fire()), true);
}

void GM2_CGameProcess_YoungRiders::SendReserveNews(int32_t _iSubject, int32_t _iBody, bool _bQuestion)
{
    GM2_CNews news(_iSubject, _iBody, 5);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    if (_bQuestion)
    {
        news.m_fn_vClearFlags();
        news.m_fn_vAddFlag(1);
        news.m_fn_vAddFlag(2);
        news.m_fn_vSetTag("PAGEFORMATION", "-1", false);
        const char* page = RegSignal_GetLocText::Fire(TEXT_TRAINING_PAGE);
        news.m_fn_vSetTag("PAGEFORMATIONAME", page != nullptr ? page : "", false);
        news.m_fn_vSetTagInt("INTERNO", 322, true);
        news.m_fn_vSetTagInt("INTEROK", 1437, true);
    }
    else
        news.m_fn_vSetFlag(2);
    news.m_fn_bSend();
}

void GM2_CGameProcess_YoungRiders::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    // Only on a day the InterSeason event runs (asked first, so other days report nothing).
    if (_poDate == nullptr || !IsEventAtDate(EDATEDEVENT_InterSeason, _poDate->ToDateYMD()))
        return;
    CDateYMD to = CDateYMD::FromInt(99991231);
    const GM2_CEvent* event = GetEvent(EDATEDEVENT_InterSeason, CDateYMD::FromInt(101), to);
    if (event == nullptr || !(event->GetStart() == _poDate->ToDateYMD()))
        return;
    const int32_t userLink = s_fn_iGetLinkOfMainTeam(m_poDatabase, RegSignal_GetUserTeamID::Fire());

    std::set<int32_t> closing;
    if (auto* teamManager = YoungRiders_FindProcess<GM2_CGameProcess_TeamManager>(m_poManager))
    {
        std::vector<std::pair<int32_t, float>> standings;
        const int32_t second = teamManager->m_fn_iGetRankedLowerDivisionTeams(standings, 0, 0);
        for (size_t position = static_cast<size_t>(std::max(second, 0)); position < standings.size(); ++position)
        {
            const int32_t link = s_fn_iGetLinkOfMainTeam(m_poDatabase, standings[position].first);
            if (link > 0)
                closing.insert(link);
        }
    }
    int32_t left = static_cast<int32_t>(closing.size());
    for (const int32_t link : closing)
        m_fn_vCloseReserveTeam(link, --left == 0);

    if (userLink <= 0)
        return;
    if (closing.count(userLink) != 0)
    {
        SendReserveNews(TEXT_RESERVE_CLOSED, TEXT_RESERVE_CLOSED_RELEGATED, false);
        return;
    }
    const float balance = DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE);
    if (balance <= 0.0f)
    {
        SendReserveNews(TEXT_RESERVE_CLOSED, TEXT_RESERVE_CLOSED_NO_MONEY, false);
        m_fn_vCloseReserveTeam(userLink, true);
    }
    else
        SendReserveNews(TEXT_RESERVE_QUESTION, TEXT_RESERVE_KEEP, true);
}
