// The season steps of the end of a stage: UCI points, superprestige points and victories into the
// season ranking table (DYN_ranking 0x23) with the ranks of riders, teams and countries; champion
// titles; the announcement of the stage's notable results and their result codes; the national
// championships simulated on 21 June.
#include "career/classification/gm2_cgameprocess_classification.h"

#include "career/calendar/uci_rules.h"
#include "career/classification/classification_rows.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <map>

using namespace classif;

namespace
{
constexpr int32_t NEWS_TYPE = 8;

// The ranking index lives for one season step: the table may change between steps.
struct CRankingIndexScope
{
    explicit CRankingIndexScope(bool& _bValid) : m_bValid(_bValid) { m_bValid = false; }
    ~CRankingIndexScope() { m_bValid = false; }
    bool& m_bValid;
};

// The row of one rank in rows of one owner and type (first in table order), null when none.
const SClassifRow* FindRank(const std::vector<SClassifRow>& _vRows, int32_t _iRank)
{
    const auto it = std::find_if(_vRows.begin(), _vRows.end(), [&](const SClassifRow& row) {
        return row.m_iCyclist != 0 && row.m_iRank == _iRank;
    });
    return it != _vRows.end() ? &*it : nullptr;
}

std::vector<SClassifRow> RiderRows(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iType)
{
    std::vector<SClassifRow> rows = SelectRows(_poDatabase, _bStage, _iOwner, _iType);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SClassifRow& row) { return row.m_iCyclist == 0; }),
               rows.end());
    return rows;
}

// The result codes by classification type, source and rank range (see s_fn_iGetResultCode).
struct SResultCode
{
    int32_t m_iType;
    int32_t m_iSource;
    int32_t m_iFirstRank;
    int32_t m_iLastRank;
    int32_t m_iCode;
};
constexpr SResultCode RESULT_CODES[] = {
    {TYPE_TIME, SOURCE_RACE_FINAL, 1, 1, 1},     {TYPE_TIME, SOURCE_RACE_FINAL, 2, 3, 2},
    {TYPE_TIME, SOURCE_RACE_FINAL, 4, 5, 3},     {TYPE_TIME, SOURCE_RACE_FINAL, 6, 10, 4},
    {TYPE_TIME, SOURCE_RACE_FINAL, 11, 25, 5},   {TYPE_TIME, SOURCE_RACE, 1, 1, 8},
    {TYPE_TIME, SOURCE_STAGE, 1, 1, 9},          {TYPE_TIME, SOURCE_STAGE, 2, 3, 17},
    {TYPE_TIME, SOURCE_STAGE, 4, 5, 18},         {TYPE_TIME, SOURCE_STAGE, 6, 10, 19},
    {TYPE_POINTS, SOURCE_RACE, 1, 1, 6},         {TYPE_POINTS, SOURCE_RACE_FINAL, 1, 1, 15},
    {TYPE_MOUNTAIN, SOURCE_RACE, 1, 1, 7},       {TYPE_MOUNTAIN, SOURCE_RACE_FINAL, 1, 1, 14},
};

// The champion bits of each championship class: the title and the former champion's mark.
struct SChampionBits
{
    int32_t m_iUCIClass;
    int32_t m_iTitle;
    int32_t m_iFormer;
    bool m_bNational;
};
constexpr SChampionBits CHAMPION_BITS[] = {
    {20, 0x80, 0x08, false},
    {21, 0x40, 0x04, false},
    {22, 0x20, 0x02, true},
    {23, 0x10, 0x01, true},
};
}

// ---- Result codes ---------------------------------------------------------------------------

int32_t GM2_CGameProcess_Classification::s_fn_iGetResultCode(int32_t _iType, int32_t _iRank, int32_t _iSource)
{
    for (const SResultCode& code : RESULT_CODES)
        if (code.m_iType == _iType && code.m_iSource == _iSource && _iRank >= code.m_iFirstRank &&
            _iRank <= code.m_iLastRank)
            return code.m_iCode;
    return -1;
}

int32_t GM2_CGameProcess_Classification::m_fn_vOnClassifResult(GM2_SClassifResult* _poResult)
{
    if (_poResult == nullptr)
        return 0;
    const int32_t code = s_fn_iGetResultCode(_poResult->m_iType, _poResult->m_iRank, _poResult->m_iSource);
    if (code != -1)
        m_sigResultCode.Emit(_poResult->m_iCyclistID, code, _poResult->m_iRaceID);
    return 0;
}

// ---- Season rankings --------------------------------------------------------------------------

void GM2_CGameProcess_Classification::m_fn_vCreateRankingEntry(int32_t _iKind, int32_t _iID, int32_t _iPoints,
                                                               int32_t _iRanking)
{
    if (_iRanking == RANKING_UCI_MAIN)
    {
        // The first points of the season of a highly rated rider or of a first-division team.
        const int32_t month = RegSignal_GetCurrentMonth::Fire();
        int32_t object = 0, body = 0;
        if (_iKind == ENTRY_RIDER)
        {
            const float rating = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iID);
            const float draw = s_fn_poGetRandomGenerator()->fGetUnit();
            if (rating > 79 && month <= 4 && draw < 0.4f)
            {
                object = 9801;
                body = 9800;
            }
            else if (rating > 76 && month >= 7)
            {
                object = 9792;
                body = 9796;
            }
        }
        else if (_iKind == ENTRY_TEAM && DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, _iID) == 10 &&
                 month >= 5)
        {
            object = 9794;
            body = 9793;
        }
        if (object != 0)
        {
            GM2_CNews news(object, body, NEWS_TYPE);
            news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
            if (_iKind == ENTRY_RIDER)
            {
                news.m_fn_vSetTagInt("CYCLIST", _iID, false);
                news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iID), false);
                news.m_fn_vSetTag("CYCLISTFIRSTNAME",
                                  DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iID), false);
            }
            else
            {
                news.m_fn_vSetTagInt("TEAM", _iID, false);
                news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iID), false);
            }
            news.m_fn_bSend();
        }
    }
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_ranking).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_kind).iSet(EROW_Key, key, _iKind);
    DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_entity).iSet(EROW_Key, key, _iID);
    DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_points).iSet(EROW_Key, key, _iPoints);
    DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_previous_rank).iSet(EROW_Key, key, 0);
    DBS_CAccessor(m_poDatabase, DYN_ranking_fkIDranking).iSet(EROW_Key, key, _iRanking);
    if (m_bRankingIndexValid)
        m_mapRankingIndex.emplace(std::array<int32_t, 3>{_iKind, _iID, _iRanking}, key);
}

int32_t GM2_CGameProcess_Classification::FindRankingEntry(int32_t _iKind, int32_t _iID, int32_t _iRanking)
{
    // One walk of the table per season step: the first entry of each (kind, id, ranking).
    if (!m_bRankingIndexValid)
    {
        m_mapRankingIndex.clear();
        for (const SRankingRow& row : ReadRankingRows(m_poDatabase, [](const SRankingRow&) { return true; }))
            m_mapRankingIndex.emplace(std::array<int32_t, 3>{row.m_iEntryKind, row.m_iEntity, row.m_iRanking}, row.m_iKey);
        m_bRankingIndexValid = true;
    }
    const auto it = m_mapRankingIndex.find({_iKind, _iID, _iRanking});
    return it != m_mapRankingIndex.end() ? it->second : 0;
}

void GM2_CGameProcess_Classification::m_fn_vSetRankingEntryPoints(int32_t _iKind, int32_t _iID, int32_t _iRanking,
                                                                  int32_t _iPoints)
{
    const int32_t key = FindRankingEntry(_iKind, _iID, _iRanking);
    if (key > 0)
        DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_points).iSet(EROW_Key, key, _iPoints);
    else
        m_fn_vCreateRankingEntry(_iKind, _iID, _iPoints, _iRanking);
}

void GM2_CGameProcess_Classification::AddRankingPoints(int32_t _iKind, int32_t _iID, int32_t _iRanking, int32_t _iPoints,
                                                       bool _bCreateWithNothing)
{
    const int32_t key = FindRankingEntry(_iKind, _iID, _iRanking);
    if (key > 0)
        DBS_CAccessor(m_poDatabase, DYN_ranking_value_i_points).iAdd(EROW_Key, key, _iPoints);
    else if (_bCreateWithNothing || _iPoints > 0)
        m_fn_vCreateRankingEntry(_iKind, _iID, _iPoints, _iRanking);
}

void GM2_CGameProcess_Classification::m_fn_vUpdateUCIPoints()
{
    const CRankingIndexScope index(m_bRankingIndexValid);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    const int32_t stages = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, m_iRaceID);
    const int32_t category = GetRaceCategoryFromUCIClass(uciClass);
    const bool last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID;
    DBS_CAccessor classes(m_poDatabase, STA_bonus_UCI_fkIDUCI_class);
    int32_t bonus = 0;
    for (int32_t row = 0; row < classes.GetNumRows() && bonus == 0; ++row)
        if (classes.iGet(EROW_Index, row) == uciClass)
            bonus = classes.GetRow(row, EROW_Index, EROW_Key);
    if (bonus <= 0)
    {
        TWK_ASSERT_AS(1, false, "falsex",
                      String_Printf("La classe UCI %s n'a pas de bonus UCI ??",
                                    DBS_CAccessor(m_poDatabase, STA_UCI_class_gene_sz_name).szGet(EROW_Key, uciClass)));
        return;
    }
    const int32_t ranking = category == 0 ? RANKING_UCI_MAIN : RANKING_UCI_OTHER;
    const int32_t entryKind = category == 2 ? ENTRY_RIDER_NATIONS : ENTRY_RIDER;
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    const auto eligible = [&](int32_t rider) {
        return category == 0 || category == 2 || division.iGet(EROW_Key, teamOf.iGet(EROW_Key, rider)) != 10;
    };
    DBS_CAccessor lists(m_poDatabase, STA_bonus_UCI_gene_ilist_stage);
    if (stages > 1)
    {
        const std::vector<SClassifRow> rows = RiderRows(m_poDatabase, true, m_iStageID, TYPE_TIME);
        const int32_t count = lists.GetListSize(EROW_Key, bonus);
        for (int32_t i = 1; i <= count; ++i)
        {
            const SClassifRow* row = FindRank(rows, i);
            if (row == nullptr)
            {
                TWK_ASSERT_AS(1, false, "falsex", String_Printf("Rank %d has not been found in Classif Stage", i));
                break;
            }
            if (eligible(row->m_iCyclist))
                AddRankingPoints(entryKind, row->m_iCyclist, ranking, lists.iListGet(EROW_Key, bonus, i - 1), false);
        }
    }
    DBS_CAccessor finals(m_poDatabase, STA_bonus_UCI_gene_ilist_final);
    const int32_t count = last ? finals.GetListSize(EROW_Key, bonus) : 1;
    const std::vector<SClassifRow> rows = RiderRows(m_poDatabase, false, m_iRaceID, TYPE_TIME);
    for (int32_t i = 1; i <= count; ++i)
    {
        const int32_t points = last ? finals.iListGet(EROW_Key, bonus, i - 1)
                                    : DBS_CAccessor(m_poDatabase, STA_bonus_UCI_value_i_leader).iGet(EROW_Key, bonus);
        const SClassifRow* row = FindRank(rows, i);
        if (row == nullptr)
        {
            TWK_ASSERT_AS(1, false, "falsex", String_Printf("Rank %d has not been found in Classif Race", i));
            break;
        }
        if (eligible(row->m_iCyclist))
            AddRankingPoints(entryKind, row->m_iCyclist, ranking, points, true);
    }
}

void GM2_CGameProcess_Classification::m_fn_vUpdateSuperprestige()
{
    const CRankingIndexScope index(m_bRankingIndexValid);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    const int32_t entryKind = GetRaceCategoryFromUCIClass(uciClass) == 2 ? ENTRY_RIDER_NATIONS : ENTRY_RIDER;
    const bool last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID;
    DBS_CAccessor classes(m_poDatabase, STA_bonus_superprestige_fkIDUCI_class);
    DBS_CAccessor sources(m_poDatabase, STA_bonus_superprestige_fkIDclassification_source);
    DBS_CAccessor types(m_poDatabase, STA_bonus_superprestige_fkIDclassification_type);
    DBS_CAccessor lists(m_poDatabase, STA_bonus_superprestige_gene_ilist_points);
    bool any = false;
    for (int32_t line = 0; line < classes.GetNumRows(); ++line)
    {
        if (classes.iGet(EROW_Index, line) != uciClass)
            continue;
        any = true;
        const int32_t source = sources.iGet(EROW_Index, line);
        const int32_t type = types.iGet(EROW_Index, line);
        std::vector<SClassifRow> rows;
        if ((source == SOURCE_RACE_FINAL && last) || (source == SOURCE_RACE && !last))
        {
            rows = RiderRows(m_poDatabase, false, m_iRaceID, type);
            if (type == TYPE_MOUNTAIN || type == TYPE_POINTS)
                rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.m_iValue <= 0; }),
                           rows.end());
        }
        else if (source == SOURCE_STAGE)
            rows = RiderRows(m_poDatabase, true, m_iStageID, type);
        else
            continue;
        const int32_t count = lists.GetListSize(EROW_Index, line);
        for (int32_t i = 1; i <= count; ++i)
            if (const SClassifRow* row = FindRank(rows, i))
                AddRankingPoints(entryKind, row->m_iCyclist, RANKING_SUPERPRESTIGE, lists.iListGet(EROW_Index, line, i - 1),
                                 true);
    }
    if (!any)
        TWK_ASSERT_AS(1, false, "falsex", String_Printf("No Superprestige bonus for a race with UCI_class = %d", uciClass));
}

void GM2_CGameProcess_Classification::AddVictory(int32_t _iCyclistID, int32_t _iEntryKind)
{
    DBS_CAccessor stats(m_poDatabase, DYN_cyclist_racestats_career_i_nb_victories);
    const bool hasStats = stats.IsKey(_iCyclistID);
    TWK_ASSERT_AS(1, hasStats, "iRaceStatsId > 0", "No ID_cyclist_racestats...Dude believe me this is not a good situation!");
    if (hasStats)
        stats.iAdd(EROW_Key, _iCyclistID, 1);
    AddRankingPoints(_iEntryKind, _iCyclistID, RANKING_VICTORIES, 1, true);
}

void GM2_CGameProcess_Classification::m_fn_vUpdateVictories()
{
    const CRankingIndexScope index(m_bRankingIndexValid);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    const int32_t entryKind = GetRaceCategoryFromUCIClass(uciClass) == 2 ? ENTRY_RIDER_NATIONS : ENTRY_RIDER;
    if (DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, m_iRaceID) > 1)
    {
        const SClassifRow* winner = nullptr;
        const std::vector<SClassifRow> rows = RiderRows(m_poDatabase, true, m_iStageID, TYPE_TIME);
        if ((winner = FindRank(rows, 1)) != nullptr)
            AddVictory(winner->m_iCyclist, entryKind);
        else
            TWK_ASSERT_AS(1, false, "falsex", "Rank 1 has not been found in Classif Stage");
    }
    if (DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID)
    {
        const std::vector<SClassifRow> rows = RiderRows(m_poDatabase, false, m_iRaceID, TYPE_TIME);
        if (const SClassifRow* winner = FindRank(rows, 1))
            AddVictory(winner->m_iCyclist, entryKind);
        else
            TWK_ASSERT_AS(1, false, "falsex", "Rank 1 has not been found in Classif Race");
    }
}

void GM2_CGameProcess_Classification::RankEntries(int32_t _iRanking, int32_t _iEntryKind)
{
    std::vector<SRankingRow> rows = SelectRanking(m_poDatabase, _iRanking, _iEntryKind);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iPoints > b.m_iPoints; });
    DBS_CAccessor ranks(m_poDatabase, DYN_ranking_value_i_rank);
    for (size_t i = 0; i < rows.size(); ++i)
        ranks.iSet(EROW_Key, rows[i].m_iKey, static_cast<int32_t>(i) + 1);
}

void GM2_CGameProcess_Classification::m_fn_vUpdateGroupRankings(int32_t _iRanking, int32_t _iPerTeam, int32_t _iPerCountry)
{
    const CRankingIndexScope index(m_bRankingIndexValid);
    RankEntries(_iRanking, ENTRY_RIDER);
    RankEntries(_iRanking, ENTRY_RIDER_NATIONS);
    std::vector<SRankingRow> riders = SelectRanking(m_poDatabase, _iRanking, ENTRY_RIDER);
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.m_iPoints > b.m_iPoints; });
    DBS_CAccessor teamOf(m_poDatabase, DYN_cyclist_fkIDteam);
    // Sums of the best riders of each group (country or team), groups in ascending id order.
    const auto groups = [&](auto&& groupOf, int32_t counted, int32_t entryKind) {
        std::map<int32_t, std::pair<int32_t, int32_t>> sums; // group -> (riders counted, points)
        for (const SRankingRow& row : riders)
        {
            auto& [taken, points] = sums[groupOf(row.m_iEntity)];
            if (counted <= 0 || taken < counted)
            {
                ++taken;
                points += row.m_iPoints;
            }
        }
        for (const auto& [group, sum] : sums)
            m_fn_vSetRankingEntryPoints(entryKind, group, _iRanking, sum.second);
        RankEntries(_iRanking, entryKind);
    };
    groups([&](int32_t rider) { return CountryOfCyclist(m_poDatabase, rider); }, _iPerCountry, ENTRY_COUNTRY);
    groups([&](int32_t rider) { return teamOf.iGet(EROW_Key, rider); }, _iPerTeam, ENTRY_TEAM);
}

// ---- Titles and announced results -------------------------------------------------------------

void GM2_CGameProcess_Classification::m_fn_vSetChampionTitle(int32_t _iCyclistID, int32_t _iUCIClass)
{
    const SChampionBits* bits = nullptr;
    for (const SChampionBits& row : CHAMPION_BITS)
        if (row.m_iUCIClass == _iUCIClass)
            bits = &row;
    if (bits == nullptr)
    {
        TWK_ASSERT_AS(1, false, "0", String_Printf("Bad UCI_class : %d", _iUCIClass));
        return;
    }
    DBS_CAccessor flags(m_poDatabase, DYN_cyclist_value_i_champion_flags);
    const int32_t country = CountryOfCyclist(m_poDatabase, _iCyclistID);
    for (int32_t row = 0; row < flags.GetNumRows(); ++row)
    {
        const int32_t value = flags.iGet(EROW_Index, row);
        if ((value & bits->m_iTitle) == 0)
            continue;
        if (bits->m_bNational && CountryOfCyclist(m_poDatabase, flags.GetRow(row, EROW_Index, EROW_Key)) != country)
            continue;
        flags.iSet(EROW_Index, row, (value & ~bits->m_iTitle) | bits->m_iFormer);
    }
    flags.iSet(EROW_Key, _iCyclistID, flags.iGet(EROW_Key, _iCyclistID) | bits->m_iTitle);
}

void GM2_CGameProcess_Classification::m_fn_vAnnounceClassifResults()
{
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    const int32_t category = GetRaceCategoryFromUCIClass(uciClass);
    if (category == 2)
        return;
    const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, m_iRaceID);
    const int32_t last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID);
    const auto ranked = [](std::vector<SClassifRow> rows, int32_t limit) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const auto& row) { return row.m_iRank < 1 || row.m_iRank > limit; }),
                   rows.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iRank < b.m_iRank; });
        return rows;
    };
    const auto announce = [&](int32_t source, int32_t type, const SClassifRow& row) {
        GM2_SClassifResult result{m_iRaceID, m_iStageID, source, type, row.m_iCyclist, row.m_iRank};
        m_sigClassifResult.Emit(&result);
    };
    if (first != last)
        for (const SClassifRow& row : ranked(RiderRows(m_poDatabase, true, m_iStageID, TYPE_TIME), 10))
            announce(SOURCE_STAGE, TYPE_TIME, row);
    // The race's rows of the three jersey types, by rank (types mixed at equal ranks in type order).
    const auto raceRows = [&](int32_t limit) {
        std::vector<std::pair<int32_t, SClassifRow>> rows;
        for (int32_t type : {TYPE_TIME, TYPE_MOUNTAIN, TYPE_POINTS})
            for (const SClassifRow& row : ranked(RiderRows(m_poDatabase, false, m_iRaceID, type), limit))
                rows.emplace_back(type, row);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.second.m_iRank < b.second.m_iRank; });
        return rows;
    };
    if (m_iStageID == last)
    {
        for (const auto& [type, row] : raceRows(25))
        {
            if (row.m_iValue > 0)
                announce(SOURCE_RACE_FINAL, type, row);
            if (row.m_iRank == 1 && type == TYPE_TIME && (category == 3 || category == 5))
                m_fn_vSetChampionTitle(row.m_iCyclist, uciClass);
        }
        return;
    }
    for (const auto& [type, row] : raceRows(1))
        if (row.m_iValue > 0)
            announce(SOURCE_RACE, type, row);
}

void GM2_CGameProcess_Classification::m_fn_vOnNationalChampionships()
{
    for (int32_t country : {37, 35, 12, 13, 14, 19, 28, 32, 31})
        m_fn_vSimulateNationalChampionship(country);
}

void GM2_CGameProcess_Classification::m_fn_vSimulateNationalChampionship(int32_t _iCountryID)
{
    // A country the world does not hold has no championship to run.
    if (!DBS_CAccessor(m_poDatabase, STA_country).IsKey(_iCountryID))
        return;
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor states(m_poDatabase, DYN_cyclist_fkIDcyclist_state);
    std::vector<std::pair<float, int32_t>> riders;
    for (int32_t row = 0; row < regions.GetNumRows(); ++row)
    {
        // The riders of the country's block of region ids (country x 100 .. + 99), or of a region
        // that names the country as its own (worlds whose region ids follow no such blocks).
        const int32_t region = regions.iGet(EROW_Index, row);
        const int32_t rider = regions.GetRow(row, EROW_Index, EROW_Key);
        const bool ofCountry = (region >= _iCountryID * 100 && region <= _iCountryID * 100 + 99) ||
                               CountryOfCyclist(m_poDatabase, rider) == _iCountryID;
        if (ofCountry && states.iGet(EROW_Index, row) == 3)
            riders.emplace_back(0.0f, rider);
    }
    if (riders.empty())
    {
        TWK_ASSERT_AS(1, false, "iNumCyclists > 0", "No cyclist participating to this race");
        return;
    }
    if (riders.size() > 200)
        riders.resize(200);
    const auto carac = [](int32_t rider, int32_t which) {
        return static_cast<float>(RegSignal_GetCyclistCarac::Fire(rider, which));
    };
    for (auto& [score, rider] : riders)
        score = 0.1f * carac(rider, 0) + 0.4f * carac(rider, 10) + 0.3f * carac(rider, 2) + 0.2f * carac(rider, 6);
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Random_CMersenneTwister* random = s_fn_poGetRandomGenerator();
    const float draw = random->fGetFloat(0.0f, 100.0f);
    const int32_t count = static_cast<int32_t>(riders.size());
    int32_t place;
    if (draw < 30.0f)
        place = 0;
    else if (draw < 50.0f)
        place = std::min(1, count - 1);
    else if (draw < 60.0f)
        place = std::min(2, count - 1);
    else
        place = static_cast<int32_t>(random->uiGetRange(0, static_cast<uint32_t>(count - 1)));
    const int32_t winner = riders[static_cast<size_t>(place)].second;
    m_fn_vSetChampionTitle(winner, 22);

    TWK_ASSERT_AS(1, DBS_CAccessor(m_poDatabase, DYN_cyclist).IsKey(winner),
                  "m_poDatabase->Join(DYN_cyclist)->IsKey(iCyclistID)", "Wrong pipo national championship winner");
    GM2_CNews news(9889, random->uiGetRange(0, 1) == 0 ? 9888 : 9886, NEWS_TYPE);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    const char* country =
        RegSignal_GetLocText::Fire(DBS_CAccessor(m_poDatabase, STA_country_fkIDloc_name).iGet(EROW_Key, _iCountryID));
    news.m_fn_vSetTag("COUNTRYNAME", country != nullptr ? country : "", false);
    news.m_fn_vSetTagInt("CYCLIST", winner, false);
    news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, winner), false);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, winner),
                      false);
    news.m_fn_bSend();
}
