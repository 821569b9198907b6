#include "career/results/gm2_gameresults.h"

#include "career/classification/gm2_cgameprocess_classification.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "race/irs2_cabstractrace.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
struct SStageRow
{
    int32_t m_iCyclist;
    int32_t m_iTeam;
    int32_t m_iType;
    int32_t m_iValue;
    int32_t m_iRank;
};

// The stage's rows in stage-rank order (equal ranks keep table order).
std::vector<SStageRow> StageRows(DBS_CDatabase* _poDatabase, int32_t _iStageID)
{
    DBS_CAccessor stages(_poDatabase, DYN_stage_classification_fkIDstage);
    std::vector<SStageRow> rows;
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        if (stages.iGet(EROW_Index, row) == _iStageID)
            rows.push_back({DBS_CAccessor(_poDatabase, DYN_stage_classification_fkIDcyclist).iGet(EROW_Index, row),
                            DBS_CAccessor(_poDatabase, DYN_stage_classification_fkIDteam).iGet(EROW_Index, row),
                            DBS_CAccessor(_poDatabase, DYN_stage_classification_fkIDclassification_type).iGet(EROW_Index, row),
                            DBS_CAccessor(_poDatabase, DYN_stage_classification_value_i_score).iGet(EROW_Index, row),
                            DBS_CAccessor(_poDatabase, DYN_stage_classification_gene_i_rank).iGet(EROW_Index, row)});
    std::stable_sort(rows.begin(), rows.end(), [](const SStageRow& a, const SStageRow& b) { return a.m_iRank < b.m_iRank; });
    return rows;
}

GM2_CRequestData Ranking(const char* _szName, int32_t _iRank, int32_t _iId, int32_t _iHumanRank, int32_t _iValue)
{
    GM2_CRequestData data(_szName);
    data.AddInt("Rank", _iRank);
    data.AddInt("Id", _iId);
    data.AddInt("HumanRank", _iHumanRank);
    data.AddInt("Value", _iValue);
    data.AddInt("RaceFinished", _iValue > 0 ? 1 : 0);
    return data;
}
}

GM2_CRequestData GM2_BuildGameResults(DBS_CDatabase* _poDatabase, int32_t _iStageID, const IRS2_CSprintManager* _poSprints,
                                      const GM2_IOnlineGame& _oGame)
{
    GM2_CRequestData request("RequestGameDone");
    request.AddInt("id", _oGame.GetCurrentGameId());
    const std::vector<GM2_IOnlineGame::SParticipant> participants = _oGame.GetParticipants();

    // The human teams and their players' names.
    std::map<int32_t, std::string> humans;
    DBS_CAccessor names(_poDatabase, GAM_user_profile_gene_sz_name);
    DBS_CAccessor teams(_poDatabase, GAM_user_profile_fkIDteam);
    for (int32_t row = 0; row < names.GetNumRows(); ++row)
        if (names.szGet(EROW_Index, row)[0] != '\0')
            humans[teams.iGet(EROW_Index, row)] = names.szGet(EROW_Index, row);
    const auto isHuman = [&](int32_t team) { return humans.empty() || humans.count(team) != 0; };
    DBS_CAccessor riderTeam(_poDatabase, DYN_cyclist_fkIDteam);
    const auto participant = [&](std::map<int32_t, GM2_CRequestData>& objects, int32_t team,
                                 const char* name) -> GM2_CRequestData* {
        auto it = objects.find(team);
        if (it == objects.end() && humans.count(team) != 0)
        {
            GM2_CRequestData created(name);
            created.AddInt("Userid", GM2_GetParticipantUserId(participants, humans[team]));
            it = objects.emplace(team, created).first;
        }
        return it != objects.end() ? &it->second : nullptr;
    };

    const std::vector<SStageRow> rows = StageRows(_poDatabase, _iStageID);
    std::map<int32_t, GM2_CRequestData> results;
    int32_t counter = 1;
    for (const SStageRow& row : rows)
        if (row.m_iType == classif::TYPE_TIME && isHuman(riderTeam.iGet(EROW_Key, row.m_iCyclist)))
        {
            GM2_CRequestData* object = participant(results, riderTeam.iGet(EROW_Key, row.m_iCyclist), "GameParticipantResult");
            const GM2_CRequestData result = Ranking("GameRankingResult", row.m_iRank, row.m_iCyclist, counter++, row.m_iValue);
            if (object != nullptr)
                object->AppendToArray("RiderTimeResults", result);
        }
    const int32_t category = _oGame.GetCurrentStageCategory();
    counter = 1;
    for (const SStageRow& row : rows)
        if (row.m_iType == classif::TYPE_TEAM && isHuman(row.m_iTeam))
        {
            GM2_CRequestData* object = participant(results, row.m_iTeam, "GameParticipantResult");
            const GM2_CRequestData result = Ranking("TeamResult", row.m_iRank, row.m_iTeam, counter++, row.m_iValue);
            if (object == nullptr)
                continue;
            object->AddObject("TeamResult", result);
            int32_t classes = DBS_CAccessor(_poDatabase, DYN_team_fkIDcalendar1).iGet(EROW_Key, row.m_iTeam);
            if (classes < 0)
                classes += 65536;
            object->AddInt("TeamClass", (classes >> (2 * category)) & 3);
        }
    request.GetOrCreateArray("ParticipantResults");
    for (const auto& [team, object] : results)
        request.AppendToArray("ParticipantResults", object);

    request.GetOrCreateArray("SprintResults");
    const int32_t sprints = _poSprints != nullptr ? _poSprints->GetNumSprints() : 0;
    std::vector<const SStageRow*> selected;
    for (const SStageRow& row : rows)
        if (isHuman(riderTeam.iGet(EROW_Key, row.m_iCyclist)))
            selected.push_back(&row);
    for (int32_t s = 0; s + 1 < sprints; ++s)
    {
        const IRS2_SSprintRecord* record = _poSprints->m_fn_poGetSprint(s);
        std::map<int32_t, int32_t> places; // rider -> place; a rider listed twice keeps the later one
        for (int32_t i = 0; i < record->GetNumCyclists(); ++i)
            places[record->GetCyclistAt(i)] = i + 1;
        std::map<int32_t, GM2_CRequestData> sprintResults;
        for (size_t j = 0; j < selected.size(); ++j)
        {
            const int32_t rider = selected[j]->m_iCyclist;
            const auto place = places.find(rider);
            if (rider == 0 || place == places.end())
                continue;
            GM2_CRequestData* object = participant(sprintResults, riderTeam.iGet(EROW_Key, rider), "GameSprintParticipantResult");
            if (object == nullptr)
                continue;
            GM2_CRequestData result("GameRankingResult");
            result.AddInt("Id", rider);
            result.AddInt("Rank", place->second);
            result.AddInt("HumanRank", static_cast<int32_t>(j) + 1);
            result.AddString("RaceFinished", "0");
            result.AddString("Value", "0");
            object->AppendToArray("RiderResults", result);
        }
        GM2_CRequestData sprint("GameSprintResult");
        sprint.AddInt("type", record->m_iKind);
        sprint.GetOrCreateArray("ParticipantResults");
        for (const auto& [team, object] : sprintResults)
            sprint.AppendToArray("ParticipantResults", object);
        request.AppendToArray("SprintResults", sprint);
    }
    return request;
}

void GM2_SendGameResults(DBS_CDatabase* _poDatabase, int32_t _iStageID, const IRS2_CSprintManager* _poSprints)
{
    GM2_IOnlineGame* game = GM2_GetOnlineGame();
    if (game == nullptr || !game->HasCurrentGame())
        return;
    const GM2_CRequestData request = GM2_BuildGameResults(_poDatabase, _iStageID, _poSprints, *game);
    game->SendRequest(request.GetName(), request.ToJson());
    if (game->HasCurrentGame())
        game->SetCurrentGameId(0);
}
