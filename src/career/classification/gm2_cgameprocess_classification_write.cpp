// The lines into the rows at the end of a stage: stage ranks and values of the five
// classifications, then the race ranks and values, and the ranks of the season results.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/classification/classification_rows.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <map>

using namespace classif;

namespace
{
const char* TypeName(int32_t _iType)
{
    switch (_iType)
    {
    case TYPE_TIME: return "STA_classification_type_TIME";
    case TYPE_MOUNTAIN: return "STA_classification_type_MOUNTAIN";
    case TYPE_POINTS: return "STA_classification_type_POINTS";
    case TYPE_YOUNG: return "STA_classification_type_YOUNG";
    default: return "STA_classification_type_TEAM";
    }
}

// The rows of the current stage and race, and the stage's season results, by owner. A missing
// row is reported and answers -1, through which writes change nothing.
class CStageRows
{
public:
    CStageRows(DBS_CDatabase* _poDatabase, int32_t _iStageID, int32_t _iRaceID) : m_oRace(_poDatabase, _iRaceID)
    {
        ForEachStageRow(_poDatabase, [&](const SStageRow& row) {
            if (row.m_iStage != _iStageID)
                return;
            if (row.m_iCyclist != 0)
                m_oStage.emplace(std::make_pair(row.m_iCyclist, row.m_iType), row.m_iKey);
            else if (row.m_iType == TYPE_TEAM)
                m_oStageTeam.emplace(row.m_iTeam, row.m_iKey);
        });
        DBS_CAccessor stages(_poDatabase, DYN_result_season_fkIDstage);
        DBS_CAccessor riders(_poDatabase, DYN_result_season_fkIDcyclist);
        DBS_CAccessor teams(_poDatabase, DYN_result_season_fkIDteam);
        for (int32_t row = 0; row < stages.GetNumRows(); ++row)
            if (stages.iGet(EROW_Index, row) == _iStageID)
            {
                const int32_t key = stages.GetRow(row, EROW_Index, EROW_Key);
                m_oSeason.emplace(riders.iGet(EROW_Index, row), key);
                m_oSeasonOfTeam[teams.iGet(EROW_Index, row)].push_back(key);
            }
    }
    int32_t Stage(int32_t _iCyclistID, int32_t _iType) const
    {
        return Report(Find(m_oStage, std::make_pair(_iCyclistID, _iType)),
                      String_Printf("No stage classification row found for cyclist %d, %s", _iCyclistID, TypeName(_iType)));
    }
    int32_t StageTeam(int32_t _iTeamID) const
    {
        return Report(Find(m_oStageTeam, _iTeamID),
                      String_Printf("No stage classification row found for team %d, STA_classification_type_TEAM", _iTeamID));
    }
    int32_t Race(int32_t _iCyclistID, int32_t _iType) const
    {
        const int32_t key = m_oRace.Rider(_iCyclistID, _iType);
        return Report(key > 0 ? key : -1,
                      String_Printf("No race classification row found for cyclist %d, %s", _iCyclistID, TypeName(_iType)));
    }
    int32_t RaceTeam(int32_t _iTeamID) const
    {
        const int32_t key = m_oRace.Team(_iTeamID);
        return Report(key > 0 ? key : -1,
                      String_Printf("No race classification row found for team %d, STA_classification_type_TEAM", _iTeamID));
    }
    int32_t Season(int32_t _iCyclistID) const
    {
        const int32_t key = Find(m_oSeason, _iCyclistID);
        TWK_ASSERT_AS(1, key > 0, "iResultSeasonId > 0", String_Printf("DYN_result_season row found for cyclist %d", _iCyclistID));
        return key;
    }
    std::vector<int32_t> SeasonOfTeam(int32_t _iTeamID) const
    {
        const auto it = m_oSeasonOfTeam.find(_iTeamID);
        const bool found = it != m_oSeasonOfTeam.end() && !it->second.empty();
        TWK_ASSERT_AS(1, found, "oSubsetResultSeason.Join(DYN_result_season)->GetNumRows() > 0",
                      String_Printf("DYN_result_season row found for team %d", _iTeamID));
        return found ? it->second : std::vector<int32_t>{};
    }

private:
    static int32_t Report(int32_t _iKey, const std::string& _sMessage)
    {
        TWK_ASSERT_AS(1, _iKey > 0, "iClassifID > 0", _sMessage);
        return _iKey;
    }
    template <typename Map, typename Key>
    static int32_t Find(const Map& _oMap, const Key& _oKey)
    {
        const auto it = _oMap.find(_oKey);
        return it != _oMap.end() ? it->second : -1;
    }
    CRaceRows m_oRace;
    std::map<std::pair<int32_t, int32_t>, int32_t> m_oStage;
    std::map<int32_t, int32_t> m_oStageTeam;
    std::map<int32_t, int32_t> m_oSeason;
    std::map<int32_t, std::vector<int32_t>> m_oSeasonOfTeam;
};
}

void GM2_CGameProcess_Classification::m_fn_vWriteStageAndRaceResults()
{
    const int32_t stage = RegSignal_GetCurrentStageID::Fire();
    TWK_ASSERT_AS(1, stage == m_iStageID, "iIDStage_current==m_iStageID",
                  "iIDStage_current and m_iStageID seem to be different : this may cause chaos in the DB");
    const bool ttt = m_iStageType == 3 || IsTeamTimeTrial(m_iStageID);
    const bool firstStage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID;
    const CStageRows rows(m_poDatabase, m_iStageID, m_iRaceID);

    DBS_CAccessor stageRank(m_poDatabase, DYN_stage_classification_gene_i_rank);
    DBS_CAccessor stageValue(m_poDatabase, DYN_stage_classification_value_i_score);
    DBS_CAccessor stageState(m_poDatabase, DYN_classification_stage_fkIDclassification_state);
    DBS_CAccessor raceRank(m_poDatabase, DYN_race_classification_gene_i_rank);
    DBS_CAccessor raceValue(m_poDatabase, DYN_race_classification_value_i_score);
    DBS_CAccessor raceState(m_poDatabase, DYN_race_classification_fkIDclassification_state);
    const auto withdrawal = [](DBS_CAccessor& ranks, int32_t key) {
        return ranks.iGet(EROW_Key, key) == RANK_OUT_OF_TIME ? RANK_OUT_OF_TIME : RANK_ABANDON;
    };
    const auto seasonSet = [&](uint16_t column, int32_t key, int32_t value) {
        DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, key, value);
    };

    // Stage rankings.
    m_fn_vSortStageOrder(TYPE_TIME);
    for (const ClassifCyclistLine* line : m_vTimeRanking)
    {
        const int32_t key = rows.Stage(line->m_iCyclistID, TYPE_TIME);
        const int32_t season = ttt ? -1 : rows.Season(line->m_iCyclistID);
        if (stageState.iGet(EROW_Key, key) == STATE_IN)
        {
            stageRank.iSet(EROW_Key, key, line->m_iStageRank);
            stageValue.iSet(EROW_Key, key, line->m_iStageTime);
            if (!ttt)
                seasonSet(DYN_result_season_gene_i_rank_stage_time, season, line->m_iStageRank);
        }
        else
        {
            const int32_t code = withdrawal(stageRank, key);
            stageRank.iSet(EROW_Key, key, code);
            stageValue.iSet(EROW_Key, key, 0);
            if (!ttt)
                seasonSet(DYN_result_season_gene_i_rank_stage_time, season, code);
        }
    }
    if (m_bStageRace)
    {
        const auto stageList = [&](std::vector<ClassifCyclistLine*>& list, int32_t type, int32_t ClassifCyclistLine::*value) {
            m_fn_vSortStageOrder(type);
            int32_t k = 1;
            for (const ClassifCyclistLine* line : list)
            {
                const int32_t key = rows.Stage(line->m_iCyclistID, type);
                if (stageState.iGet(EROW_Key, key) == STATE_IN)
                {
                    stageRank.iSet(EROW_Key, key, k++);
                    stageValue.iSet(EROW_Key, key, line->*value);
                }
                else
                {
                    stageRank.iSet(EROW_Key, key, withdrawal(stageRank, key));
                    stageValue.iSet(EROW_Key, key, 0);
                }
            }
        };
        stageList(m_vYoungRanking, TYPE_YOUNG, &ClassifCyclistLine::m_iStageTime);
        stageList(m_vPointsRanking, TYPE_POINTS, &ClassifCyclistLine::m_iStagePoints);
        stageList(m_vMountainRanking, TYPE_MOUNTAIN, &ClassifCyclistLine::m_iStageMountain);
    }
    m_fn_vSortStageOrder(TYPE_TEAM);
    {
        int32_t k = 1;
        for (const ClassifTeamLine* line : m_vTeamRanking)
        {
            const int32_t key = rows.StageTeam(line->m_iTeamID);
            const std::vector<int32_t> seasons = ttt ? rows.SeasonOfTeam(line->m_iTeamID) : std::vector<int32_t>{};
            int32_t rank = RANK_ABANDON;
            if (line->m_iStageStatus < RANK_ABANDON && stageState.iGet(EROW_Key, key) == STATE_IN)
            {
                rank = k++;
                stageValue.iSet(EROW_Key, key, line->m_iStageTime);
            }
            else
                stageValue.iSet(EROW_Key, key, 0);
            stageRank.iSet(EROW_Key, key, rank);
            for (int32_t season : seasons)
                seasonSet(DYN_result_season_gene_i_rank_stage_time, season, rank);
        }
    }

    // Race rankings: K counts only the rows written in state 1.
    const auto raceList = [&](std::vector<ClassifCyclistLine*>& list, int32_t type, int32_t ClassifCyclistLine::*value,
                              uint16_t seasonColumn, bool onlyWithValue, bool noSeason) {
        m_fn_vSortRaceOrder(type);
        int32_t k = 1;
        for (const ClassifCyclistLine* line : list)
        {
            const int32_t key = rows.Race(line->m_iCyclistID, type);
            const int32_t season = noSeason ? -1 : rows.Season(line->m_iCyclistID);
            if (raceState.iGet(EROW_Key, key) == STATE_IN)
            {
                raceRank.iSet(EROW_Key, key, k);
                raceValue.iSet(EROW_Key, key, line->*value);
                if (!noSeason && (!onlyWithValue || line->*value > 0))
                    seasonSet(seasonColumn, season, k);
                ++k;
            }
            else
            {
                const int32_t code = withdrawal(raceRank, key);
                raceRank.iSet(EROW_Key, key, code);
                raceValue.iSet(EROW_Key, key, 0);
                if (!noSeason)
                    seasonSet(seasonColumn, season, code);
            }
        }
    };
    raceList(m_vTimeRanking, TYPE_TIME, &ClassifCyclistLine::m_iRaceTime, DYN_result_season_gene_i_rank_race_time, false,
             false);
    if (m_bStageRace)
    {
        raceList(m_vYoungRanking, TYPE_YOUNG, &ClassifCyclistLine::m_iRaceTime, DYN_result_season_gene_i_rank_race_young,
                 false, false);
        const bool noSeason = ttt && firstStage;
        raceList(m_vPointsRanking, TYPE_POINTS, &ClassifCyclistLine::m_iPoints, DYN_result_season_gene_i_rank_race_points,
                 true, noSeason);
        raceList(m_vMountainRanking, TYPE_MOUNTAIN, &ClassifCyclistLine::m_iMountain,
                 DYN_result_season_gene_i_rank_race_mountain, true, noSeason);
    }
    m_fn_vSortRaceOrder(TYPE_TEAM);
    {
        int32_t k = 1;
        const bool oneStageTtt = !m_bStageRace && ttt;
        for (const ClassifTeamLine* line : m_vTeamRanking)
        {
            const int32_t key = rows.RaceTeam(line->m_iTeamID);
            const std::vector<int32_t> seasons = oneStageTtt ? rows.SeasonOfTeam(line->m_iTeamID) : std::vector<int32_t>{};
            int32_t rank;
            if (line->m_iStageStatus < RANK_ABANDON && raceState.iGet(EROW_Key, key) == STATE_IN)
            {
                rank = k++;
                raceValue.iSet(EROW_Key, key, line->m_iRaceTime);
            }
            else
            {
                rank = withdrawal(raceRank, key);
                raceValue.iSet(EROW_Key, key, 0);
            }
            raceRank.iSet(EROW_Key, key, rank);
            for (int32_t season : seasons)
                seasonSet(DYN_result_season_gene_i_rank_stage_time, season, rank);
        }
    }
}
