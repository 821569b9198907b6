#pragma once
// The mini world under a career manager, with the classification process and a hand-driven
// current stage: pre-stage and end of stage are called as the manager's signals would, and
// stage results are filled by hand into a test race.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "race/irs2_cabstractrace.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace classiftest
{
struct SRow
{
    int32_t m_iKey = 0;
    int32_t m_iRank = -1;
    int32_t m_iValue = 0;
    int32_t m_iState = 0;
};

class ClassifFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Enters _iTeams teams of _iPerTeam riders in a race (every other rider in none); the
    // riders in team order, then row order.
    std::vector<int32_t> EnterRiders(int32_t _iRaceID, int32_t _iTeams, int32_t _iPerTeam);
    // The race's stages by stage number.
    std::vector<int32_t> Stages(int32_t _iRaceID);
    // Pre-stage as the manager runs it: race rows on the race's first stage, then stage rows
    // and lines.
    void PreStage(int32_t _iStageID, bool _bFirst);
    // End of the stage with a finished test race.
    void EndStage(IRS2_CTestRace& _oRace);
    // What the manager's withdrawal handler writes: state 2, rank 250 + reason and value 0 on
    // the rider's rows of the stage and the race, and his withdrawal flag.
    void Withdraw(int32_t _iCyclistID, int32_t _iStageID, int32_t _iRaceID, int32_t _iReason);

    SRow RaceRow(int32_t _iRaceID, int32_t _iCyclistID, int32_t _iTeamID, int32_t _iType);
    SRow StageRow(int32_t _iStageID, int32_t _iCyclistID, int32_t _iTeamID, int32_t _iType);
    int32_t CountRows(uint16_t _uColumn, int32_t _iValue);
    // The five ranks of a season result (stage, race time, mountain, points, young); key 0 when none.
    std::array<int32_t, 6> Season(int32_t _iStageID, int32_t _iCyclistID);
    int32_t Team(int32_t _iCyclistID) { return DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID); }

    // Answers what news need (the world's local texts, the game database, the career mode) and
    // the texts the news tags read (RegSignal_GetLocText).
    void AnswerNews();
    DBS_CDatabase* LocalDatabase() { return &m_oLocal; }
    DBS_CDatabase* GameDatabase() { return &m_oDatabase; }
    int32_t GameMode() { return GM2_CAbstractGameManager::GAMEMODE_CAREER; }
    const char* LocText(int32_t _iId) { return DBS_CAccessor(&m_oLocal, STA_LOC_gene_sz_text).szGet(EROW_Key, _iId); }

    int32_t CurrentStage() { return m_iCurrentStage; }
    int32_t CurrentRace() { return DBS_CAccessor(&m_oDatabase, STA_stage_fkIDrace).iGet(EROW_Key, m_iCurrentStage); }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_Classification> m_poProcess;
    int32_t m_iCurrentStage = 0;
    int32_t m_iYear = 0;
    RegSignal_GetCurrentStageID::Connection m_oStage;
    RegSignal_GetCurrentRaceID::Connection m_oRace;
    DBS_CDatabaseData m_oLocal;
    RegSignal_GetLocalDatabase::Connection m_oLocalSlot;
    RegSignal_GetGameDatabase::Connection m_oGameSlot;
    RegSignal_GetGameMode::Connection m_oModeSlot;
    RegSignal_GetLocText::Connection m_oTextSlot;
};
}
