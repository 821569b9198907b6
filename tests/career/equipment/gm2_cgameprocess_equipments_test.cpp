// The equipment process on the manager's fixture world: item values, market maxima, ratio
// scores, the largest Up before the presentation date, the race choice and the race bonuses.
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace twkmanager;

namespace
{
class EquipmentsTest : public ManagerTest
{
protected:
    EquipmentsTest()
    {
        // Brand 1 frames, brand 2 wheels; templates 1 (road frame 60/20/20), 2 (road wheel
        // 40/40/20), 3 (time-trial wheel 80/10/10); models 1..3 of those templates.
        Set(*m_poWorld, STA_brand_fkIDbrand_type, 1, 1);
        Set(*m_poWorld, STA_brand_fkIDbrand_type, 2, 2);
        Template(1, 1, 60, 20, 20, 0);
        Template(2, 2, 40, 40, 20, 0);
        Template(3, 2, 80, 10, 10, 1);
        Model(1, 1, 1);
        Model(2, 2, 2);
        Model(3, 2, 3);
    }
    void Template(int32_t key, int32_t type, int32_t aero, int32_t light, int32_t comfort, int32_t timeTrial)
    {
        Set(*m_poWorld, STA_equipment_template_fkIDequipment_type, key, type);
        Set(*m_poWorld, STA_equipment_template_value_i_aero, key, aero);
        Set(*m_poWorld, STA_equipment_template_value_i_light, key, light);
        Set(*m_poWorld, STA_equipment_template_value_i_confort, key, comfort);
        Set(*m_poWorld, STA_equipment_template_value_i_timetrial, key, timeTrial);
    }
    void Model(int32_t key, int32_t brand, int32_t templ)
    {
        Set(*m_poWorld, STA_equipment_model_fkIDequipment_marque, key, brand);
        Set(*m_poWorld, STA_equipment_model_fkIDequipment_template, key, templ);
    }
    void Item(int32_t key, int32_t team, int32_t model, float level)
    {
        Set(*m_poWorld, DYN_team_equipment_fkIDteam, key, team);
        Set(*m_poWorld, DYN_team_equipment_fkIDequipment_model, key, model);
        SetFloat(*m_poWorld, DYN_team_equipment_value_f_level, key, level);
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(EquipmentsTest, MarketMaximaLeaveOutPrototypes)
{
    Item(1, 1, 1, 100.0f); // frame: 60 / 20 / 20
    Item(2, 2, 1, 80.0f);
    Item(3, 3, 1, 150.0f); // the brand's prototype
    Set(*m_poWorld, STA_brand_fkIDnew_techno, 1, 3);
    Item(4, 1, 2, 100.0f); // wheel 40 / 40 / 20
    Process().UpdateMaxEquipmentScores();
    EXPECT_FLOAT_EQ(Process().GetMaxFrameScores().m_fAero, 60.0f);
    EXPECT_FLOAT_EQ(Process().GetMaxFrameScores().m_fLight, 20.0f);
    EXPECT_FLOAT_EQ(Process().GetMaxWheelScores().m_fLight, 40.0f);
    EXPECT_FLOAT_EQ(Process().GetEquipmentRatioScore(1, 1, STA_equipment_template_value_i_aero), 1.0f);
    EXPECT_FLOAT_EQ(Process().GetEquipmentRatioScore(2, 1, STA_equipment_template_value_i_confort), 0.8f);
    EXPECT_FLOAT_EQ(Process().GetEquipmentRatioScore(3, 1, STA_equipment_template_value_i_aero), 1.5f);
    EXPECT_FLOAT_EQ(Process().GetEquipmentRatioScore(1, 4, STA_equipment_template_value_i_light), 0.5f); // wheel maxima
    EXPECT_FLOAT_EQ(Process().GetEquipmentRatioScore(1, 1, STA_equipment_template_value_i_timetrial), 0.0f);
    EXPECT_TRUE(m_oLog.Contains("GetEquipmentRatioScore only returns for aero, light and confort"));
}

TEST_F(EquipmentsTest, LargestUpBeforeThePresentationDate)
{
    struct SCase
    {
        int32_t month, day, research, iteration;
    };
    const SCase cases[] = {{5, 6, 1, 2}, {4, 1, 3, 3}, {5, 31, 0, 0}, {6, 10, 0, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.month * 100 + c.day);
        Process().SetPresentationYear(2027);
        // The last listener's answer counts: today's date for this case.
        struct SToday
        {
            int64_t date;
            RegSignalTime Get() { return date; }
        } today{Timer_CTime::MakeDate(2027, c.month, c.day)};
        RegSignal_GetCurrentDate::Connection slot;
        RegSignal_GetCurrentDate::Connect(slot, &today, &SToday::Get);
        EXPECT_EQ(Process().GetMaxUpEquipment(1), c.research);
        EXPECT_EQ(Process().GetMaxUpEquipment(0), c.iteration);
    }
}

TEST_F(EquipmentsTest, ReleasedModelsPassToTheOtherTeamsAtTheYearTurn)
{
    Set(*m_poWorld, STA_brand_fkIDresearch_team, 1, 1);
    Set(*m_poWorld, STA_brand_fkIDdev_team, 1, 2);
    Set(*m_poWorld, STA_equipment_model_value_i_year, 1, 2027);
    Item(1, 1, 1, 118.7f);
    SetFloat(*m_poWorld, DYN_team_equipment_value_f_quality_1, 1, 70.0f);
    Item(2, 2, 1, 90.0f);
    Item(3, 3, 1, 90.0f);
    Process().UpdateReleasedEquipments();
    EXPECT_EQ(Get(*m_poWorld, STA_equipment_model_value_i_level, 1), 118);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_equipment_value_f_level).fGet(EROW_Key, 3), 118.0f);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_equipment_value_f_quality_1).fGet(EROW_Key, 3), 70.0f);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_equipment_value_f_level).fGet(EROW_Key, 2), 90.0f);
}

TEST_F(EquipmentsTest, EvaluatorsWeighTheTemplateForTheStage)
{
    // Template 1: a = 60, l = 20, c = 20 (sum 100).
    EXPECT_FLOAT_EQ(EvaluateFlatTemplate(&Process(), 1, 100), (600 + 20 + 20) / 100.0f / 12);
    EXPECT_FLOAT_EQ(EvaluateMountainTemplate(&Process(), 1, 100), (60 + 20 + 200) / 100.0f / 12);
    EXPECT_FLOAT_EQ(EvaluateHillTemplate(&Process(), 1, 100), (240 + 20 + 140) / 100.0f / 12);
    EXPECT_FLOAT_EQ(EvaluateCobbleTemplate(&Process(), 1, 100), (60 + 200 + 20) / 100.0f / 12);
    EXPECT_FLOAT_EQ(EvaluateFlatTemplate(&Process(), 1, 0), 0.0f);
}

class StageFacts final : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t) override { return m_oFacts; }
    GM2_SStageFacts m_oFacts;
};

TEST_F(EquipmentsTest, ATeamTimeTrialGivesTheBestTimeTrialWheelAsSecondWheel)
{
    Item(1, 1, 1, 100.0f);
    Item(2, 1, 2, 120.0f); // road wheel, higher level
    Item(3, 1, 3, 90.0f);  // time-trial wheel
    Item(4, 1, 1, 100.0f); // an equal frame: the first in row order wins
    for (const int32_t rider : {11, 12})
        Set(*m_poWorld, DYN_cyclist_fkIDrace, rider, 10);
    StageFacts facts;
    facts.m_oFacts.iStageType = 3;
    facts.m_oFacts.iRelief = 1;
    GM2_IStageDataProvider* previous = GM2_SetStageDataProvider(&facts);
    Process().EquipmentsPreraceInit(1010);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_cyclist_race_equipment), 2);
    DBS_CAccessor rows(m_poWorld.get(), DYN_cyclist_race_equipment);
    const int32_t key = rows.GetRow(0, EROW_Index, EROW_Key);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDframe, key), 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_first, key), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_second, key), 3);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDrace, key), 10);

    // A time trial in the mountains allows no time-trial item: both wheels are the same.
    facts.m_oFacts.iRelief = 4;
    Process().EquipmentsPreraceInit(1010);
    const int32_t again = rows.GetRow(0, EROW_Index, EROW_Key);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_first, again), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDwheel_second, again), 2);
    // No item of types 4 and 5: reported, with no fallback item in this world.
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_race_equipment_fkIDequipment_4, again), -1);
    EXPECT_TRUE(m_oLog.Contains("No equipments for team 1 and type 4"));
    GM2_SetStageDataProvider(previous);
}
}
