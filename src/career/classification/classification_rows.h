#pragma once
// Small readers of the classification tables shared by the classification's steps: the race
// rows of one race indexed by rider and type (read once, then looked up per rider), a walk over
// the stage rows, the season-result rank columns and the kinds of race.
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace classif
{
// UCI classes 31 and 32: riders ride for their national teams.
inline bool IsNationsClass(int32_t _iUCIClass) { return _iUCIClass == 31 || _iUCIClass == 32; }
// The two races of the database ridden by national teams.
inline bool IsNationalTeamsRace(int32_t _iRaceID) { return _iRaceID == 175 || _iRaceID == 248; }

// The five rank columns of a season result, in the order they are written.
inline constexpr std::array<uint16_t, 5> SEASON_RANK_COLUMNS{
    DYN_result_season_gene_i_rank_stage_time, DYN_result_season_gene_i_rank_race_time,
    DYN_result_season_gene_i_rank_race_mountain, DYN_result_season_gene_i_rank_race_points,
    DYN_result_season_gene_i_rank_race_young};

// The race rows of one race: a rider's row of a type is his first row of that type in row
// order; a team's row its first team row. Keys; 0 when missing.
class CRaceRows
{
public:
    CRaceRows(DBS_CDatabase* _poDatabase, int32_t _iRaceID)
    {
        DBS_CAccessor races(_poDatabase, DYN_race_classification_fkIDrace);
        DBS_CAccessor riders(_poDatabase, DYN_race_classification_fkIDcyclist);
        DBS_CAccessor teams(_poDatabase, DYN_race_classification_fkIDteam);
        DBS_CAccessor types(_poDatabase, DYN_race_classification_fkIDclassification_type);
        const int32_t rows = races.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
        {
            if (races.iGet(EROW_Index, row) != _iRaceID)
                continue;
            const int32_t key = races.GetRow(row, EROW_Index, EROW_Key);
            const int32_t rider = riders.iGet(EROW_Index, row);
            if (rider != 0)
            {
                m_oRider.emplace(std::make_pair(rider, types.iGet(EROW_Index, row)), key);
                m_oFirst.emplace(rider, key);
            }
            else if (types.iGet(EROW_Index, row) == 5)
                m_oTeam.emplace(teams.iGet(EROW_Index, row), key);
        }
    }
    int32_t Rider(int32_t _iCyclistID, int32_t _iType) const { return Find(m_oRider, std::make_pair(_iCyclistID, _iType)); }
    int32_t First(int32_t _iCyclistID) const { return Find(m_oFirst, _iCyclistID); }
    int32_t Team(int32_t _iTeamID) const { return Find(m_oTeam, _iTeamID); }

private:
    template <typename Map, typename Key>
    static int32_t Find(const Map& _oMap, const Key& _oKey)
    {
        const auto it = _oMap.find(_oKey);
        return it != _oMap.end() ? it->second : 0;
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> m_oRider;
    std::map<int32_t, int32_t> m_oFirst;
    std::map<int32_t, int32_t> m_oTeam;
};

// One row of a classification table: rider (0 in a team row), team (0 in a rider row), rank
// and value.
struct SClassifRow
{
    int32_t m_iCyclist = 0;
    int32_t m_iTeam = 0;
    int32_t m_iRank = 0;
    int32_t m_iValue = 0;
};

// The rows of one stage (_bStage) or race and one classification type, in table order.
inline std::vector<SClassifRow> SelectRows(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iType)
{
    DBS_CAccessor owners(_poDatabase, _bStage ? DYN_stage_classification_fkIDstage : DYN_race_classification_fkIDrace);
    DBS_CAccessor riders(_poDatabase, _bStage ? DYN_stage_classification_fkIDcyclist : DYN_race_classification_fkIDcyclist);
    DBS_CAccessor teams(_poDatabase, _bStage ? DYN_stage_classification_fkIDteam : DYN_race_classification_fkIDteam);
    DBS_CAccessor types(_poDatabase, _bStage ? DYN_stage_classification_fkIDclassification_type
                                             : DYN_race_classification_fkIDclassification_type);
    DBS_CAccessor ranks(_poDatabase, _bStage ? DYN_stage_classification_gene_i_rank : DYN_race_classification_gene_i_rank);
    DBS_CAccessor values(_poDatabase, _bStage ? DYN_stage_classification_value_i_score
                                              : DYN_race_classification_value_i_score);
    std::vector<SClassifRow> rows;
    for (int32_t row = 0; row < owners.GetNumRows(); ++row)
        if (owners.iGet(EROW_Index, row) == _iOwner && types.iGet(EROW_Index, row) == _iType)
            rows.push_back({riders.iGet(EROW_Index, row), teams.iGet(EROW_Index, row), ranks.iGet(EROW_Index, row),
                            values.iGet(EROW_Index, row)});
    return rows;
}

struct SStageRow
{
    int32_t m_iKey;
    int32_t m_iStage;
    int32_t m_iCyclist;
    int32_t m_iTeam;
    int32_t m_iType;
    int32_t m_iRank;
};

// Calls _fn for every DYN_classification_stage row, in row order.
template <typename Fn>
void ForEachStageRow(DBS_CDatabase* _poDatabase, Fn&& _fn)
{
    DBS_CAccessor stages(_poDatabase, DYN_stage_classification_fkIDstage);
    DBS_CAccessor riders(_poDatabase, DYN_stage_classification_fkIDcyclist);
    DBS_CAccessor teams(_poDatabase, DYN_stage_classification_fkIDteam);
    DBS_CAccessor types(_poDatabase, DYN_stage_classification_fkIDclassification_type);
    DBS_CAccessor ranks(_poDatabase, DYN_stage_classification_gene_i_rank);
    const int32_t rows = stages.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        _fn(SStageRow{stages.GetRow(row, EROW_Index, EROW_Key), stages.iGet(EROW_Index, row), riders.iGet(EROW_Index, row),
                      teams.iGet(EROW_Index, row), types.iGet(EROW_Index, row), ranks.iGet(EROW_Index, row)});
}

// The time ranks the riders got on the stages of one race, read in one pass over the stage
// rows (a season holds many thousands of them: one pass per stage instead of three per rider).
class CRaceStageRanks
{
public:
    CRaceStageRanks(DBS_CDatabase* _poDatabase, int32_t _iRaceID, int32_t _iTimeType)
    {
        DBS_CAccessor races(_poDatabase, STA_stage_fkIDrace);
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
            if (races.iGet(EROW_Index, row) == _iRaceID)
                m_vStages.push_back(races.GetRow(row, EROW_Index, EROW_Key));
        const std::set<int32_t> stages(m_vStages.begin(), m_vStages.end());
        ForEachStageRow(_poDatabase, [&](const SStageRow& row) {
            if (row.m_iType == _iTimeType && stages.count(row.m_iStage) != 0)
                m_mapRanks[{row.m_iCyclist, row.m_iStage}].push_back(row.m_iRank);
        });
    }
    // The race's stages in table order.
    const std::vector<int32_t>& Stages() const { return m_vStages; }
    // A rider's time ranks on a stage of the race, in row order (empty when none).
    const std::vector<int32_t>& Ranks(int32_t _iCyclistID, int32_t _iStageID) const
    {
        static const std::vector<int32_t> NONE;
        const auto it = m_mapRanks.find({_iCyclistID, _iStageID});
        return it == m_mapRanks.end() ? NONE : it->second;
    }

private:
    std::vector<int32_t> m_vStages;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> m_mapRanks;
};

// One entry of the season ranking table (DYN_ranking 0x23).
struct SRankingRow
{
    int32_t m_iKey = 0;
    int32_t m_iEntryKind = 0; // 1 rider, 2 rider of a category-2 race, 3 team, 4 country
    int32_t m_iEntity = 0;    // rider, team or country id
    int32_t m_iPoints = 0;
    int32_t m_iRank = 0;
    int32_t m_iPrevious = 0;  // previous rank (monthly news)
    int32_t m_iRanking = 0;   // 1 and 2 UCI points, 3 victories, 4 superprestige
};

// Ranking kinds and entry kinds of the season ranking table.
constexpr int32_t RANKING_UCI_MAIN = 1;
constexpr int32_t RANKING_UCI_OTHER = 2;
constexpr int32_t RANKING_VICTORIES = 3;
constexpr int32_t RANKING_SUPERPRESTIGE = 4;
constexpr int32_t ENTRY_RIDER = 1;
constexpr int32_t ENTRY_RIDER_NATIONS = 2;
constexpr int32_t ENTRY_TEAM = 3;
constexpr int32_t ENTRY_COUNTRY = 4;

// Every entry of the season ranking table, in table order; _fnKeep filters.
template <typename Keep>
std::vector<SRankingRow> ReadRankingRows(DBS_CDatabase* _poDatabase, Keep&& _fnKeep)
{
    DBS_CAccessor kinds(_poDatabase, DYN_ranking_value_i_kind);
    DBS_CAccessor entities(_poDatabase, DYN_ranking_value_i_entity);
    DBS_CAccessor points(_poDatabase, DYN_ranking_value_i_points);
    DBS_CAccessor ranks(_poDatabase, DYN_ranking_value_i_rank);
    DBS_CAccessor previous(_poDatabase, DYN_ranking_value_i_previous_rank);
    DBS_CAccessor rankings(_poDatabase, DYN_ranking_fkIDranking);
    std::vector<SRankingRow> rows;
    const int32_t count = kinds.GetNumRows();
    for (int32_t row = 0; row < count; ++row)
    {
        SRankingRow entry{kinds.GetRow(row, EROW_Index, EROW_Key), kinds.iGet(EROW_Index, row),
                          entities.iGet(EROW_Index, row), points.iGet(EROW_Index, row), ranks.iGet(EROW_Index, row),
                          previous.iGet(EROW_Index, row), rankings.iGet(EROW_Index, row)};
        if (_fnKeep(entry))
            rows.push_back(entry);
    }
    return rows;
}

// The entries of one ranking kind and entry kind, in table order.
inline std::vector<SRankingRow> SelectRanking(DBS_CDatabase* _poDatabase, int32_t _iRanking, int32_t _iEntryKind)
{
    return ReadRankingRows(_poDatabase, [&](const SRankingRow& row) {
        return row.m_iRanking == _iRanking && row.m_iEntryKind == _iEntryKind;
    });
}

// The country of a rider: his region's country (ids below 200 are countries themselves).
inline int32_t CountryOfCyclist(DBS_CDatabase* _poDatabase, int32_t _iCyclistID)
{
    const int32_t region = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistID);
    return region < 200 ? region : DBS_CAccessor(_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
}
}
