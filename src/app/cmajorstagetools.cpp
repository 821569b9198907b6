#include "app/cmajorstagetools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "stage/ctstagedata.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<CMajorStageTools> s_poInstance;
CMajorStageTools::FnGetStageData s_fnStageData;

constexpr int32_t SPRINT_FINISH_FLAT = 3;
constexpr int32_t SPRINT_FINISH_MOUNTAIN = 4;
}

CMajorStageTools* CMajorStageTools::GetInstance()
{
    if (!s_poInstance)
        s_poInstance.reset(new CMajorStageTools());
    return s_poInstance.get();
}

void CMajorStageTools::Destroy()
{
    s_poInstance.reset();
}

void CMajorStageTools::SetStageDataSource(FnGetStageData _fnSource)
{
    s_fnStageData = std::move(_fnSource);
}

DBS_CDatabase* CMajorStageTools::Database() const
{
    return RegSignal_GetClientDatabase::Fire();
}

float CMajorStageTools::ScoreStage(const CTStageData* _poData, int32_t _iStageId)
{
    if (_poData == nullptr || !(_poData->fLength > 0.0f))
    {
        TWK_CHECK(false, String_Printf("Key-stage score of stage %d: %s, scored 0", _iStageId,
                                       _poData == nullptr ? "no stage data" : "no distance"));
        return 0.0f;
    }
    const CTStageDataSprint* finish = nullptr;
    for (auto it = _poData->vSprints.rbegin(); it != _poData->vSprints.rend() && finish == nullptr; ++it)
        if (it->iType == SPRINT_FINISH_FLAT || it->iType == SPRINT_FINISH_MOUNTAIN)
            finish = &*it;
    if (finish != nullptr && (finish->iCategory == 12 || finish->iCategory == 13 || finish->iCategory == 16))
        return 0.0f;
    const float distance = _poData->fLength;
    const float p = _poData->uValueE < 8 ? 1.7f : 0.0f;
    const float r = _poData->iReliefType == EStageReliefType_MOUNTAIN ? 1.0f
                    : _poData->iReliefType == EStageReliefType_HILL   ? 0.35f
                                                                      : 0.0f;
    return p + 100.0f * _poData->fHeightDifference / distance + (std::max(distance / 1000.0f, 100.0f) - 100.0f) / 50.0f + r;
}

int32_t CMajorStageTools::AllowedKeyStages(int32_t _iNumStages)
{
    const float ramp = Math_fLinearStepInt(_iNumStages, 2, 21);
    return static_cast<int32_t>(std::round(Math_fLerp(ramp, 2.0f, 5.0f)));
}

void CMajorStageTools::ComputeScores(int32_t _iRaceId)
{
    TWK_ASSERT_AS(2, _iRaceId > 0, "_iRaceId > 0", "Computing score for a non existing race");
    if (_iRaceId <= 0)
        return;
    m_iRaceId = _iRaceId;
    m_mapScores.clear();
    m_vecStages.clear();
    m_fBestScore = 0.0f;
    DBS_CDatabase* database = Database();
    DBS_CAccessor ids(database, STA_stage_IDstage);
    DBS_CAccessor races(database, STA_stage_fkIDrace);
    DBS_CAccessor selected(database, STA_stage_gene_b_selected);
    DBS_CAccessor dates(database, STA_stage_value_i_date);
    DBS_CAccessor numbers(database, STA_stage_gene_i_stage_number);
    std::vector<std::pair<int32_t, int32_t>> stages; // (date, row)
    for (int32_t row = 0; row < ids.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceId && selected.iGet(EROW_Index, row) != 0)
            stages.emplace_back(dates.iGet(EROW_Index, row), row);
    std::stable_sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [date, row] : stages)
    {
        const int32_t id = ids.iGet(EROW_Index, row);
        m_vecStages.emplace_back(id, numbers.iGet(EROW_Index, row));
        const float score = ScoreStage(s_fnStageData ? s_fnStageData(id) : nullptr, id);
        m_mapScores[id] = score;
        if (score > m_fBestScore)
            m_fBestScore = score;
    }
}

int32_t CMajorStageTools::GetKeyStageLevel(int32_t _iStageId)
{
    const int32_t race = DBS_CAccessor(Database(), STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (race != m_iRaceId)
        ComputeScores(race);
    const auto found = m_mapScores.find(_iStageId);
    if (found == m_mapScores.end())
    {
        TWK_CHECK(false, "KeyStage not found");
        return 0;
    }
    const float score = found->second;
    if (score == m_fBestScore)
        return 2;
    if (score >= 0.79f * m_fBestScore)
        return 1;
    int32_t higher = 0;
    for (const auto& [id, other] : m_mapScores)
        if (other > score)
            ++higher;
    return higher < AllowedKeyStages(static_cast<int32_t>(m_mapScores.size())) ? 1 : 0;
}

int32_t CMajorStageTools::GetNextStage(int32_t _iStageId)
{
    const int32_t next = DBS_CAccessor(Database(), STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageId) + 1;
    for (const auto& [id, stageNumber] : m_vecStages)
        if (stageNumber == next)
            return id;
    return -1;
}

int32_t CMajorStageTools::IsEveOfKeyStage(int32_t _iStageId)
{
    DBS_CDatabase* database = Database();
    const int32_t race = DBS_CAccessor(database, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (_iStageId == DBS_CAccessor(database, STA_race_fkIDlast_stage).iGet(EROW_Key, race))
        return 0;
    if (race != m_iRaceId)
        ComputeScores(race);
    if (GetKeyStageLevel(_iStageId) > 0)
        return 0;
    return GetKeyStageLevel(GetNextStage(_iStageId)) >= 1 ? 1 : 0;
}
