// Racing teams of a stage, stage favourites, and the stage weather draw.
#include "race_fixture.h"

#include <cmath>

namespace
{
using namespace racetest;

class StagePreparationTest : public RaceDayTest
{
};

TEST_F(StagePreparationTest, CommittedTeamsRaceAndNationsRacesUseTheNationalTeams)
{
    Start();
    Enter(18, 1, 3);
    Enter(18, 2, 6); // refused: not committed
    DBS_CAccessor teamRace(&m_oDatabase, DYN_team_fkIDrace);
    DBS_CAccessor nationRace(&m_oDatabase, DYN_national_team_fkIDrace);
    teamRace.iSet(EROW_Key, 2, 41);
    SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage(&m_oDatabase, 2018);
    EXPECT_EQ(18, teamRace.iGet(EROW_Key, 1));
    EXPECT_EQ(0, teamRace.iGet(EROW_Key, 2));
    EXPECT_EQ(0, nationRace.iGet(EROW_Key, 1));

    m_poManager->m_fn_iAddInvitationState(1, 175, 3, 0.0f); // national team 1
    SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage(&m_oDatabase, 1175);
    EXPECT_EQ(175, nationRace.iGet(EROW_Key, 1));
    EXPECT_EQ(0, nationRace.iGet(EROW_Key, 2));
    EXPECT_EQ(18, teamRace.iGet(EROW_Key, 1)); // trade teams untouched
}

TEST_F(StagePreparationTest, TeamTimeTrialPenaltiesAndTheFirstRiderHoldsTheValue)
{
    Start();
    m_oStages.m_mapFacts[2018].iStageType = 3;
    DBS_CAccessor race(&m_oDatabase, DYN_cyclist_fkIDrace);
    const std::map<int32_t, size_t> sizes = {{1, 8}, {2, 7}, {3, 6}, {4, 5}};
    for (auto& [team, size] : sizes)
    {
        const std::vector<int32_t> riders = TeamRiders(team);
        for (size_t i = 0; i < size; ++i)
        {
            race.iSet(EROW_Key, riders[i], 18);
            DBS_CAccessor(&m_oDatabase, CaracColumn(3)).iSet(EROW_Key, riders[i], 70);
            DBS_CAccessor(&m_oDatabase, CaracColumn(11)).iSet(EROW_Key, riders[i], 60);
        }
        DBS_CAccessor(&m_oDatabase, DYN_team_fkIDrace).iSet(EROW_Key, team, 18);
    }
    RegSignal_SetFavorisForStage::Fire(2018);
    DBS_CAccessor favourite(&m_oDatabase, DYN_cyclist_value_f_stage_favorite);
    const float w = 60 * 0.2f + 70 * 0.8f;
    const std::map<int32_t, float> penalty = {{1, 0.0f}, {2, 5.0f}, {3, 10.0f}, {4, 20.0f}};
    for (auto& [team, size] : sizes)
    {
        const std::vector<int32_t> riders = TeamRiders(team);
        EXPECT_NEAR(team * 0.001f + (w - penalty.at(team)) * 1000.0f, favourite.fGet(EROW_Key, riders[0]), 1.0f);
        for (size_t i = 1; i < size; ++i)
            EXPECT_EQ(0.0f, favourite.fGet(EROW_Key, riders[i]));
    }
}

TEST_F(StagePreparationTest, StageScoresByKindReliefAndCobbles)
{
    Start();
    const int32_t r = TeamRiders(1).front();
    for (int32_t carac = 0; carac <= 12; ++carac)
        DBS_CAccessor(&m_oDatabase, CaracColumn(carac)).iSet(EROW_Key, r, 10 * (carac + 1));
    const auto c = [](int32_t n) { return 10.0f * (n + 1); };
    struct SCase
    {
        GM2_SStageFacts oStage;
        int32_t iStages;
        float fScore;
    };
    const auto facts = [](int32_t type, int32_t relief, float metres, int32_t cobbles, float finale, float climb) {
        GM2_SStageFacts f;
        f.iStageType = type;
        f.iRelief = relief;
        f.fLength = metres;
        f.iCobbleLevel = cobbles;
        f.fFinaleFlag = finale;
        f.fClimbRatio = climb;
        return f;
    };
    const SCase cases[] = {
        {facts(2, 1, 5000.0f, 0, 0, 0), 1, c(4) * 0.8f + c(10) * 0.1f + c(11) * 0.1f},
        {facts(2, 2, 20000.0f, 0, 0, 0), 1, c(3) * 0.7f + c(2) * 0.15f + c(10) * 0.05f + c(11) * 0.1f},
        {facts(2, 4, 30000.0f, 0, 0, 0), 1, c(1) * 0.75f + c(10) * 0.1f + c(11) * 0.15f},
        {facts(1, 1, 200000.0f, 2, 0, 0), 1, c(0) * 0.1f + c(5) * 0.3f + c(6) * 0.2f + c(10) * 0.3f + c(11) * 0.1f},
        {facts(1, 1, 200000.0f, 3, 0, 0), 3, c(0) * 0.1f + c(5) * 0.5f + c(10) * 0.1f + c(11) * 0.3f},
        {facts(1, 4, 200000.0f, 4, 0, 0), 3, c(1) * 0.3f + c(5) * 0.3f + c(10) * 0.3f + c(11) * 0.1f},
        {facts(1, 1, 200000.0f, 1, 1, 0), 1, c(0) * 0.5f + c(10) * 0.2f + c(2) * 0.15f + c(6) * 0.15f},
        {facts(1, 1, 200000.0f, 0, 0, 0), 3, c(6) * 0.75f + c(10) * 0.15f + c(0) * 0.1f},
        {facts(1, 2, 200000.0f, 0, 0, 0.1f), 1, 0.5f * c(2) + 0.3f * c(6) + c(10) * 0.1f + c(11) * 0.1f},
        {facts(1, 4, 200000.0f, 0, 1, 1.0f), 1, 0.8f * c(1) + c(10) * 0.1f + c(11) * 0.1f},
        {facts(1, 3, 200000.0f, 0, 0, 0), 1, 0.0f},
        {facts(2, 3, 200000.0f, 0, 0, 0), 1, 0.0f},
    };
    int32_t index = 0;
    for (const SCase& k : cases)
    {
        SCOPED_TRACE(index++);
        EXPECT_NEAR(k.fScore, GM2_CGameProcess_PrepareTeamsForStage::m_fn_fGetCyclistStageScore(k.oStage, k.iStages, r), 1e-3);
    }
}

TEST_F(StagePreparationTest, RandomFactorByFormAndAnUnknownReliefGivesTheIdOnly)
{
    Start();
    const int32_t r = TeamRiders(1).front();
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, r, 18);
    DBS_CAccessor favourite(&m_oDatabase, DYN_cyclist_value_f_stage_favorite);
    const float base = GM2_CGameProcess_PrepareTeamsForStage::m_fn_fGetCyclistStageScore(m_oStages.m_mapFacts[1018], 3, r);
    for (const auto& [forme, low] : {std::pair{49.0f, 0.96f}, {79.0f, 0.97f}, {94.9f, 0.98f}, {95.0f, 0.99f}})
    {
        twktest::SignalAnswer<RegSignal_GetCyclistForme> answer([forme = forme](int32_t) { return forme; });
        for (int32_t draw = 0; draw < 20; ++draw)
        {
            m_poPrepare->m_fn_vOnSetFavorisForStage(1018);
            const float factor = (favourite.fGet(EROW_Key, r) - r * 0.001f) / 1000.0f / base;
            EXPECT_GE(factor, low - 1e-4f) << forme;
            EXPECT_LE(factor, low + 0.01f + 1e-4f) << forme;
        }
    }
    m_oStages.m_mapFacts[1018].iRelief = 3;
    twktest::CapturedLog log;
    m_poPrepare->m_fn_vOnSetFavorisForStage(1018);
    EXPECT_NEAR(r * 0.001f, favourite.fGet(EROW_Key, r), 1e-4);
    EXPECT_TRUE(log.Contains("Unknown relief"));
}

TEST_F(StagePreparationTest, WeatherDrawInputsAndFallbacks)
{
    Start();
    DBS_CAccessor climateName(&m_oDatabase, STA_climat_gene_sz_name);
    const std::string first = climateName.szGet(EROW_Index, 0);
    const std::string ofRegion = DBS_CAccessor(&m_oDatabase, STA_region_fkIDclimat, STA_climat_gene_sz_name).szGet(EROW_Key, 201);
    struct SCase
    {
        int32_t iStage;
        std::vector<std::string> vCalls;
        const char* szReport;
    };
    m_oStages.m_mapFacts[1041].iRegion = 0;                          // region 0 reads region 1: no row, no climate
    DBS_CAccessor(&m_oDatabase, STA_stage_gene_i_month).iSet(EROW_Key, 2041, 7);
    m_oStages.m_mapFacts.erase(3041);                                // no stage data
    const SCase cases[] = {
        {999, {}, nullptr},
        {2041, {"generate " + ofRegion + " 6 forced 0", "log", "send"}, nullptr},
        {1041, {"generate " + first + " 5 forced 0", "log", "send"}, "Unexpected Climat. Stage is Stage 1041, on region 1 linked to climat 0"},
        {3041, {"generate " + first + " 5 forced 0", "log", "send"}, "bad stage data"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iStage);
        m_oWeather.m_vCalls.clear();
        twktest::CapturedLog log;
        m_poWeather->m_fn_vDrawStageWeather(c.iStage);
        EXPECT_EQ(c.vCalls, m_oWeather.m_vCalls);
        if (c.szReport)
            EXPECT_TRUE(log.Contains(c.szReport)) << log.Text();
    }
    // A forced weather is used for one draw, then cleared; a first draw resets the engine.
    m_oWeather.m_bEngine = false;
    m_oWeather.m_iForced = 3;
    m_oWeather.m_vCalls.clear();
    m_oWeather.m_bEngine = false;
    m_poWeather->m_fn_vDrawStageWeather(2018);
    EXPECT_EQ("generate " + ofRegion + " 4 forced 3", m_oWeather.m_vCalls.front());
    EXPECT_EQ(0, m_oWeather.m_iForced);
    // Headless, without a weather engine: logged, nothing drawn.
    GM2_SetWeatherEngineManager(nullptr);
    twktest::CapturedLog log;
    m_poWeather->m_fn_vDrawStageWeather(2018);
    EXPECT_TRUE(log.Contains("no weather engine"));
}
}
