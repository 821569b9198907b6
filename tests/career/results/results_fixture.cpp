#include "results_fixture.h"

#include "world_test_support.h"

#include "career/classification/classification_rows.h"
#include "manager/gm2_signals.h"

namespace resultstest
{
void ResultsFixture::SetUp()
{
    ClassifFixture::SetUp();
    m_iYearNow = m_iYear;
    RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &ResultsFixture::LocalDatabase);
    RegSignal_GetGameDatabase::Connect(m_oGame, this, &ResultsFixture::GameDatabase);
    RegSignal_GetCurrentYear::Connect(m_oYear, this, &ResultsFixture::Year);
    RegSignal_GetGameMode::Connect(m_oGameMode, this, &ResultsFixture::GameMode);
    RegSignal_GetLocText::Connect(m_oLocText, this, &ResultsFixture::LocText);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile).AddRow(EROW_Key, 1);
    m_poPalmares = std::make_unique<GM2_CGameProcess_ClassifPalmares>(m_poManager.get());
}

void ResultsFixture::TearDown()
{
    m_poPalmares.reset();
    ClassifFixture::TearDown();
}

DBS_CDatabase* ResultsFixture::LocalDatabase()
{
    return worldtest::Shared("mini").local.get();
}

const char* ResultsFixture::LocText(int32_t _iId)
{
    return DBS_CAccessor(LocalDatabase(), STA_LOC_gene_sz_text).szGet(EROW_Key, _iId);
}

void ResultsFixture::SetUserTeam(int32_t _iTeamID)
{
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, 1, _iTeamID);
}

void ResultsFixture::SetParticipation(int32_t _iTeamID, int32_t _iRaceID, int32_t _iFlag)
{
    DBS_CAccessor teams(&m_oDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(&m_oDatabase, DYN_team_race_fkIDrace);
    for (int32_t row = teams.GetNumRows() - 1; row >= 0; --row)
        if (teams.iGet(EROW_Index, row) == _iTeamID && races.iGet(EROW_Index, row) == _iRaceID)
            DBS_CAccessor(&m_oDatabase, DYN_team_race).DeleteRow(row, EROW_Index);
    DBS_CAccessor(&m_oDatabase, DYN_team_race).DeleteNow();
    if (_iFlag < 0)
        return;
    DBS_CAccessor states(&m_oDatabase, STA_invitation_state_value_i_participation);
    int32_t state = 0;
    for (int32_t row = 0; row < states.GetNumRows() && state == 0; ++row)
        if (states.iGet(EROW_Index, row) == _iFlag)
            state = states.GetRow(row, EROW_Index, EROW_Key);
    ASSERT_NE(state, 0);
    const int32_t key = DBS_CAccessor(&m_oDatabase, DYN_team_race).AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_team_race_fkIDteam).iSet(EROW_Key, key, _iTeamID);
    DBS_CAccessor(&m_oDatabase, DYN_team_race_fkIDrace).iSet(EROW_Key, key, _iRaceID);
    DBS_CAccessor(&m_oDatabase, DYN_team_race_fkIDinvitation_state).iSet(EROW_Key, key, state);
}

int32_t ResultsFixture::TeamOfDivision(int32_t _iDivision)
{
    DBS_CAccessor divisions(&m_oDatabase, DYN_team_fkIDdivision);
    for (int32_t row = divisions.GetNumRows() - 1; row >= 0; --row)
        if (divisions.iGet(EROW_Index, row) == _iDivision)
            return divisions.GetRow(row, EROW_Index, EROW_Key);
    return 0;
}

void ResultsFixture::RunStage(int32_t _iStageID, bool _bFirst, const std::vector<int32_t>& _aiFinish,
                              std::vector<int32_t> _aiTimes)
{
    PreStage(_iStageID, _bFirst);
    if (_aiTimes.empty())
        for (size_t i = 0; i < _aiFinish.size(); ++i)
            _aiTimes.push_back(14400000 + static_cast<int32_t>(i) * 1000);
    IRS2_CTestRace race;
    race.AddSprint(9, _aiFinish, _aiTimes);
    race.m_aiCyclistIds = _aiFinish;
    EndStage(race);
}

void ResultsFixture::RunRace(int32_t _iRaceID, const std::vector<std::vector<int32_t>>& _aaFinish)
{
    const std::vector<int32_t> stages = Stages(_iRaceID);
    ASSERT_EQ(stages.size(), _aaFinish.size());
    for (size_t i = 0; i < stages.size(); ++i)
        RunStage(stages[i], i == 0, _aaFinish[i]);
}

int32_t ResultsFixture::RaceLeader(int32_t _iRaceID)
{
    for (const classif::SClassifRow& row : classif::SelectRows(&m_oDatabase, false, _iRaceID, classif::TYPE_TIME))
        if (row.m_iRank == 1)
            return row.m_iCyclist;
    return 0;
}

std::vector<SNews> ResultsFixture::News()
{
    std::vector<SNews> news;
    DBS_CAccessor items(&m_oDatabase, DYN_news);
    std::map<int32_t, size_t> index;
    for (int32_t row = 0; row < items.GetNumRows(); ++row)
    {
        SNews item;
        item.m_iKey = items.GetRow(row, EROW_Index, EROW_Key);
        item.m_iObject = DBS_CAccessor(&m_oDatabase, DYN_news_fkIDloc_object).iGet(EROW_Index, row);
        item.m_iBody = DBS_CAccessor(&m_oDatabase, DYN_news_fkIDloc_body).iGet(EROW_Index, row);
        item.m_iType = DBS_CAccessor(&m_oDatabase, DYN_news_fkIDnews_type).iGet(EROW_Index, row);
        index[item.m_iKey] = news.size();
        news.push_back(item);
    }
    DBS_CAccessor owners(&m_oDatabase, DYN_news_tag_fkIDnews);
    for (int32_t row = 0; row < owners.GetNumRows(); ++row)
    {
        const auto it = index.find(owners.iGet(EROW_Index, row));
        if (it != index.end())
            news[it->second].m_mapTags[DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_tag).szGet(EROW_Index, row)] =
                DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_value).szGet(EROW_Index, row);
    }
    return news;
}
}
