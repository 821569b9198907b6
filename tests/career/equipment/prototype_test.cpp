// Prototypes, the daily progress of research and development, the tests, the release of a model
// and the 20 June preview, on the fixture world (1 January 2027; teams 1..4, the user's team 2).
// Brand 1 makes frames: model 5 is on the market (base level 100), model 9 never was; its
// research team is team 1 (team 4 its U23 team) and its development team team 3.
#include "career/equipment/equipment_scriptfunctions.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace twkmanager;

namespace
{
constexpr int32_t BRAND = 1, MODEL = 5, NEW_MODEL = 9, RESEARCH = 1, USER = 2, DEV = 3, U23 = 4;

class PrototypeTest : public ManagerTest
{
protected:
    PrototypeTest()
    {
        Random_SeedSharedGenerator(11);
        Set(*m_poWorld, STA_brand_fkIDbrand_type, BRAND, 1);
        Set(*m_poWorld, STA_brand_fkIDresearch_team, BRAND, RESEARCH);
        Set(*m_poWorld, STA_brand_fkIDdev_team, BRAND, DEV);
        for (const int32_t model : {MODEL, NEW_MODEL})
            Set(*m_poWorld, STA_equipment_model_fkIDequipment_marque, model, BRAND);
        Set(*m_poWorld, STA_equipment_model_value_i_level, MODEL, 100);
        Set(*m_poWorld, STA_equipment_model_value_i_year, MODEL, 2026);
        Set(*m_poWorld, DYN_u23_link_fkIDmain_team, 1, RESEARCH);
        Set(*m_poWorld, DYN_u23_link_fkIDu23team, 1, U23);
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
        {
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
            m_poCareer->GetModeProcesses().m_poEquipments->SetPresentationYear(2027);
        }
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }
    void DaysLeft(int32_t days) { Process().SetPresentationDate(RegSignal_GetCurrentDate::Fire() + days * 86400LL); }
    int32_t Item(int32_t key, int32_t team, int32_t model, float level, float q1, float q2)
    {
        Set(*m_poWorld, DYN_team_equipment_fkIDteam, key, team);
        Set(*m_poWorld, DYN_team_equipment_fkIDequipment_model, key, model);
        SetFloat(*m_poWorld, DYN_team_equipment_value_f_level, key, level);
        SetFloat(*m_poWorld, DYN_team_equipment_value_f_quality_1, key, q1);
        SetFloat(*m_poWorld, DYN_team_equipment_value_f_quality_2, key, q2);
        return key;
    }
    float F(uint16_t column, int32_t key) { return DBS_CAccessor(m_poWorld.get(), column).fGet(EROW_Key, key); }
    int32_t Word(int32_t model) { return Get(*m_poWorld, STA_equipment_model_value_i_rd_state, model); }
    int32_t Proto() { return Get(*m_poWorld, STA_brand_fkIDnew_techno, BRAND); }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(PrototypeTest, UpGainsAndSpreads)
{
    const struct
    {
        int32_t up;
        float gain, spread;
    } cases[] = {{1, 0.03f, 20.0f}, {2, 0.08f, 30.0f}, {3, 0.15f, 40.0f}, {0, 1.0f, 0.0f}, {4, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.up);
        EXPECT_FLOAT_EQ(GM2_CGameProcess_Equipments::GetUpGain(c.up), c.gain);
        EXPECT_FLOAT_EQ(GM2_CGameProcess_Equipments::GetUpSpread(c.up), c.spread);
    }
    EXPECT_TRUE(m_oLog.Contains("Weird Update.."));
}

// A research team that rides no item of the model gets a prototype measured on the brand's best
// item; one that rides it, a prototype around its item's qualities and the model's base level.
TEST_F(PrototypeTest, ResearchEndGivesAPrototypeToTheResearchTeamAndItsU23Team)
{
    const struct
    {
        bool owned;
        int32_t up;
        float levelLow, levelHigh, q1Low, q1High, q2Low, q2High;
    } cases[] = {
        {false, 3, 103.75f, 111.25f, 0.0f, 100.0f, 0.0f, 100.0f},
        {false, 1, 100.75f, 102.25f, 0.0f, 100.0f, 0.0f, 100.0f},
        {true, 1, 100.75f, 102.25f, 30.0f, 70.0f, 75.0f, 100.0f},
        {true, 3, 103.75f, 111.25f, 10.0f, 90.0f, 55.0f, 100.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.owned * 10 + c.up);
        DBS_CAccessor(m_poWorld.get(), DYN_team_equipment).DeleteAllRows();
        Item(1, DEV, MODEL, 100.0f, 40.0f, 40.0f); // the brand's best item
        if (c.owned)
            Item(2, RESEARCH, MODEL, 90.0f, 50.0f, 95.0f);
        Process().CreatePrototype(MODEL, 0x800 + c.up);
        EXPECT_EQ(Word(MODEL), 0x1E40 + c.up); // tests, 400 points
        const int32_t proto = Proto();
        ASSERT_GT(proto, c.owned ? 2 : 1);
        EXPECT_EQ(Get(*m_poWorld, DYN_team_equipment_fkIDteam, proto), RESEARCH);
        EXPECT_EQ(Get(*m_poWorld, DYN_team_equipment_fkIDequipment_model, proto), MODEL);
        const float level = F(DYN_team_equipment_value_f_level, proto);
        EXPECT_GE(level, c.levelLow);
        EXPECT_LE(level, c.levelHigh);
        EXPECT_GE(F(DYN_team_equipment_value_f_quality_1, proto), c.q1Low);
        EXPECT_LE(F(DYN_team_equipment_value_f_quality_1, proto), c.q1High);
        EXPECT_GE(F(DYN_team_equipment_value_f_quality_2, proto), c.q2Low);
        EXPECT_LE(F(DYN_team_equipment_value_f_quality_2, proto), c.q2High);
        // The U23 copy, with the same values.
        const int32_t copy = Process().FindTeamEquipment(U23, MODEL, 0);
        ASSERT_GT(copy, 0);
        EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_level, copy), level);
        EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_quality_1, copy), F(DYN_team_equipment_value_f_quality_1, proto));
    }
    EXPECT_FALSE(m_oLog.Contains("NotifyAvailableProto")); // not the player's research team
    EXPECT_FALSE(m_oLog.Contains("Scoring is null"));
}

// Five points per iteration, first to the weaker qualities; the level never passes base x (1 + gain).
TEST_F(PrototypeTest, AnIterationImprovesTheWeakerQualitiesFirst)
{
    const struct
    {
        int32_t base, up;
        float level, q1, q2;
        float levelLow, levelHigh, q1Low, q1High, q2Low, q2High;
    } cases[] = {
        // K = 3, M = 2, P = 0: the level stays (truncated), the qualities gain 15..30 and 10..20.
        {100, 3, 104.6f, 20.0f, 10.0f, 104.0f, 104.0f, 35.0f, 50.0f, 20.0f, 30.0f},
        // K = M = 0, P = 5: the level gains 15 % to 25 % of the base, capped at 1.15.
        {100, 3, 100.0f, 95.0f, 90.0f, 115.0f, 115.0f, 95.0f, 95.0f, 90.0f, 90.0f},
        // Up 2 caps at 1.08 already reached: the level stays at the cap.
        {100, 2, 108.0f, 95.0f, 95.0f, 108.0f, 108.0f, 95.0f, 95.0f, 95.0f, 95.0f},
        // K = 1, M = 1, P = 3: 9..15 % of the base, capped at 1.15; qualities +5..10 each.
        {100, 3, 100.0f, 70.0f, 80.0f, 109.0f, 115.0f, 75.0f, 80.0f, 85.0f, 90.0f},
        // A model never on the market measures on the prototype's own (truncated) level.
        {0, 3, 80.7f, 95.0f, 95.0f, 92.0f, 92.0f, 95.0f, 95.0f, 95.0f, 95.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.q1 + c.level);
        Set(*m_poWorld, STA_equipment_model_value_i_level, MODEL, c.base);
        Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(7, RESEARCH, MODEL, c.level, c.q1, c.q2));
        Process().ImprovePrototype(MODEL, 0x1000 + c.up);
        EXPECT_GE(F(DYN_team_equipment_value_f_level, 7), c.levelLow - 1e-3f);
        EXPECT_LE(F(DYN_team_equipment_value_f_level, 7), c.levelHigh + 1e-3f);
        EXPECT_GE(F(DYN_team_equipment_value_f_quality_1, 7), c.q1Low);
        EXPECT_LE(F(DYN_team_equipment_value_f_quality_1, 7), c.q1High);
        EXPECT_GE(F(DYN_team_equipment_value_f_quality_2, 7), c.q2Low);
        EXPECT_LE(F(DYN_team_equipment_value_f_quality_2, 7), c.q2High);
    }
}

TEST_F(PrototypeTest, ReadinessNeedsBothQualitiesAndTheLevelOfTheUp)
{
    const struct
    {
        float q1, q2, level;
        int32_t up, base;
        bool ready;
    } cases[] = {
        {59.9f, 100.0f, 200.0f, 1, 100, false}, {60.0f, 60.0f, 105.0f, 2, 100, true}, {60.0f, 60.0f, 104.0f, 2, 100, false},
        {80.0f, 70.0f, 101.9f, 1, 100, true},   {80.0f, 70.0f, 108.9f, 3, 100, false}, {80.0f, 70.0f, 109.1f, 3, 100, true},
        {80.0f, 70.0f, 90.0f, 3, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level * 10 + c.up);
        Set(*m_poWorld, STA_equipment_model_value_i_level, MODEL, c.base);
        Set(*m_poWorld, STA_equipment_model_value_i_rd_state, MODEL, 0x1800 + c.up);
        Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(7, RESEARCH, MODEL, c.level, c.q1, c.q2));
        EXPECT_EQ(Process().IsPrototypeReady(MODEL), c.ready);
    }
}

// A research of Up 1 lasts 20 day turns, then the tests 20 more without races; research stops
// counting after the presentation date.
TEST_F(PrototypeTest, TheDailyCountdownRunsResearchThenTests)
{
    Item(1, DEV, MODEL, 100.0f, 40.0f, 40.0f);
    Process().LaunchEquipmentResearchStatus(MODEL, 1, 1);
    for (int32_t day = 1; day < 20; ++day)
        Process().UpdateResearch();
    EXPECT_EQ(Word(MODEL), 0x805); // phase 1, one day left
    EXPECT_EQ(Proto(), 0);
    Process().UpdateResearch();
    EXPECT_EQ(Word(MODEL), 0x1E41);
    ASSERT_GT(Proto(), 0);
    for (int32_t day = 1; day < 20; ++day)
        Process().UpdateResearch();
    EXPECT_EQ(Word(MODEL), 0x1851); // phase 3, 20 points left
    // Team 1 is not the player's: at the end of the tests its brand decides at once.
    Process().UpdateResearch();
    EXPECT_NE(Word(MODEL) >> 11, 3);

    // After the presentation date nothing runs any more.
    Set(*m_poWorld, STA_equipment_model_value_i_rd_state, NEW_MODEL, 0x815);
    Process().SetPresentationYear(2026);
    Process().UpdateResearch();
    EXPECT_EQ(Word(NEW_MODEL), 0x815);
}

// A brand decides on its prototype when the tests end: release (and the next research), or one
// more iteration when one of that Up still fits before the presentation.
TEST_F(PrototypeTest, BrandsReleaseOrIterateAtTheEndOfTheTests)
{
    const struct
    {
        int32_t up, daysLeft;
        float level;
        bool released;
        int32_t word; // the model's word afterwards
    } cases[] = {
        {3, 20, 100.0f, true, 0x3},      // not ready, 3 > 2 blocks: released
        {2, 20, 100.0f, false, 0x1052},  // one more 20-day iteration
        {1, 9, 100.0f, true, 0x1},       // no block left
        {2, 60, 110.0f, true, 0x2},      // ready
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.up * 100 + c.daysLeft);
        DBS_CAccessor(m_poWorld.get(), DYN_team_equipment).DeleteAllRows();
        Set(*m_poWorld, STA_equipment_model_value_i_year, MODEL, 2026);
        Set(*m_poWorld, STA_equipment_model_value_i_rd_state, NEW_MODEL, 0);
        Item(1, RESEARCH, MODEL, 100.0f, 50.0f, 50.0f);                       // the team's older item
        Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(2, RESEARCH, MODEL, c.level, 70.0f, 70.0f));
        Set(*m_poWorld, STA_equipment_model_value_i_rd_state, MODEL, 0x1800 + c.up);
        DaysLeft(c.daysLeft);
        Process().EndPrototypeTest(MODEL, 0x1800 + c.up);
        EXPECT_EQ(Word(MODEL), c.word);
        if (c.released)
        {
            EXPECT_EQ(Get(*m_poWorld, STA_equipment_model_value_i_year, MODEL), 2027);
            EXPECT_EQ(Proto(), 0);
            EXPECT_EQ(RowCount(*m_poWorld, DYN_team_equipment), 1); // the older item went
            EXPECT_EQ(Get(*m_poWorld, DYN_team_equipment_fkIDteam, 2), RESEARCH);
        }
        else
        {
            EXPECT_EQ(Proto(), 2);
            EXPECT_EQ(Get(*m_poWorld, STA_equipment_model_value_i_year, MODEL), 2026);
            EXPECT_GT(F(DYN_team_equipment_value_f_quality_1, 2), 70.0f); // improved as the iteration began
        }
    }
}

// The player's research team is told and decides; its prototype waits with its tests done.
TEST_F(PrototypeTest, ThePlayersPrototypeWaitsForTheDecision)
{
    Set(*m_poWorld, STA_brand_fkIDresearch_team, BRAND, USER);
    Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(2, USER, MODEL, 100.0f, 70.0f, 70.0f));
    const std::pair<int32_t, const char*> cases[] = {{9, "_bCanIter=0"}, {10, "_bCanIter=1"}};
    for (const auto& [days, canIterate] : cases)
    {
        SCOPED_TRACE(days);
        DaysLeft(days);
        EXPECT_FALSE(m_oLog.Contains(std::string("NotifyTestOver _iModel=5 ") + canIterate));
        Process().EndPrototypeTest(MODEL, 0x1803);
        EXPECT_EQ(Word(MODEL), 0x1803);
        EXPECT_TRUE(m_oLog.Contains(std::string("NotifyTestOver _iModel=5 ") + canIterate));
    }
    EXPECT_EQ(Proto(), 2);
    // The end of the research and of an iteration of the player's research team are news too.
    Item(1, DEV, MODEL, 100.0f, 40.0f, 40.0f);
    Process().CreatePrototype(MODEL, 0x801);
    EXPECT_TRUE(m_oLog.Contains("NotifyAvailableProto _iModel=5 _bFirstDev=1"));
    Process().EndPrototypeDevelopment(MODEL, 0x1001);
    EXPECT_EQ(Word(MODEL), 0x1E41);
    EXPECT_TRUE(m_oLog.Contains("NotifyAvailableProto _iModel=5 _bFirstDev=0"));
}

// Races use 4 test points per rider of the research team riding the prototype.
TEST_F(PrototypeTest, RacesUseTestPoints)
{
    Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(2, RESEARCH, MODEL, 100.0f, 70.0f, 70.0f));
    Item(3, DEV, MODEL, 100.0f, 70.0f, 70.0f);
    const struct
    {
        int32_t team, item, riders, points, after;
    } cases[] = {
        {RESEARCH, 2, 8, 400, 368}, {RESEARCH, 2, 8, 33, 1}, {DEV, 2, 8, 400, 400}, {RESEARCH, 3, 8, 400, 400}, {RESEARCH, 0, 8, 400, 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.points * 10 + c.team);
        Set(*m_poWorld, STA_equipment_model_value_i_rd_state, MODEL, 0x1802 + 4 * c.points);
        Process().AddRaceTestPoints(c.team, c.item, c.riders);
        EXPECT_EQ(Word(MODEL), 0x1802 + 4 * c.after);
    }
    // With 30 points left and 8 riders the tests end at that race.
    Set(*m_poWorld, STA_equipment_model_value_i_rd_state, MODEL, 0x1802 + 4 * 30);
    DaysLeft(60);
    Process().AddRaceTestPoints(RESEARCH, 2, 8);
    EXPECT_NE(Word(MODEL) >> 11, 3);

    // The player's riders: each column naming the prototype counts.
    Set(*m_poWorld, STA_brand_fkIDresearch_team, BRAND, USER);
    Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(4, USER, MODEL, 100.0f, 70.0f, 70.0f));
    Set(*m_poWorld, STA_equipment_model_value_i_rd_state, MODEL, 0x1802 + 4 * 400);
    DBS_CAccessor riders(m_poWorld.get(), DYN_cyclist_fkIDteam);
    int32_t row = 1;
    for (int32_t r = 0; r < riders.GetNumRows() && row <= 2; ++r)
        if (riders.iGet(EROW_Index, r) == USER)
        {
            Set(*m_poWorld, DYN_cyclist_race_equipment_fkIDcyclist, row, riders.GetRow(r, EROW_Index, EROW_Key));
            Set(*m_poWorld, DYN_cyclist_race_equipment_fkIDframe, row, 4);
            Set(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_first, row, 3);
            Set(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_second, row, row == 1 ? 4 : 3);
            ++row;
        }
    ASSERT_EQ(row, 3);
    Process().OnPreStage(0);
    EXPECT_EQ(Word(MODEL), 0x1802 + 4 * (400 - 4 * 3));
}

TEST_F(PrototypeTest, ReleaseWithoutAPrototypeIsRefused)
{
    Item(1, RESEARCH, MODEL, 100.0f, 50.0f, 50.0f);
    Process().ValidateEquipment(MODEL);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_team_equipment), 1);
    EXPECT_EQ(Get(*m_poWorld, STA_equipment_model_value_i_year, MODEL), 2026);
    EXPECT_TRUE(m_oLog.Contains("has no prototype"));
}

// On 20 June the development teams receive the values of the season's released models; the
// player's team gets one news per brand (-1 for several models).
TEST_F(PrototypeTest, ThePreviewCopiesTheReleasedModelsToTheDevelopmentTeams)
{
    Set(*m_poWorld, STA_brand_fkIDdev_team, BRAND, USER);
    for (const int32_t model : {MODEL, NEW_MODEL})
        Set(*m_poWorld, STA_equipment_model_value_i_year, model, 2027);
    Item(1, RESEARCH, MODEL, 112.0f, 80.0f, 85.0f);
    Item(2, USER, MODEL, 100.0f, 40.0f, 40.0f);
    Item(3, USER, NEW_MODEL, 100.0f, 40.0f, 40.0f); // the research team no longer rides model 9
    Process().AvantPremiere();
    EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_level, 2), 112.0f);
    EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_quality_2, 2), 85.0f);
    EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_level, 3), 100.0f);
    EXPECT_FLOAT_EQ(F(DYN_team_equipment_value_f_quality_1, 3), 40.0f);
    EXPECT_TRUE(m_oLog.Contains("NotifyAvantPremiereProto iModel=-1 "));
    EXPECT_FALSE(m_oLog.Contains("NotifyAvantPremiereProto iModel=5 "));
    // One model only: the named preview.
    Set(*m_poWorld, STA_equipment_model_value_i_year, NEW_MODEL, 0);
    Process().AvantPremiere();
    EXPECT_TRUE(m_oLog.Contains("NotifyAvantPremiereProto iModel=5 "));
}
}

namespace
{
// The script functions reach the running game's process; without one they report and do nothing.
TEST_F(PrototypeTest, ScriptFunctionsReachTheProcess)
{
    EXPECT_EQ(GetMaxUpEquipment(1), 0);
    GameManager_ValidateEquipment(MODEL);
    EXPECT_TRUE(m_oLog.Contains("GameManager_ValidateEquipment: no equipment process"));
    Process();
    EXPECT_EQ(GetMaxUpEquipment(1), 3); // 150 days before the presentation
    EXPECT_EQ(GameManager_GetNumDaysForResearch(2, 3), 30);
    GameManager_LaunchEquipmentResearchStatus(MODEL, 2, 1);
    EXPECT_EQ(Word(MODEL), 0x8A2);
    Set(*m_poWorld, STA_brand_fkIDnew_techno, BRAND, Item(2, RESEARCH, MODEL, 110.0f, 70.0f, 70.0f));
    Item(1, RESEARCH, MODEL, 100.0f, 50.0f, 50.0f);
    GameManager_ValidateEquipment(MODEL);
    EXPECT_EQ(Get(*m_poWorld, STA_equipment_model_value_i_year, MODEL), 2027);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_team_equipment), 1);
    NotifyHumanSelection(0); // no race equipment: nothing
    EXPECT_EQ(Word(MODEL), 0x8A2);
}
}
