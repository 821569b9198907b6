#include "career/results/gm2_cgameprocess_staroftheyear.h"

#include "career/palmares/gm2_cgameprocess_classifpalmares.h"
#include "career/race/gm2_raceseams.h"
#include "career/results/gm2_cgameprocess_racepalmares.h"
#include "career/results/results_tools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_log.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t NEWS_TYPE_STAR = 10;
constexpr int32_t PALMARES_STAR = 12;
constexpr int32_t TYPE_FINAL_TIME = 1;
constexpr int32_t TYPE_FINAL_POINTS = 2;
constexpr int32_t TROPHY_COUNTRY = 3; // the country whose trophy races decide the race winners
constexpr int32_t MAX_CANDIDATES = 10;

int32_t Random(int32_t _iMin, int32_t _iMax)
{
    return static_cast<int32_t>(
        s_fn_poGetRandomGenerator()->uiGetRange(static_cast<uint32_t>(_iMin), static_cast<uint32_t>(_iMax)));
}

struct SRanked
{
    int32_t m_iRank;
    int32_t m_iCyclist;
};

// The rider entries of the riders' season ranking (entry kind 1, ranking 1), in table order.
std::vector<SRanked> RiderRanking(DBS_CDatabase* _poDatabase)
{
    DBS_CAccessor kinds(_poDatabase, DYN_ranking_value_i_kind);
    DBS_CAccessor rankings(_poDatabase, DYN_ranking_fkIDranking);
    std::vector<SRanked> entries;
    for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
        if (kinds.iGet(EROW_Index, row) == 1 && rankings.iGet(EROW_Index, row) == 1)
            entries.push_back({DBS_CAccessor(_poDatabase, DYN_ranking_value_i_rank).iGet(EROW_Index, row),
                               DBS_CAccessor(_poDatabase, DYN_ranking_value_i_entity).iGet(EROW_Index, row)});
    return entries;
}
}

GM2_CGameProcess_StarOfTheYear::GM2_CGameProcess_StarOfTheYear(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnDayTurn(this, &GM2_CGameProcess_StarOfTheYear::m_fn_vOnDayTurn)
{
    m_sName = "Star Of The Year";
}

void GM2_CGameProcess_StarOfTheYear::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    if (_poDate != nullptr)
        GM2_RecordRun("StarOfTheYear", GM2_TurnText("DayTurn", _poDate));
    if (m_poManager == nullptr || !m_poManager->m_fn_bIsCareerLike())
        return;
    Timer_CTime date;
    date.SetTime(RegSignal_GetCurrentDate::Fire());
    if (date.GetMonth() == 10 && date.GetDay() == 19)
        m_fn_vChooseCandidates(date.GetYear());
    else if (date.GetMonth() == 10 && date.GetDay() == 31)
        m_fn_vVote(date.GetYear());
    else if (date.GetMonth() == 12 && date.GetDay() == 31)
        m_fn_vReset();
}

bool GM2_CGameProcess_StarOfTheYear::m_fn_bIsInRankingTop20(int32_t _iCyclistID)
{
    if (_iCyclistID < 0)
        return false;
    for (const SRanked& entry : RiderRanking(m_poDatabase))
        if (entry.m_iCyclist == _iCyclistID)
            return entry.m_iRank <= 20;
    return false;
}

int32_t GM2_CGameProcess_StarOfTheYear::RaceWinner(int32_t _iRaceID, int32_t _iYear)
{
    const int32_t winner = GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(m_poDatabase, _iRaceID, _iYear, TYPE_FINAL_TIME);
    return winner > 0 ? results::CyclistOfPalmares(m_poDatabase, winner) : 0;
}

void GM2_CGameProcess_StarOfTheYear::m_fn_vChooseCandidates(int32_t _iYear)
{
    DBS_CDatabase* db = m_poDatabase;
    std::set<int32_t> candidates;
    for (int32_t race : {135, 25, 18, 175})
        if (const int32_t winner = RaceWinner(race, _iYear); winner > 0)
            candidates.insert(winner);
    for (int32_t race : {77, 11, 4, 87})
        if (const int32_t winner = RaceWinner(race, _iYear); winner > 0 && m_fn_bIsInRankingTop20(winner))
            candidates.insert(winner);
    // The lone points winner of race 25.
    std::vector<int32_t> points;
    DBS_CAccessor races(db, DYN_palmares_fkIDrace);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == 25 &&
            DBS_CAccessor(db, DYN_palmares_fkIDpalmares_type).iGet(EROW_Index, row) == TYPE_FINAL_POINTS &&
            DBS_CAccessor(db, DYN_palmares_value_i_rank).iGet(EROW_Index, row) == 1 &&
            DBS_CAccessor(db, DYN_palmares_value_i_year).iGet(EROW_Index, row) == _iYear)
            points.push_back(DBS_CAccessor(db, DYN_palmares_fkIDpalmares_cyclist).iGet(EROW_Index, row));
    if (points.size() == 1)
        if (const int32_t rider = results::CyclistOfPalmares(db, points[0]); rider > 0 && m_fn_bIsInRankingTop20(rider))
            candidates.insert(rider);
    std::vector<SRanked> ranking = RiderRanking(db);
    std::stable_sort(ranking.begin(), ranking.end(), [](const SRanked& a, const SRanked& b) { return a.m_iRank < b.m_iRank; });
    for (const SRanked& entry : ranking)
        if (entry.m_iRank <= 20 && static_cast<int32_t>(candidates.size()) < MAX_CANDIDATES)
            candidates.insert(entry.m_iCyclist);

    DBS_CAccessor flags(db, DYN_cyclist_value_b_star_of_year_candidate);
    std::string list = "\n";
    bool first = true;
    for (int32_t rider : candidates)
    {
        flags.iSet(EROW_Key, rider, 1);
        const int32_t country =
            RegSignal_GetCountryOfRegion::Fire(DBS_CAccessor(db, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider));
        const char* countryName =
            RegSignal_GetLocText::Fire(DBS_CAccessor(db, STA_country_fkIDloc_name).iGet(EROW_Key, country));
        if (!first)
            list += ", ";
        first = false;
        list += String_Printf("%s %s", DBS_CAccessor(db, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider),
                              DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider));
        list += String_Printf("(%s)", countryName != nullptr ? countryName : "");
    }
    GM2_CNews news(10624, 10611, NEWS_TYPE_STAR);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag("CYCLISTSLIST", list, false);
    news.m_fn_bSend();
}

int32_t GM2_CGameProcess_StarOfTheYear::PickBest(const std::map<int32_t, int32_t>& _mapScores)
{
    int32_t best = 0;
    int32_t bestScore = 0;
    bool any = false;
    for (const auto& [rider, score] : _mapScores)
    {
        if (!any || score > bestScore || (score == bestScore && Random(0, 1) == 1))
        {
            best = rider;
            bestScore = score;
        }
        any = true;
    }
    return best;
}

void GM2_CGameProcess_StarOfTheYear::m_fn_vVote(int32_t _iYear)
{
    DBS_CDatabase* db = m_poDatabase;
    // The candidates, in table order, ten at most.
    std::vector<int32_t> candidates;
    DBS_CAccessor flags(db, DYN_cyclist_value_b_star_of_year_candidate);
    for (int32_t row = 0; row < flags.GetNumRows() && candidates.size() < MAX_CANDIDATES; ++row)
        if (flags.iGet(EROW_Index, row) == 1)
            candidates.push_back(flags.GetRow(row, EROW_Index, EROW_Key));
    std::sort(candidates.begin(), candidates.end());

    std::map<int32_t, int32_t> podium; // rider -> bonus
    for (const SRanked& entry : RiderRanking(db))
        if (entry.m_iRank >= 1 && entry.m_iRank <= 3)
            podium.emplace(entry.m_iCyclist, 4 - entry.m_iRank);

    // The trophy races and their winners (the first row of a race counts).
    DBS_CAccessor trophyCountries(db, STA_trophy_prepoints_fkIDcountry);
    DBS_CAccessor trophyRaces(db, STA_trophy_prepoints_fkIDrace);
    DBS_CAccessor trophyPoints(db, STA_trophy_prepoints_value_i_points);
    std::map<int32_t, int32_t> winners;
    for (int32_t row = 0; row < trophyCountries.GetNumRows(); ++row)
        if (trophyCountries.iGet(EROW_Index, row) == TROPHY_COUNTRY)
        {
            const int32_t race = trophyRaces.iGet(EROW_Index, row);
            if (!winners.count(race))
                if (const int32_t winner = RaceWinner(race, _iYear); winner > 0)
                    winners.emplace(race, winner);
        }

    std::map<int32_t, int32_t> totals;
    for (int32_t rider : candidates)
        totals[rider] = 0;
    DBS_CAccessor journalists(db, STA_journalist_fkIDcountry);
    DBS_CAccessor votes(db, DYN_star_of_year_vote);
    for (int32_t row = 0; row < journalists.GetNumRows(); ++row)
    {
        const int32_t journalist = journalists.GetRow(row, EROW_Index, EROW_Key);
        const int32_t country = journalists.iGet(EROW_Index, row);
        std::map<int32_t, int32_t> races; // race -> points, the first row of a race
        for (int32_t t = 0; t < trophyCountries.GetNumRows(); ++t)
            if (trophyCountries.iGet(EROW_Index, t) == country)
                races.emplace(trophyRaces.iGet(EROW_Index, t), trophyPoints.iGet(EROW_Index, t));
        std::map<int32_t, int32_t> scores;
        for (int32_t rider : candidates)
        {
            int32_t score = 0;
            int32_t divisor = 1;
            for (const auto& [race, points] : races)
            {
                const auto winner = winners.find(race);
                if (winner != winners.end() && winner->second == rider)
                {
                    score += points / divisor;
                    divisor *= 2;
                }
            }
            if (const auto bonus = podium.find(rider); bonus != podium.end())
                score += bonus->second;
            const int32_t region = DBS_CAccessor(db, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider);
            if (DBS_CAccessor(db, STA_region_fkIDcountry).iGet(EROW_Key, region) == country)
                score += Random(4, 8);
            score += Random(1, 3);
            scores[rider] = score;
        }
        for (int32_t place = 1; place <= 5 && !scores.empty(); ++place)
        {
            const int32_t rider = PickBest(scores);
            const int32_t vote = votes.AddRow(EROW_Key, 0);
            DBS_CAccessor(db, DYN_star_of_year_vote_fkIDjournalist).iSet(EROW_Key, vote, journalist);
            DBS_CAccessor(db, DYN_star_of_year_vote_fkIDcyclist).iSet(EROW_Key, vote, rider);
            DBS_CAccessor(db, DYN_star_of_year_vote_value_i_place).iSet(EROW_Key, vote, place);
            totals[rider] += 6 - place;
            scores.erase(rider);
        }
    }

    GM2_LogLine("----------------");
    for (const auto& [rider, total] : totals)
        GM2_LogLine(String_Printf("Cycliste(%d) ----> %d pts", rider, total));

    if (totals.empty())
        return; // nobody was a candidate: there is no result to announce
    GM2_CNews news(10626, 10625, NEWS_TYPE_STAR);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTagInt("CURRENTYEAR", _iYear, false);
    for (int32_t place = 1; place <= 3 && !totals.empty(); ++place)
    {
        const int32_t rider = PickBest(totals);
        results::CNewsTags(db, news).Rider(place, rider, false);
        // The entry is keyed by the palmares rider: one is made for a rider who has none yet.
        GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(db, rider, place, _iYear, 0, PALMARES_STAR);
        if (place == 1)
            if (GM2_IAchievements* achievements = GM2_GetAchievements())
                achievements->ForwardAchievement("KorvaneTrophy", rider);
        totals.erase(rider);
    }
    news.m_fn_bSend();
}

void GM2_CGameProcess_StarOfTheYear::m_fn_vReset()
{
    DBS_CDatabase* db = m_poDatabase;
    DBS_CAccessor(db, DYN_cyclist_value_b_star_of_year_candidate).iSetAllRows(0);
    DBS_CAccessor(db, DYN_cyclist_value_i_star_of_year_mark).iSetAllRows(0);
    DBS_CAccessor(db, DYN_star_of_year_vote).DeleteAllRows();
}
