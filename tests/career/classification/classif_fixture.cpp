#include "classif_fixture.h"

#include "world_test_support.h"

#include "career/classification/gm2_cbonussprint.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <algorithm>
#include <map>

namespace classiftest
{
void ClassifFixture::SetUp()
{
    twktest::ResetFoundationState();
    RegSignal_ResetAll();
    const worldtest::World& world = worldtest::Shared("mini");
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(world.generator->WorldText(), m_oDatabase, error)) << error;
    m_iYear = world.sources.m_stProfile.m_iStartYear;
    m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER,
                                                             nullptr);
    m_poManager->m_fn_vSelectStartDate(1, 1, m_iYear);
    // Answered after the manager's own answers: the last listener's answer is kept.
    RegSignal_GetCurrentStageID::Connect(m_oStage, this, &ClassifFixture::CurrentStage);
    RegSignal_GetCurrentRaceID::Connect(m_oRace, this, &ClassifFixture::CurrentRace);
    GM2_CBonusSprint::s_fn_vSetDataFolder(TWK_WORLD_MINI_DIR);
    m_poProcess = std::make_unique<GM2_CGameProcess_Classification>(m_poManager.get());
}

void ClassifFixture::AnswerNews()
{
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->LocalText(), m_oLocal, error)) << error;
    RegSignal_GetLocalDatabase::Connect(m_oLocalSlot, this, &ClassifFixture::LocalDatabase);
    RegSignal_GetGameDatabase::Connect(m_oGameSlot, this, &ClassifFixture::GameDatabase);
    RegSignal_GetGameMode::Connect(m_oModeSlot, this, &ClassifFixture::GameMode);
    RegSignal_GetLocText::Connect(m_oTextSlot, this, &ClassifFixture::LocText);
}

void ClassifFixture::TearDown()
{
    m_poProcess.reset();
    m_poManager.reset();
    GM2_CBonusSprint::s_fn_vSetDataFolder(".");
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}

std::vector<int32_t> ClassifFixture::EnterRiders(int32_t _iRaceID, int32_t _iTeams, int32_t _iPerTeam)
{
    DBS_CAccessor races(&m_oDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
    std::map<int32_t, std::vector<int32_t>> byTeam;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
    {
        races.iSet(EROW_Index, row, 0);
        if (teams.iGet(EROW_Index, row) > 0)
            byTeam[teams.iGet(EROW_Index, row)].push_back(races.GetRow(row, EROW_Index, EROW_Key));
    }
    std::vector<int32_t> riders;
    int32_t taken = 0;
    for (const auto& [team, members] : byTeam)
    {
        if (taken == _iTeams || static_cast<int32_t>(members.size()) < _iPerTeam)
            continue;
        for (int32_t i = 0; i < _iPerTeam; ++i)
        {
            races.iSet(EROW_Key, members[static_cast<size_t>(i)], _iRaceID);
            riders.push_back(members[static_cast<size_t>(i)]);
        }
        ++taken;
    }
    EXPECT_EQ(_iTeams, taken);
    return riders;
}

std::vector<int32_t> ClassifFixture::Stages(int32_t _iRaceID)
{
    DBS_CAccessor races(&m_oDatabase, STA_stage_fkIDrace);
    DBS_CAccessor numbers(&m_oDatabase, STA_stage_gene_i_stage_number);
    std::map<int32_t, int32_t> byNumber;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID)
            byNumber[numbers.iGet(EROW_Index, row)] = races.GetRow(row, EROW_Index, EROW_Key);
    std::vector<int32_t> stages;
    for (const auto& [number, stage] : byNumber)
        stages.push_back(stage);
    return stages;
}

void ClassifFixture::PreStage(int32_t _iStageID, bool _bFirst)
{
    m_iCurrentStage = _iStageID;
    if (_bFirst)
        m_poProcess->m_fn_vCreateRaceClassificationRows(CurrentRace());
    m_poProcess->m_fn_vCreateStageClassificationRows(_iStageID);
    m_poProcess->m_fn_vLoadClassifications(0);
}

void ClassifFixture::EndStage(IRS2_CTestRace& _oRace)
{
    _oRace.m_iStageId = m_iCurrentStage;
    _oRace.m_iRaceId = CurrentRace();
    m_poProcess->m_fn_vClassificationEndStage(m_iCurrentStage, &_oRace);
}

void ClassifFixture::Withdraw(int32_t _iCyclistID, int32_t _iStageID, int32_t _iRaceID, int32_t _iReason)
{
    const auto mark = [&](uint16_t owner, uint16_t rider, uint16_t state, uint16_t rank, uint16_t value, int32_t id) {
        DBS_CAccessor owners(&m_oDatabase, owner);
        for (int32_t row = 0; row < owners.GetNumRows(); ++row)
            if (owners.iGet(EROW_Index, row) == id && DBS_CAccessor(&m_oDatabase, rider).iGet(EROW_Index, row) == _iCyclistID)
            {
                DBS_CAccessor(&m_oDatabase, state).iSet(EROW_Index, row, 2);
                DBS_CAccessor(&m_oDatabase, rank).iSet(EROW_Index, row, 250 + _iReason);
                DBS_CAccessor(&m_oDatabase, value).iSet(EROW_Index, row, 0);
            }
    };
    mark(DYN_stage_classification_fkIDstage, DYN_stage_classification_fkIDcyclist,
         DYN_classification_stage_fkIDclassification_state, DYN_stage_classification_gene_i_rank,
         DYN_stage_classification_value_i_score, _iStageID);
    mark(DYN_race_classification_fkIDrace, DYN_race_classification_fkIDcyclist,
         DYN_race_classification_fkIDclassification_state, DYN_race_classification_gene_i_rank,
         DYN_race_classification_value_i_score, _iRaceID);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_b_withdrawn).iSet(EROW_Key, _iCyclistID, 1);
}

SRow ClassifFixture::RaceRow(int32_t _iRaceID, int32_t _iCyclistID, int32_t _iTeamID, int32_t _iType)
{
    DBS_CAccessor races(&m_oDatabase, DYN_race_classification_fkIDrace);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID &&
            DBS_CAccessor(&m_oDatabase, DYN_race_classification_fkIDcyclist).iGet(EROW_Index, row) == _iCyclistID &&
            DBS_CAccessor(&m_oDatabase, DYN_race_classification_fkIDteam).iGet(EROW_Index, row) == _iTeamID &&
            DBS_CAccessor(&m_oDatabase, DYN_race_classification_fkIDclassification_type).iGet(EROW_Index, row) == _iType)
            return {races.GetRow(row, EROW_Index, EROW_Key),
                    DBS_CAccessor(&m_oDatabase, DYN_race_classification_gene_i_rank).iGet(EROW_Index, row),
                    DBS_CAccessor(&m_oDatabase, DYN_race_classification_value_i_score).iGet(EROW_Index, row),
                    DBS_CAccessor(&m_oDatabase, DYN_race_classification_fkIDclassification_state).iGet(EROW_Index, row)};
    return {};
}

SRow ClassifFixture::StageRow(int32_t _iStageID, int32_t _iCyclistID, int32_t _iTeamID, int32_t _iType)
{
    DBS_CAccessor stages(&m_oDatabase, DYN_stage_classification_fkIDstage);
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        if (stages.iGet(EROW_Index, row) == _iStageID &&
            DBS_CAccessor(&m_oDatabase, DYN_stage_classification_fkIDcyclist).iGet(EROW_Index, row) == _iCyclistID &&
            DBS_CAccessor(&m_oDatabase, DYN_stage_classification_fkIDteam).iGet(EROW_Index, row) == _iTeamID &&
            DBS_CAccessor(&m_oDatabase, DYN_stage_classification_fkIDclassification_type).iGet(EROW_Index, row) == _iType)
            return {stages.GetRow(row, EROW_Index, EROW_Key),
                    DBS_CAccessor(&m_oDatabase, DYN_stage_classification_gene_i_rank).iGet(EROW_Index, row),
                    DBS_CAccessor(&m_oDatabase, DYN_stage_classification_value_i_score).iGet(EROW_Index, row),
                    DBS_CAccessor(&m_oDatabase, DYN_classification_stage_fkIDclassification_state).iGet(EROW_Index, row)};
    return {};
}

int32_t ClassifFixture::CountRows(uint16_t _uColumn, int32_t _iValue)
{
    DBS_CAccessor column(&m_oDatabase, _uColumn);
    int32_t count = 0;
    for (int32_t row = 0; row < column.GetNumRows(); ++row)
        count += column.iGet(EROW_Index, row) == _iValue ? 1 : 0;
    return count;
}

std::array<int32_t, 6> ClassifFixture::Season(int32_t _iStageID, int32_t _iCyclistID)
{
    DBS_CAccessor stages(&m_oDatabase, DYN_result_season_fkIDstage);
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        if (stages.iGet(EROW_Index, row) == _iStageID &&
            DBS_CAccessor(&m_oDatabase, DYN_result_season_fkIDcyclist).iGet(EROW_Index, row) == _iCyclistID)
        {
            std::array<int32_t, 6> ranks{stages.GetRow(row, EROW_Index, EROW_Key)};
            size_t i = 1;
            for (uint16_t column : {DYN_result_season_gene_i_rank_stage_time, DYN_result_season_gene_i_rank_race_time,
                                    DYN_result_season_gene_i_rank_race_mountain, DYN_result_season_gene_i_rank_race_points,
                                    DYN_result_season_gene_i_rank_race_young})
                ranks[i++] = DBS_CAccessor(&m_oDatabase, column).iGet(EROW_Index, row);
            return ranks;
        }
    return {};
}
}
