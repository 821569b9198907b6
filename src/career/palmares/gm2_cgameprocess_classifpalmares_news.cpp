// Season ranking news: the monthly pass (January to October) over the season rankings with the
// progressions since the previous pass, the top riders' places on 1 July, and the off-season
// news of the teams that dominate a ranking.
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "career/classification/classification_rows.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace classif;

namespace
{
constexpr int32_t NEWS_TYPE = 8;

const char* Text(DBS_CDatabase* _poDatabase, uint16_t _uColumn, int32_t _iKey)
{
    return DBS_CAccessor(_poDatabase, _uColumn).szGet(EROW_Key, _iKey);
}

int32_t TeamOf(DBS_CDatabase* _poDatabase, int32_t _iCyclistID)
{
    return DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID);
}

int32_t Rating(DBS_CDatabase* _poDatabase, int32_t _iCyclistID)
{
    return static_cast<int32_t>(DBS_CAccessor(_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iCyclistID));
}

// The rider tags of a news: CYCLIST<n> (id), CYCLISTNAME<n> and CYCLISTFIRSTNAME<n>.
void SetRiderTags(GM2_CNews& _oNews, DBS_CDatabase* _poDatabase, const std::string& _sSuffix, int32_t _iCyclistID)
{
    _oNews.m_fn_vSetTagInt("CYCLIST" + _sSuffix, _iCyclistID, false);
    _oNews.m_fn_vSetTag("CYCLISTNAME" + _sSuffix, Text(_poDatabase, DYN_cyclist_gene_sz_lastname, _iCyclistID), false);
    _oNews.m_fn_vSetTag("CYCLISTFIRSTNAME" + _sSuffix, Text(_poDatabase, DYN_cyclist_gene_sz_firstname, _iCyclistID), false);
}

void SetTeamTags(GM2_CNews& _oNews, DBS_CDatabase* _poDatabase, const std::string& _sSuffix, int32_t _iTeamID)
{
    _oNews.m_fn_vSetTagInt("TEAM" + _sSuffix, _iTeamID, false);
    _oNews.m_fn_vSetTag("TEAMNAME" + _sSuffix, Text(_poDatabase, DYN_team_gene_sz_name, _iTeamID), false);
}

// A ranking entry's cell, 0 for a missing entry (key -1).
int32_t Cell(DBS_CDatabase* _poDatabase, uint16_t _uColumn, int32_t _iKey)
{
    return _iKey > 0 ? DBS_CAccessor(_poDatabase, _uColumn).iGet(EROW_Key, _iKey) : 0;
}

// Object text keys of the off-season news by ranking kind 1, 2 and 4.
struct SSeasonNewsKeys
{
    int32_t m_iRanking;
    int32_t m_iFirstThree;
    int32_t m_iFirstTwo;
    int32_t m_iThreeInTen;
    int32_t m_iTeamPodium;
};
constexpr SSeasonNewsKeys SEASON_NEWS_KEYS[] = {
    {RANKING_UCI_MAIN, 9930, 9924, 9914, 9918},
    {RANKING_UCI_OTHER, 9931, 9921, 9915, 11449},
    {RANKING_SUPERPRESTIGE, 9932, 9912, 9916, 11450},
};
}

int32_t GM2_CGameProcess_ClassifPalmares::m_fn_iFindRankingEntry(int32_t _iEntryKind, int32_t _iRankingKind,
                                                                 int32_t _iRank, int32_t _iTeam)
{
    std::vector<SRankingRow> rows = ReadRankingRows(m_poDatabase, [&](const SRankingRow& row) {
        if (row.m_iRanking != _iRankingKind || row.m_iEntryKind != _iEntryKind)
            return false;
        if (_iRank > 0 && row.m_iRank != _iRank)
            return false;
        if (_iTeam > 0 && _iEntryKind == ENTRY_RIDER)
            return TeamOf(m_poDatabase, row.m_iEntity) == _iTeam;
        if (_iTeam > 0 && _iEntryKind == ENTRY_TEAM)
            return row.m_iEntity == _iTeam;
        return true;
    });
    if (rows.empty())
    {
        TWK_ASSERT_AS(1, false, "falsex",
                      String_Printf("Impossible de trouver le classement de type %d, d'item %d et de rank %d",
                                    _iRankingKind, _iEntryKind, _iRank));
        return -1;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iRank < b.m_iRank; });
    return rows.front().m_iKey;
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnMonthTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    m_fn_vSendMonthlyRankingNews(*_poDate);
    if (_poDate->GetMonth() == 7)
        m_fn_vSendTopRidersNews();
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vSendMonthlyRankingNews(const Timer_CTime& _oDate)
{
    if (_oDate.GetMonth() < 1 || _oDate.GetMonth() > 10)
        return;
    DBS_CDatabase* db = m_poDatabase;
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const bool main = DBS_CAccessor(db, DYN_team_fkIDdivision).iGet(EROW_Key, userTeam) == 10;
    const int32_t w = main ? RANKING_UCI_MAIN : RANKING_UCI_OTHER;
    const char* custom = RegSignal_GetLocText::Fire(main ? 585 : 586);
    const std::string customText = custom != nullptr ? custom : "";

    // Progressions (places gained since the last pass), best first. Before the season's first
    // classified result the rankings are empty: nothing to tell, nothing to look up.
    std::vector<SRankingRow> rows = ReadRankingRows(db, [](const SRankingRow&) { return true; });
    if (rows.empty())
        return;
    for (SRankingRow& row : rows)
        if (row.m_iPrevious > 0)
            row.m_iPrevious -= row.m_iRank;
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iPrevious > b.m_iPrevious; });

    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    Pairs riders, teams, riders4, teams4;
    const auto add = [](Pairs& list, int32_t id, int32_t n) {
        if (list.size() >= 3)
            return false;
        list.emplace_back(id, n);
        return true;
    };
    int32_t userRider = 0, userRiderN = 0, userTeamN = 0;
    bool userTeamSet = false;
    DBS_CAccessor previous(db, DYN_ranking_value_i_previous_rank);
    for (const SRankingRow& row : rows)
    {
        const int32_t n = row.m_iPrevious;
        if (n > 0 && row.m_iRanking == w && row.m_iEntryKind == ENTRY_RIDER)
        {
            if (!add(riders, row.m_iEntity, n) && userRider == 0 && TeamOf(db, row.m_iEntity) == userTeam)
            {
                userRider = row.m_iEntity;
                userRiderN = n;
            }
        }
        else if (n > 0 && row.m_iRanking == w && row.m_iEntryKind == ENTRY_TEAM)
        {
            if (!add(teams, row.m_iEntity, n) && !userTeamSet && row.m_iEntity == userTeam)
            {
                userTeamSet = true;
                userTeamN = n;
            }
        }
        else if (n > 0 && row.m_iRanking == RANKING_SUPERPRESTIGE)
        {
            if (row.m_iEntryKind == ENTRY_RIDER)
                add(riders4, row.m_iEntity, n);
            else if (row.m_iEntryKind == ENTRY_TEAM)
                add(teams4, row.m_iEntity, n);
        }
        else if (n <= 0 && row.m_iRanking == w && row.m_iEntryKind == ENTRY_TEAM)
        {
            if (!userTeamSet && row.m_iEntity == userTeam)
            {
                userTeamSet = true;
                userTeamN = n;
            }
        }
        else if (n <= 0 && row.m_iEntryKind == ENTRY_RIDER && row.m_iRanking == RANKING_UCI_MAIN)
        {
            // A top rider who dropped more than 20 places from within the first hundred.
            if (Rating(db, row.m_iEntity) > 76 && n < -20 && row.m_iRank + n < 100)
            {
                GM2_CNews news(9817, 9819, NEWS_TYPE);
                news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
                news.m_fn_vSetTag("RANK", std::to_string(-n), false);
                SetRiderTags(news, db, "", row.m_iEntity);
                news.m_fn_bSend();
            }
        }
        previous.iSet(EROW_Key, row.m_iKey, row.m_iRank);
    }

    // The user's team in its ranking.
    const int32_t best = m_fn_iFindRankingEntry(ENTRY_RIDER, w, 0, userTeam);
    const int32_t best4 = m_fn_iFindRankingEntry(ENTRY_RIDER, RANKING_SUPERPRESTIGE, 0, userTeam);
    if (best > 0)
    {
        GM2_CNews news(10603, userRider != 0 ? 10600 : 10601, NEWS_TYPE);
        if (userRider != 0)
        {
            news.m_fn_vSetTagInt("NBPOINTS5", userRiderN, false);
            news.m_fn_vSetTagInt("NBPOINTS6", userTeamN, false);
            SetRiderTags(news, db, "3", userRider);
        }
        news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
        news.m_fn_vSetTag("CUSTOMNEWS", customText, false);
        SetTeamTags(news, db, "", userTeam);
        SetRiderTags(news, db, "1", Cell(db, DYN_ranking_value_i_entity, best));
        SetRiderTags(news, db, "2", Cell(db, DYN_ranking_value_i_entity, best4));
        news.m_fn_vSetTagInt("NBPOINTS1", Cell(db, DYN_ranking_value_i_rank, best), false);
        news.m_fn_vSetTagInt("NBPOINTS2", Cell(db, DYN_ranking_value_i_rank, best4), false);
        news.m_fn_vSetTagInt("NBPOINTS3", Cell(db, DYN_ranking_value_i_rank, m_fn_iFindRankingEntry(ENTRY_TEAM, w, 0, userTeam)),
                             false);
        news.m_fn_vSetTagInt(
            "NBPOINTS4", Cell(db, DYN_ranking_value_i_rank, m_fn_iFindRankingEntry(ENTRY_TEAM, RANKING_SUPERPRESTIGE, 0, userTeam)),
            false);
        news.m_fn_bSend();
    }

    // The leaders and the month's best progressions.
    if (riders.size() < 3 || teams.size() < 3 || riders4.size() < 3 || teams4.size() < 3)
        return;
    const int32_t a = m_fn_iFindRankingEntry(ENTRY_RIDER, w, 1, 0);
    const int32_t b = m_fn_iFindRankingEntry(ENTRY_RIDER, w, 2, 0);
    const int32_t pa = Cell(db, DYN_ranking_value_i_points, a);
    const int32_t pb = Cell(db, DYN_ranking_value_i_points, b);
    int32_t body = 10595;
    int32_t gap = pa;
    if (pa == pb)
    {
        body = 10594;
        gap = 0;
    }
    else
    {
        const double q = pa != 0 ? static_cast<double>(pb) / pa : 0.0;
        if (q > 0.95)
        {
            body = 10599;
            gap = pa - pb;
        }
        else if (q < 0.7)
        {
            body = 10592;
            gap = pa - pb;
        }
    }
    GM2_CNews news(10593, body, NEWS_TYPE);
    news.m_fn_vSetTagInt("NBPOINTS1", gap, false);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag("CUSTOMNEWS", customText, false);
    SetRiderTags(news, db, "1", Cell(db, DYN_ranking_value_i_entity, a));
    SetRiderTags(news, db, "2", Cell(db, DYN_ranking_value_i_entity, b));
    news.m_fn_vSetTagInt("NBPOINTS2", pb, false);
    for (int32_t place = 1; place <= 2; ++place)
    {
        const int32_t team = m_fn_iFindRankingEntry(ENTRY_TEAM, w, place, 0);
        SetTeamTags(news, db, std::to_string(place), Cell(db, DYN_ranking_value_i_entity, team));
        news.m_fn_vSetTagInt("NBPOINTSTEAM" + std::to_string(place), Cell(db, DYN_ranking_value_i_points, team), false);
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const std::string n3 = std::to_string(3 + i);
        const std::string n6 = std::to_string(6 + i);
        SetRiderTags(news, db, n3, riders[static_cast<size_t>(i)].first);
        SetRiderTags(news, db, n6, riders4[static_cast<size_t>(i)].first);
        news.m_fn_vSetTagInt("NBPOINTS" + n3, riders[static_cast<size_t>(i)].second, false);
        news.m_fn_vSetTagInt("NBPOINTS" + n6, riders4[static_cast<size_t>(i)].second, false);
        SetTeamTags(news, db, n3, teams[static_cast<size_t>(i)].first);
        SetTeamTags(news, db, n6, teams4[static_cast<size_t>(i)].first);
        news.m_fn_vSetTagInt("NBPOINTSTEAM" + n3, teams[static_cast<size_t>(i)].second, false);
        news.m_fn_vSetTagInt("NBPOINTSTEAM" + n6, teams4[static_cast<size_t>(i)].second, false);
    }
    news.m_fn_bSend();
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vSendTopRidersNews()
{
    DBS_CDatabase* db = m_poDatabase;
    // The riders by rating, best first (the table itself is not reordered).
    DBS_CAccessor ratings(db, DYN_cyclist_value_f_rating);
    std::vector<std::pair<float, int32_t>> riders;
    for (int32_t row = 0; row < ratings.GetNumRows(); ++row)
        riders.emplace_back(ratings.fGet(EROW_Index, row), ratings.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::vector<SRankingRow> ranking = SelectRanking(db, RANKING_UCI_MAIN, ENTRY_RIDER);
    for (size_t i = 0; i < riders.size() && i < 10; ++i)
    {
        const int32_t rider = riders[i].second;
        const auto row = std::find_if(ranking.begin(), ranking.end(), [&](const auto& r) { return r.m_iEntity == rider; });
        const int32_t rank = row != ranking.end() ? row->m_iRank : -1;
        int32_t object = 9854, body = 9738;
        if (rank > 50)
        {
            object = 9857;
            body = 9859;
        }
        else if (rank >= 26)
            body = 9861;
        else if (rank != -1)
            return; // a top rider within the first 25 ends the pass
        GM2_CNews news(object, body, NEWS_TYPE);
        if (rank >= 26)
            news.m_fn_vSetTagInt("RANK", rank, false);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
        SetRiderTags(news, db, "", rider);
        news.m_fn_bSend();
    }
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vSendSeasonRankingNews(int32_t _iRankingKind)
{
    DBS_CDatabase* db = m_poDatabase;
    const SSeasonNewsKeys* keys = nullptr;
    for (const SSeasonNewsKeys& row : SEASON_NEWS_KEYS)
        if (row.m_iRanking == _iRankingKind)
            keys = &row;
    if (keys == nullptr)
        return;
    const auto byRank = [](std::vector<SRankingRow> rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iRank < b.m_iRank; });
        return rows;
    };
    const std::vector<SRankingRow> riders = byRank(SelectRanking(db, _iRankingKind, ENTRY_RIDER));
    if (riders.size() < 3)
        return;
    const int32_t t1 = TeamOf(db, riders[0].m_iEntity);
    const int32_t t2 = TeamOf(db, riders[1].m_iEntity);
    const int32_t t3 = TeamOf(db, riders[2].m_iEntity);
    if (t1 == t2)
    {
        const bool three = t1 == t3;
        // "First Last(Country), ..." of the first two or three riders.
        std::string list;
        for (size_t i = 0; i < (three ? 3u : 2u); ++i)
        {
            const int32_t rider = riders[i].m_iEntity;
            const int32_t countryText =
                DBS_CAccessor(db, STA_country_fkIDloc_name).iGet(EROW_Key, CountryOfCyclist(db, rider));
            const char* country = RegSignal_GetLocText::Fire(countryText);
            if (!list.empty())
                list += ", ";
            list += String_Printf("%s %s", Text(db, DYN_cyclist_gene_sz_firstname, rider),
                                  Text(db, DYN_cyclist_gene_sz_lastname, rider)) +
                    String_Printf("(%s)", country != nullptr ? country : "");
        }
        GM2_CNews news(three ? keys->m_iFirstThree : keys->m_iFirstTwo, three ? 9929 : 9926, NEWS_TYPE);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
        SetTeamTags(news, db, "", t1);
        news.m_fn_vSetTag("CYCLISTSLIST", list, false);
        news.m_fn_bSend();
        return;
    }
    if (riders.size() < 10)
        return;
    std::array<int32_t, 3> podium{t1, t2, t3};
    std::vector<int32_t> strong;
    for (int32_t team : podium)
    {
        int32_t count = 0;
        for (size_t i = 0; i < 10; ++i)
            count += TeamOf(db, riders[i].m_iEntity) == team ? 1 : 0;
        if (count >= 3 && std::find(strong.begin(), strong.end(), team) == strong.end())
            strong.push_back(team);
    }
    std::sort(strong.begin(), strong.end());
    for (int32_t team : strong)
    {
        int32_t rider = 0;
        for (size_t i = 0; i < 3 && rider == 0; ++i)
            if (podium[i] == team)
                rider = riders[i].m_iEntity;
        GM2_CNews news(keys->m_iThreeInTen, 9913, NEWS_TYPE);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
        SetTeamTags(news, db, "", team);
        SetRiderTags(news, db, "", rider);
        news.m_fn_bSend();
    }
    const std::vector<SRankingRow> teams = byRank(SelectRanking(db, _iRankingKind, ENTRY_TEAM));
    if (teams.size() < 3 || riders.size() < 15)
        return;
    std::array<int32_t, 3> teamPodium{teams[0].m_iEntity, teams[1].m_iEntity, teams[2].m_iEntity};
    if (teamPodium[2] == teamPodium[0] || teamPodium[2] == teamPodium[1])
        teamPodium[2] = 0;
    for (size_t i = 0; i < 15; ++i)
        for (int32_t& team : teamPodium)
            if (team == TeamOf(db, riders[i].m_iEntity))
                team = 0;
    for (size_t j = 0; j < 3; ++j)
    {
        if (teamPodium[j] == 0)
            continue;
        GM2_CNews news(keys->m_iTeamPodium, 9917, NEWS_TYPE);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
        news.m_fn_vSetTag("RANK", std::to_string(j + 1), false);
        news.m_fn_vSetTag("TEAM", std::to_string(teamPodium[j]), false);
        news.m_fn_vSetTag("TEAMNAME", Text(db, DYN_team_gene_sz_name, teamPodium[j]), false);
        news.m_fn_bSend();
    }
}
