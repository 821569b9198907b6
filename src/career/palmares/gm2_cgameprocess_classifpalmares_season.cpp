// The season palmares: one season entry per rider when a season begins, and at the off-season
// the season ranking places of riders and teams and the winners of the victories ranking.
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "career/classification/classification_rows.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <map>

using namespace classif;

namespace
{
constexpr int32_t PALMARES_SEASON_MAIN = 6;
constexpr int32_t PALMARES_SEASON_OTHER = 7;
constexpr int32_t PALMARES_SEASON_PROCYCLIST = 8;
constexpr int32_t PALMARES_WINNER_RIDER = 9;
constexpr int32_t PALMARES_WINNER_TEAM = 10;
constexpr int32_t PALMARES_WINNER_COUNTRY = 11;
constexpr int32_t MAIN_DIVISION = 10;

int32_t Division(DBS_CDatabase* _poDatabase, int32_t _iTeamID)
{
    return DBS_CAccessor(_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, _iTeamID);
}

bool InPass(int32_t _iDivision, bool _bMain)
{
    return _bMain ? _iDivision == MAIN_DIVISION : (_iDivision == 11 || _iDivision == 12);
}

// Adds a DYN_palmares row with every column given.
int32_t AddEntry(DBS_CDatabase* _poDatabase, int32_t _iCyclistOwner, int32_t _iTeamOwner, int32_t _iYear, int32_t _iRank,
                 int32_t _iType, int32_t _iDetail)
{
    const int32_t key = DBS_CAccessor(_poDatabase, DYN_palmares).AddRow(EROW_Key, 0);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_cyclist).iSet(EROW_Key, key, _iCyclistOwner);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_team).iSet(EROW_Key, key, _iTeamOwner);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDrace).iSet(EROW_Key, key, 0);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_year).iSet(EROW_Key, key, _iYear);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, key, _iRank);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_type).iSet(EROW_Key, key, _iType);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, key, _iDetail);
    return key;
}

// The season entries (race 0) of a year and type, by rider: the first entry of each rider.
std::map<int32_t, int32_t> SeasonEntriesByRider(DBS_CDatabase* _poDatabase, int32_t _iYear, int32_t _iType)
{
    DBS_CAccessor owners(_poDatabase, DYN_palmares_fkIDpalmares_cyclist);
    DBS_CAccessor races(_poDatabase, DYN_palmares_fkIDrace);
    DBS_CAccessor years(_poDatabase, DYN_palmares_value_i_year);
    DBS_CAccessor types(_poDatabase, DYN_palmares_fkIDpalmares_type);
    DBS_CAccessor riders(_poDatabase, DYN_palmares_cyclist_fkIDcyclist);
    std::map<int32_t, int32_t> entries;
    for (int32_t row = 0; row < owners.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == 0 && years.iGet(EROW_Index, row) == _iYear &&
            types.iGet(EROW_Index, row) == _iType)
        {
            const int32_t owner = owners.iGet(EROW_Index, row);
            if (owner > 0)
                entries.emplace(riders.iGet(EROW_Key, owner), owners.GetRow(row, EROW_Index, EROW_Key));
        }
    return entries;
}
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnInit()
{
    m_fn_vCreateSeasonEntries(true);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnYearTurn(Timer_CTime*)
{
    m_fn_vCreateSeasonEntries(false);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vCreateSeasonEntries(bool _bInit)
{
    // While the year turn runs the manager still stands on the last day of the old year.
    const int32_t year = RegSignal_GetCurrentYear::Fire() + (_bInit ? 0 : 1);
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_fkIDteam);
    const int32_t count = riders.GetNumRows();
    for (int32_t row = 0; row < count; ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        const int32_t type =
            Division(m_poDatabase, riders.iGet(EROW_Index, row)) == MAIN_DIVISION ? PALMARES_SEASON_MAIN : PALMARES_SEASON_OTHER;
        s_fn_vAddPalmares(m_poDatabase, rider, 0, year, 0, type);
    }
    if (IsProCyclist())
        s_fn_vAddPalmares(m_poDatabase, RegSignal_GetUserCyclistID::Fire(), 0, year, 0, PALMARES_SEASON_PROCYCLIST);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnInterSeason()
{
    m_fn_vStoreSeasonRanking(true, false);
    m_fn_vStoreSeasonRanking(false, false);
    m_fn_vStoreSeasonRanking(true, true);
    m_fn_vStoreSeasonRanking(false, true);
    if (IsProCyclist())
    {
        const int32_t year = RegSignal_GetCurrentYear::Fire();
        const int32_t user = RegSignal_GetUserCyclistID::Fire();
        const auto entries = SeasonEntriesByRider(m_poDatabase, year, PALMARES_SEASON_PROCYCLIST);
        const auto entry = entries.find(user);
        const std::vector<SRankingRow> ranking = ReadRankingRows(m_poDatabase, [&](const SRankingRow& row) {
            return row.m_iRanking == RANKING_SUPERPRESTIGE && row.m_iEntryKind == ENTRY_RIDER && row.m_iEntity == user;
        });
        if (entry != entries.end() && !ranking.empty())
        {
            DBS_CAccessor(m_poDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, entry->second, ranking.front().m_iRank);
            DBS_CAccessor(m_poDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, entry->second, ranking.front().m_iPoints);
        }
        else
            TWK_ASSERT_AS(1, false, "falsex", "Failed to find superprestige ranking for procyclist");
    }
    m_fn_vStoreRankingWinners();
    for (int32_t kind : {RANKING_UCI_MAIN, RANKING_UCI_OTHER, RANKING_SUPERPRESTIGE})
        m_fn_vSendSeasonRankingNews(kind);
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vStoreSeasonRanking(bool _bMain, bool _bTeams)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t type = _bMain ? PALMARES_SEASON_MAIN : PALMARES_SEASON_OTHER;
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<SRankingRow> rows = SelectRanking(m_poDatabase, _bMain ? RANKING_UCI_MAIN : RANKING_UCI_OTHER,
                                                  _bTeams ? ENTRY_TEAM : ENTRY_RIDER);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const SRankingRow& row) {
                                  const int32_t team = _bTeams ? row.m_iEntity : teamOf.iGet(EROW_Key, row.m_iEntity);
                                  return !InPass(Division(m_poDatabase, team), _bMain);
                              }),
               rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iEntity < b.m_iEntity; });
    if (_bTeams)
    {
        for (const SRankingRow& row : rows)
            AddEntry(m_poDatabase, 0, GM2_FindOrCreatePalmaresTeam(m_poDatabase, row.m_iEntity), year, row.m_iRank, type,
                     row.m_iPoints);
        return;
    }
    const std::map<int32_t, int32_t> entries = SeasonEntriesByRider(m_poDatabase, year, type);
    for (const SRankingRow& row : rows)
    {
        const auto found = entries.find(row.m_iEntity);
        int32_t entry = found != entries.end() ? found->second : 0;
        if (entry <= 0)
            entry = s_fn_vAddPalmares(m_poDatabase, row.m_iEntity, row.m_iRank, year, 0, type);
        DBS_CAccessor(m_poDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, entry, row.m_iRank);
        DBS_CAccessor(m_poDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, entry, row.m_iPoints);
    }
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vStoreRankingWinners()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const std::vector<SRankingRow> winners = ReadRankingRows(
        m_poDatabase, [](const SRankingRow& row) { return row.m_iRanking == RANKING_VICTORIES && row.m_iRank == 1; });
    const auto first = [&](int32_t kind) -> const SRankingRow* {
        const auto it = std::find_if(winners.begin(), winners.end(), [&](const auto& row) { return row.m_iEntryKind == kind; });
        return it != winners.end() ? &*it : nullptr;
    };
    if (const SRankingRow* rider = first(ENTRY_RIDER))
    {
        // The rider's owner rows come with his entry.
        const int32_t entry = s_fn_vAddPalmares(m_poDatabase, rider->m_iEntity, 1, year, 0, PALMARES_WINNER_RIDER);
        DBS_CAccessor(m_poDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, entry, rider->m_iPoints);
    }
    if (const SRankingRow* team = first(ENTRY_TEAM))
        AddEntry(m_poDatabase, 0, GM2_FindOrCreatePalmaresTeam(m_poDatabase, team->m_iEntity), year, 1,
                 PALMARES_WINNER_TEAM, team->m_iPoints);
    if (const SRankingRow* country = first(ENTRY_COUNTRY))
        AddEntry(m_poDatabase, 0, country->m_iEntity, year, 1, PALMARES_WINNER_COUNTRY, country->m_iPoints);
}
