#include "manager/cyclisttools_results.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"

#include <functional>
#include <vector>

namespace
{
// Criteria: the worst race, stage, mountain and points rank that still counts (0: that rank
// never counts).
struct SCriterion
{
    int32_t m_iRace, m_iStage, m_iMountain, m_iPoints;
};
enum ECriterion : int32_t
{
    NONE = -1, A, B, C, D, E, F, G, H, I, J, K, L, M
};
constexpr SCriterion s_aoCriteria[] = {
    {5, 1, 1, 1},    // A
    {10, 3, 1, 1},   // B
    {15, 3, 3, 3},   // C
    {20, 5, 3, 3},   // D
    {25, 10, 5, 5},  // E
    {3, 1, 0, 0},    // F
    {5, 3, 1, 1},    // G
    {15, 5, 3, 3},   // H
    {1, 1, 0, 0},    // I
    {3, 3, 0, 0},    // J
    {25, 10, 3, 3},  // K
    {1, 0, 0, 0},    // L
    {10, 5, 1, 1},   // M
};

// Rows: UCI class groups; columns: categories <= 2, 3, 4, 5, 6, 7-9, 10-12.
struct SClassGroup
{
    std::vector<int32_t> m_aiClasses;
    ECriterion m_aeCriteria[7];
};
const SClassGroup s_aoClassGroups[] = {
    {{1, 2, 6, 20}, {A, B, C, D, E, E, E}},
    {{7, 21}, {F, G, B, H, D, E, E}},
    {{4, 8, 22, 23}, {I, J, G, B, H, K, E}},
    {{10, 16}, {NONE, L, F, G, B, D, E}},
    {{11, 17}, {NONE, NONE, NONE, F, G, M, E}},
    {{12, 13, 18, 19}, {NONE, NONE, NONE, NONE, I, G, E}},
};

int32_t CategoryColumn(int32_t _iCategory)
{
    if (_iCategory <= 2)
        return 0;
    if (_iCategory <= 6)
        return _iCategory - 2;
    if (_iCategory <= 9)
        return 5;
    if (_iCategory <= 12)
        return 6;
    return -1;
}

bool Within(int32_t _iRank, int32_t _iWorst)
{
    return _iWorst > 0 && _iRank <= _iWorst;
}

// Row indexes of DYN_result_season for which the test holds, in row order.
std::vector<int32_t> ResultRows(DBS_CDatabase* _poDatabase, const std::function<bool(int32_t)>& _fnMatch)
{
    std::vector<int32_t> rows;
    const int32_t count = DBS_CAccessor(_poDatabase, DYN_result_season).GetNumRows();
    for (int32_t row = 0; row < count; ++row)
        if (_fnMatch(row))
            rows.push_back(row);
    return rows;
}

int32_t ResultValue(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iRow)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Index, _iRow);
}

// The rider's own result rows of a stage (the team rows left out). The accessors are made once
// per walk: the table holds a row per rider and stage of the season.
std::vector<int32_t> RiderStageRows(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, int32_t _iStageId)
{
    DBS_CAccessor stages(_poDatabase, DYN_result_season_fkIDstage);
    DBS_CAccessor riders(_poDatabase, DYN_result_season_fkIDcyclist);
    DBS_CAccessor teams(_poDatabase, DYN_result_season_fkIDteam);
    return ResultRows(_poDatabase, [&](int32_t row) {
        return stages.iGet(EROW_Index, row) == _iStageId && riders.iGet(EROW_Index, row) == _iCyclistId &&
               teams.iGet(EROW_Index, row) == 0;
    });
}

// The rider's best rider type from the fitness process; 0 after a report for a rider it does not
// hold.
int32_t BestRiderType(int32_t _iCyclistId)
{
    const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(_iCyclistId, false);
    TWK_CHECK(!types.empty(), "Cyclist not loaded, error");
    return types.empty() ? 0 : types.front();
}
}

bool bStageRankGoodResult(int32_t _iCyclistId, int32_t _iStageId)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return false;
    const std::vector<int32_t> rows = RiderStageRows(database, _iCyclistId, _iStageId);
    if (rows.empty())
        return false;
    TWK_ASSERT_AS(2, rows.size() == 1, "(iNumRow == 1)",
                  String_Printf("bStageRankGoodResult: the cyclist %d to participate in the stage %d several times ?!",
                                _iCyclistId, _iStageId));
    return bStageRankGoodResultOfRow(_iCyclistId, _iStageId, rows.front());
}

bool bStageRankGoodResultOfRow(int32_t _iCyclistId, int32_t _iStageId, int32_t _iRow)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return false;
    const int32_t row = _iRow;
    const int32_t category = CyclistTools::GetCyclistCategory(_iCyclistId, BestRiderType(_iCyclistId));
    const int32_t race = DBS_CAccessor(database, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    const int32_t uciClass = DBS_CAccessor(database, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    const int32_t lastStage = DBS_CAccessor(database, STA_race_fkIDlast_stage).iGet(EROW_Key, race);
    const int32_t numStages = DBS_CAccessor(database, STA_race_gene_i_number_stages).iGet(EROW_Key, race);
    const bool last = _iStageId == lastStage;
    int32_t raceRank = RESULT_NO_RANK, mountainRank = RESULT_NO_RANK, pointsRank = RESULT_NO_RANK;
    if (last || numStages == 1)
        raceRank = ResultValue(database, DYN_result_season_gene_i_rank_race_time, row);
    if (numStages == 1)
        return CyclistTools::IsGoodResultForCategory(uciClass, category, RESULT_NO_RANK, raceRank, RESULT_NO_RANK,
                                                     RESULT_NO_RANK);
    const int32_t stageRank = ResultValue(database, DYN_result_season_gene_i_rank_stage_time, row);
    if (last)
    {
        mountainRank = ResultValue(database, DYN_result_season_gene_i_rank_race_mountain, row);
        pointsRank = ResultValue(database, DYN_result_season_gene_i_rank_race_points, row);
    }
    return CyclistTools::IsGoodResultForCategory(uciClass, category, stageRank, raceRank, mountainRank, pointsRank);
}

namespace CyclistTools
{
bool IsGoodResultForCategory(int32_t _iUCIClass, int32_t _iCategory, int32_t _iStageRank, int32_t _iRaceRank,
                             int32_t _iMountainRank, int32_t _iPointsRank)
{
    const int32_t column = CategoryColumn(_iCategory);
    if (column < 0)
        return false;
    for (const SClassGroup& group : s_aoClassGroups)
    {
        bool found = false;
        for (int32_t uciClass : group.m_aiClasses)
            found = found || uciClass == _iUCIClass;
        if (!found)
            continue;
        const ECriterion criterion = group.m_aeCriteria[column];
        if (criterion == NONE)
            return false;
        const SCriterion& c = s_aoCriteria[criterion];
        return Within(_iRaceRank, c.m_iRace) || Within(_iStageRank, c.m_iStage) ||
               Within(_iMountainRank, c.m_iMountain) || Within(_iPointsRank, c.m_iPoints);
    }
    return false;
}

int32_t GetCyclistFinalRaceRank(int32_t _iCyclistId, int32_t _iRaceId)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return RESULT_NO_RANK;
    DBS_CAccessor stages(database, DYN_result_season_fkIDstage);
    DBS_CAccessor riders(database, DYN_result_season_fkIDcyclist);
    DBS_CAccessor finals(database, DYN_result_season_gene_b_isFinalStage);
    DBS_CAccessor races(database, STA_stage_fkIDrace);
    const std::vector<int32_t> rows = ResultRows(database, [&](int32_t row) {
        return riders.iGet(EROW_Index, row) == _iCyclistId && finals.iGet(EROW_Index, row) == 1 &&
               races.iGet(EROW_Key, stages.iGet(EROW_Index, row)) == _iRaceId;
    });
    return rows.empty() ? RESULT_NO_RANK : ResultValue(database, DYN_result_season_gene_i_rank_race_time, rows.front());
}

int32_t GetCyclistStageRank(int32_t _iCyclistId, int32_t _iStageId)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return RESULT_NO_RANK;
    const std::vector<int32_t> rows = RiderStageRows(database, _iCyclistId, _iStageId);
    return rows.size() == 1 ? ResultValue(database, DYN_result_season_gene_i_rank_stage_time, rows.front())
                            : RESULT_NO_RANK;
}

bool IsCyclistUnrankedInStage(int32_t _iCyclistId, int32_t _iStageId)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return false;
    DBS_CAccessor riders(database, DYN_stage_classification_fkIDcyclist);
    DBS_CAccessor stages(database, DYN_stage_classification_fkIDstage);
    DBS_CAccessor types(database, DYN_stage_classification_fkIDclassification_type);
    DBS_CAccessor ranks(database, DYN_stage_classification_gene_i_rank);
    const int32_t count = riders.GetNumRows();
    for (int32_t row = 0; row < count; ++row)
    {
        if (riders.iGet(EROW_Index, row) != _iCyclistId || stages.iGet(EROW_Index, row) != _iStageId)
            continue;
        if (types.iGet(EROW_Index, row) == 1)
            return ranks.iGet(EROW_Index, row) >= 250;
    }
    return false;
}
}
